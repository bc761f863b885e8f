// Code page conversions: 1250 to and from 852, and 1250 to and from UTF-8.
#pragma once
#include <string>
#include <string_view>

// Conversions between the programs' Windows code page 1250 and the OEM code
// page 852.  Bytes below 0x80 are the same in both; a character that the
// other page lacks becomes '?'.
unsigned char Cp1250ToCp852(unsigned char c);
unsigned char Cp852ToCp1250(unsigned char c);

// Code page 1250 text as UTF-8, for the terminal, the window and file names
// built from the programs' own texts.
std::string Cp1250ToUtf8(std::string_view text);

// UTF-8 text (a file name from the file system) as code page 1250, for a
// message among the programs' own texts; '?' for a character 1250 lacks.
// Bytes that do not form UTF-8 are kept: such a text is taken as 1250
// already.
std::string Utf8ToCp1250(std::string_view text);
