/*
 * Reads and stores field values in the owning table's current record buffer, at field->offset for
 * field->length bytes. Date fields ('D') go through 8-character CCYYMMDD texts and day numbers,
 * and other fields through fixed-width decimal text from conv4. Stores get their bytes from
 * fld4bytes_for_change, which sets the table's changed flag first.
 */
#include "dbf/field4.h"
#include "dbf/conv4.h"
#include "dbf/date4.h"
#include <algorithm>
#include <cstring>

// Every fld4get_text call writes here, so each call overwrites the text the previous one returned.
char fld4text_buffer[257];

namespace {

constexpr int date_width = 8;

// Date texts are 8 characters; a date field of another width (files made
// elsewhere) is read and written through a blank-padded copy so that
// nothing outside the field is touched.
int32_t day_of(db4field* field) {
  char date[date_width];
  std::memset(date, ' ', sizeof date);
  std::memcpy(date, fld4bytes(field), static_cast<size_t>(std::min(field->length, date_width)));
  return day4from_ccyymmdd(date);
}

// A day number of 0 or less writes a blank date, and a field wider than 8 gets blanks after the
// date.
void put_day(db4field* field, int32_t day_number) {
  char date[date_width];
  day4to_ccyymmdd(date, day_number);
  char* at = fld4bytes_for_change(field);
  const int n = std::min(field->length, date_width);
  std::memcpy(at, date, static_cast<size_t>(n));
  std::memset(at + n, ' ', static_cast<size_t>(field->length - n));
}

}  // namespace

char* fld4bytes(db4field* field) { return field->table->record + field->offset; }

char* fld4bytes_for_change(db4field* field) {
  field->table->changed = 1;
  return fld4bytes(field);
}

double fld4get_double(db4field* field) {
  if (field->type == 'D') return day_of(field);
  return conv4text_to_double(fld4bytes(field), field->length);
}

void fld4put_double(db4field* field, double value) {
  if (field->type == 'D') {
    // The double is cut toward zero and held within 32 bits before it becomes a day number.
    put_day(field, conv4double_to_long(value));
    return;
  }
  conv4double_to_text(value, fld4bytes_for_change(field), field->length, field->decimals);
}

int fld4get_double_ref(db4field* field, double* result) {
  *result = fld4get_double(field);
  return 0;
}

// Parses the raw text whatever the type, so a date field reads as its digits, e.g. 20240131.
int32_t fld4get_long(db4field* field) { return conv4text_to_long(fld4bytes(field), field->length); }

void fld4put_long(db4field* field, int32_t value) {
  // Fields with decimals go through the double form, so their decimal places are written too.
  if (field->decimals > 0) {
    fld4put_double(field, value);
    return;
  }
  conv4long_to_text(value, fld4bytes_for_change(field), field->length);
}

int32_t fld4get_day_or_long(db4field* field) {
  if (field->type == 'D') return day_of(field);
  return conv4text_to_int(fld4bytes(field), field->length);
}

void fld4put_day_or_long(db4field* field, int32_t value) {
  if (field->type == 'D') {
    put_day(field, value);
    return;
  }
  fld4put_long(field, value);
}

const char* fld4get_text(db4field* field) {
  const int n = std::min(field->length, 256);
  std::memcpy(fld4text_buffer, fld4bytes(field), static_cast<size_t>(n));
  fld4text_buffer[n] = '\0';
  return fld4text_buffer;
}

void fld4put_text(db4field* field, const char* text) {
  fld4put_text_n(field, text, static_cast<int>(std::strlen(text)));
}

void fld4put_text_n(db4field* field, const char* bytes, int count) {
  char* at = fld4bytes_for_change(field);
  // A count above the width is cut, a negative count copies nothing, and the rest of the field is
  // filled with blanks.
  const int n = std::clamp(count, 0, field->length);
  std::memcpy(at, bytes, static_cast<size_t>(n));
  std::memset(at + n, ' ', static_cast<size_t>(field->length - n));
}

void fld4blank(db4field* field) {
  std::memset(fld4bytes_for_change(field), ' ', static_cast<size_t>(field->length));
}

// Copies min(width, size) bytes and adds a NUL only when room is left: a 10-wide field gets no NUL
// in a 10-byte buffer but gets one in an 11-byte buffer.
int fld4copy_text(db4field* field, char* buffer, int size) {
  const int n = std::clamp(field->length, 0, std::max(size, 0));
  std::memcpy(buffer, fld4bytes(field), static_cast<size_t>(n));
  if (n < size) buffer[n] = '\0';
  return n;
}

int fld4is_true(db4field* field) {
  const char c = fld4bytes(field)[0];
  return c == 'T' || c == 't' || c == 'Y' || c == 'y' ? 1 : 0;
}

// Bytes above 0x7F come back negative.
int fld4get_char(db4field* field) { return static_cast<signed char>(fld4bytes(field)[0]); }

void fld4put_char(db4field* field, char ch) {
  fld4blank(field);
  // A field of no width (files made elsewhere) has no first byte to take it.
  if (field->length > 0) fld4bytes(field)[0] = ch;
}

int fld4width(db4field* field) { return field->length; }
int fld4decimals(db4field* field) { return field->decimals; }
int fld4type(db4field* field) { return field->type; }
const char* fld4name(db4field* field) { return field->name; }
db4table* fld4table(db4field* field) { return field->table; }

// The loop stops at the shorter name, so both must end together: "NAME" and "NAME " differ.
bool fld4same_name(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (conv4upper_char(*a) != conv4upper_char(*b)) return false;
  }
  return *a == *b;
}
