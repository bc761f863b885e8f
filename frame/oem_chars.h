#pragma once

// One character between the Windows (ANSI) code page 1250 and the OEM code
// page 852; a character the other page lacks becomes '?'.
unsigned char ToOemChar(unsigned char c);
unsigned char FromOemChar(unsigned char c);
