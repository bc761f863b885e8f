#pragma once

// One character between the Windows (ANSI) code page 1250 and the OEM code
// page 852; a character the other page lacks becomes '?'.
unsigned char ToOemChar(unsigned char c);
unsigned char FromOemChar(unsigned char c);

// A CODEPAGE setting the programs know: 0, 852, 895 or 1250, the sign
// ignored.
bool KnownCodePage(long value);
