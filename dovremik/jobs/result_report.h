#pragma once

// The program's report of a failed job, its profile's report hook: one line
// in the terminal (when DISPMODE bit 0 is set, else a minus mark) and the
// error file named by ERRFILE, in code page 852 unless |CODEPAGE| is 1250.
// The record and item numbers are added when either is not 0.
void ReportResult(int code, const char* text);
