// Characters between code pages 1250, 852 and 895, as the CODEPAGE setting chooses.
#pragma once
#include <cstdint>

// One character between the Windows (ANSI) code page 1250 and the OEM code
// page 852; a character the other page lacks becomes '?'.
unsigned char ToOemChar(unsigned char c);
unsigned char FromOemChar(unsigned char c);

// A CODEPAGE setting the programs know: 0, 852, 895 or 1250, the sign
// ignored.
bool KnownCodePage(long value);

// The code page a CODEPAGE setting names: its value without the sign (a
// negative value asks for plain letters).  Wide enough for any value.
int64_t CodePageOf(long value);

// A national letter, given by its codes in 852 and 895, as the code page
// `codePage` (a CODEPAGE value) writes it: its 852 code, its 895 code, or
// the 852 code turned into 1250; `otherwise` for any other page.
uint8_t LetterInCodePage(long codePage, uint8_t cp852, uint8_t cp895, uint8_t otherwise);
