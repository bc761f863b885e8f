// Reading and storing the fields of a table's current record.
#pragma once
#include "dbf/table4.h"
#include <cstdint>

// Fields live as fixed-width text in the table's record buffer.  Reads never
// mark the record; every store marks it changed.  Nothing here checks the
// context's error code.

// The one buffer that fld4get_text fills: at most 256 characters and a NUL.
extern char fld4text_buffer[257];

char* fld4bytes(db4field* field);
char* fld4bytes_for_change(db4field* field);

// 'D' fields as day numbers (0 blank, -1 invalid); others as decimal text.
double fld4get_double(db4field* field);
void fld4put_double(db4field* field, double value);
int fld4get_double_ref(db4field* field, double* result);
int32_t fld4get_long(db4field* field);
void fld4put_long(db4field* field, int32_t value);
int32_t fld4get_day_or_long(db4field* field);
void fld4put_day_or_long(db4field* field, int32_t value);

const char* fld4get_text(db4field* field);
void fld4put_text(db4field* field, const char* text);
void fld4put_text_n(db4field* field, const char* bytes, int count);
void fld4blank(db4field* field);
int fld4copy_text(db4field* field, char* buffer, int size);

int fld4is_true(db4field* field);
int fld4get_char(db4field* field);
void fld4put_char(db4field* field, char ch);

int fld4width(db4field* field);
int fld4decimals(db4field* field);
int fld4type(db4field* field);
const char* fld4name(db4field* field);
db4table* fld4table(db4field* field);

// Whether two field names are the same but for case (code page 1250); the
// whole names count, trailing blanks too.
bool fld4same_name(const char* a, const char* b);
