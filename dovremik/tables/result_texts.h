// Texts of job results, and of the job modes shown in the usage list.
#pragma once
#include <cstdint>

// One row of the result texts: a register error number (1..199) or one of
// the program's own codes (200..235) with its Slovak text.
struct ResultText {
  int Code;
  const char* Text;
};

// 114 rows in report order, ended by {0, nullptr}.
extern const ResultText ResultTexts[];

// The text reported for a job result; "??? chyba" for a code without a row
// (207, the table library's negative codes, ...).
const char* FindResultText(int code);

// The modes a job row allows, as the usage listing shows them, indexed by
// the row's Modes & 7 (bit 0 mode '0', bit 1 '1', bit 2 '2').
inline constexpr const char* ModeSetTexts[6] = {"", "0", "1", "0/1", "2", "0/2"};

// ModeSetTexts[modes & 7], "" for a combination without a text.
const char* ModeSetText(uint8_t modes);
