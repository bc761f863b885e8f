// The programs' output: the memo terminal, progress bar and caption, and what front ends read.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The only output channel of the programs: the window's memo used as a small
// terminal (line feed, carriage return and backspace act as on a terminal;
// at most 99 lines of 255 characters).  Texts are code page 1250.
void WriteOutput(const char* text);

// WriteOutput of a printf-formatted text (cut at 511 characters).
void PrintOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Progress bar and window caption (the program's prefix and "45%"); a
// negative value empties the bar and drops the number.
void ShowPercent(int percent);

// The text in front of the number in ShowPercent's caption, empty until set;
// RunProgram sets the profile's captionPrefix.
void SetPercentCaptionPrefix(const std::string& prefix);

// What the front ends show.  The form logic owns the state; the window or the
// headless front end reads it after each change.
const std::vector<std::string>& MemoLines();  // oldest first, 1250 text
uint64_t MemoDroppedLines();                  // lines removed from the top so far
bool MemoLastLineComplete();                  // a line feed has ended the last line
int OutputCursorColumn();                     // cursor column after the last write
int BarPosition();                            // 0..100
void SetBarPosition(int position);            // clamped to 0..100
bool BarSmooth();
void SetBarSmooth(bool smooth);
const std::string& WindowCaption();           // 1250 text
void SetWindowCaption(const std::string& caption);

// Called after every change of memo, bar or caption.
using OutputListener = void (*)();
void SetOutputListener(OutputListener listener);

// Empty memo, cursor home, bar 0 (not smooth), caption and listener kept;
// for tests that need a fresh terminal.
void ResetOutput();

constexpr int kMemoMaxLines = 99;
constexpr int kMemoMaxColumns = 255;
