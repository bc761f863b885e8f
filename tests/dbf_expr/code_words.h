/*
 * Builds compiled expression code by hand as a byte vector for e4load in the tests. Each builder
 * appends raw bytes in host byte order and returns the builder, so calls chain into one program
 * that ends with End. data and size then hand the bytes over. The row namespace names the function
 * table rows that opcodes index.
 */
#pragma once
// Compiled expressions for the tests: code words assembled by hand.
#include "dbf/table4.h"
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

class CodeWords {
 public:
  // The word goes in as its 4 raw bytes in host byte order, with no alignment padding.
  CodeWords& Op(int32_t word) { return Raw(&word, sizeof word); }
  // Opcodes 0 to 5 with the field's reference.
  CodeWords& Field(int32_t opcode, const db4field* field) {
    // The pointer value itself is appended (sizeof pointer bytes), not the field's contents, so
    // the loader has to check it against the table.
    Op(opcode);
    return Raw(&field, sizeof field);
  }
  // Opcode 6, a length word, then the bytes with no NUL and no padding: "abc" takes 4 + 4 + 3 = 11
  // bytes.
  CodeWords& Text(std::string_view text) {
    Op(6);
    Op(static_cast<int32_t>(text.size()));
    return Raw(text.data(), text.size());
  }
  // Opcode 7 followed by the 8 raw bytes of the double.
  CodeWords& Number(double value) {
    Op(7);
    return Raw(&value, sizeof value);
  }
  CodeWords& End() { return Op(-1); }
  CodeWords& Raw(const void* bytes, size_t n) {
    const auto* p = static_cast<const char*>(bytes);
    bytes_.insert(bytes_.end(), p, p + n);
    return *this;
  }

  const char* data() const { return bytes_.data(); }
  // Narrowed to int to match e4load's length parameter.
  int size() const { return static_cast<int>(bytes_.size()); }

 private:
  std::vector<char> bytes_;
};

// Row numbers of the function table that the tests use.
namespace row {
// Indexes into e4function_table. The row one past true_ or false_ is the second spelling of the
// same constant.
constexpr int32_t true_ = 8, false_ = 10, not_ = 12, power = 13, power2 = 14;
constexpr int32_t hash = 15, ne_c = 16, ne_f = 17, ne_d = 18, ne_l = 19;
constexpr int32_t ge_c = 20, ge_f = 21, ge_d = 22, le_c = 23, le_f = 24, le_d = 25;
constexpr int32_t add_ff = 26, add_fd = 27, add_df = 28, concat = 29;
constexpr int32_t sub_ff = 30, sub_dd = 31, sub_df = 32, concat_trim = 33;
constexpr int32_t multiply = 34, divide = 35, contained = 36;
constexpr int32_t eq_c = 37, eq_f = 38, eq_d = 39, eq_l = 40;
constexpr int32_t gt_c = 41, gt_f = 42, gt_d = 43, lt_c = 44, lt_f = 45, lt_d = 46;
constexpr int32_t or_ = 47, and_ = 48, stod = 49, ctod = 50, dtos_d_text = 51, dtos = 52;
constexpr int32_t dtoc_d_text = 53, dtoc = 54, date = 55, day = 56, day_d_text = 57;
constexpr int32_t month = 58, month_d_text = 59, year = 60, year_d_text = 61;
constexpr int32_t deleted = 62, del = 63, iif_c = 64, iif_f = 65, iif_l = 66, iif_d = 67;
constexpr int32_t reccount = 68, recno = 69, str = 70, substr = 71, time = 72, upper = 73, val = 74;
}  // namespace row
