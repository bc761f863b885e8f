// The older registers' text journal lines, translated to code page 1250.
#pragma once
#include <cstdint>

// The text journal of older registers: lines of 24 register characters,
// stored as code page 1250 lines ended by CR LF.
constexpr int JournalLineChars = 24;
constexpr int JournalLineBytes = JournalLineChars + 2;

// One register character of a journal line in code page 1250.
uint8_t JournalCharToPc(uint8_t c);

// 24 register characters into one stored line of 26 bytes.
void TranslateJournalLine(const uint8_t* line, uint8_t* out);
