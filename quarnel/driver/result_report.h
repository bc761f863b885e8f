// The second program's report of a failed job.
#pragma once

// The program's report of a failed job: a terminal line (when DISPMODE is
// not 0) and the error file ERRFILE, in code page 852 when CODEPAGE is 852
// or 895, the sign ignored.
void ReportResult(int code, const char* text);
