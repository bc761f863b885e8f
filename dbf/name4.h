// Small utilities of the table library: file names, bounded copies, buffers, dates, comparisons.
#pragma once
#include "dbf/io4.h"

struct db4context;

// File names are bytes.  '/', '\' and ':' separate path parts; upper-casing
// touches only the last part of a path, and only ASCII letters.

// Gives the name in buffer (size bytes) the extension when it has none, or
// replaces its extension when `replace` is set; upper-cases the file part.
// 0, or -950 after the severe report when the result would not fit (the
// buffer is then unchanged).
int u4name_ext(char* buffer, int size, const char* extension, int replace);

// Base name of `name`, with its path and/or extension when asked, upper-cased,
// into out (size bytes).  0, or -950 after the severe report when the part
// has size characters or more (out is then unchanged).
int u4name_piece(char* out, int size, const char* name, int with_path, int with_extension);

// Copies at most size - 1 characters and a NUL; gives the characters copied.
int u4copy_bounded(char* destination, const char* source, int size);

// Replaces *buffer by a zeroed block of new_size bytes that starts with the
// old *size bytes.  0, or -920 (reported when context is not null) with both
// values unchanged.
int u4grow_buffer(db4context* context, char** buffer, int* size, int new_size);

// Today's local date as table-header bytes: year % 100, month, day.
void u4today_bytes(unsigned char* out);

// Through the given file calls.
int u4delete_file(const char* name, const db4io& io = io4posix);
int u4rename_file(const char* old_name, const char* new_name, const db4io& io = io4posix);

int u4is_name_char(int ch);
int u4same(int a, int b);
// 1 less, 2 equal, 3 greater over at most n characters.
int u4compare_text(const char* a, const char* b, int n);

// ASCII upper-casing of the last path part of a name, in place.
void u4upper_file_part(char* name);
