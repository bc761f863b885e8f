#pragma once

// The only output channel of the programs: the window's memo used as a small
// terminal (line feed, carriage return and backspace act as on a terminal;
// at most 99 lines of 255 characters).  Texts are code page 1250.
void WriteOutput(const char* text);

// Progress bar and window caption ("dovremik 45%"); a negative value empties
// the bar and drops the number.
void ShowPercent(int percent);
