// Text routines shared by the settings loader and the text-file exchange.
// All of them work in place on NUL-ended 1250 texts.
#pragma once

// Trims characters with codes 1..32: mode < 0 leading only, 0 both ends,
// > 0 trailing only.  Returns the new length (0 for a null text).
int TrimText(char* text, int mode);

// Splits text in place at `separator` into at most maxParts parts (the last
// part takes the rest).  Parts are trimmed; a doubled double quote stands for
// one; single double quotes protect separators when the separator is
// printable; one enclosing pair of quotes is removed from a part.  With a
// line feed as separator empty parts are dropped.  Returns the parts stored;
// the unused entries of `parts` are null.
int SplitFields(char* text, char separator, char** parts, int maxParts);

// Reads the next non-empty line from a file handle into buffer (at most
// size - 1 characters and a NUL; the rest of a longer line is dropped,
// carriage returns are dropped everywhere).  Returns the characters stored,
// 0 at the end of the file.  With endAtCtrlZ a byte 0x1A ends the file, as
// a text-mode read does; later calls return 0 as well.
int ReadTextLine(int handle, char* buffer, int size, bool endAtCtrlZ = false);

// ASCII upper case, in place.
void UpperCaseText(char* text);

// The first character of text that is neither a blank nor a tab.
char* SkipBlanks(char* text);
const char* SkipBlanks(const char* text);
