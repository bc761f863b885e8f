// Error codes of the table library, their texts, and the reporters errors go through.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct db4context;

// Error codes of the table library.  Every code has one text in
// db4error_table.
constexpr int e4close = -10;
constexpr int e4create = -20;
constexpr int e4length = -30;
constexpr int e4set_length = -40;
constexpr int e4lock = -50;
constexpr int e4open = -60;
constexpr int e4read = -70;
constexpr int e4delete = -80;
constexpr int e4rename = -90;
constexpr int e4seek = -100;
constexpr int e4unlock = -110;
constexpr int e4write = -120;
constexpr int e4not_table = -200;
constexpr int e4field_name = -210;
constexpr int e4field_type = -220;
constexpr int e4record_length = -230;
constexpr int e4tag_entry = -300;
constexpr int e4bad_index = -310;
constexpr int e4tag_name = -330;
constexpr int e4unique_key = -340;
constexpr int e4expr_comma = -400;
constexpr int e4expr_incomplete = -410;
constexpr int e4expr_table = -420;
constexpr int e4expr_params = -430;
constexpr int e4expr_overflow = -440;
constexpr int e4expr_paren = -450;
constexpr int e4expr_type = -460;
constexpr int e4expr_function = -470;
constexpr int e4expr_operator = -480;
constexpr int e4expr_value = -490;
constexpr int e4expr_string = -500;
constexpr int e4unexpected_info = -910;
constexpr int e4memory = -920;
constexpr int e4parameter = -930;
constexpr int e4result = -950;

// Not a table code: the operation did nothing because the context already
// held a negative error code.
constexpr int e4pending = -1;

// Positive state codes.
constexpr int r4at_end = 3;
constexpr int r4at_start = 4;
constexpr int r4no_record = 5;
constexpr int r4not_created = 60;
constexpr int r4not_opened = 70;

struct db4error_row {
  int32_t code;
  const char* text;
};

// Ended by the row {0, nullptr}.
extern const db4error_row db4error_table[];

// The table text of a code, or null when the code has none.
const char* db4error_text(int code);

// Where the library's reports go.  texts holds the additional texts and
// ends with a null pointer.  error stores the code in the context (when
// there is one) and returns it.  fatal is meant to end the job; when it
// returns, the library gives up the operation that raised it.
struct db4reporters {
  int (*error)(db4context* context, int code, const char* const* texts);
  void (*fatal)(int code, const char* const* texts);
};

// Report nothing: error only stores the code, fatal returns.
extern const db4reporters db4quiet_reporters;

// The reporters db4init gives each context, and those of db4fatal, which
// has no context: db4quiet_reporters until replaced; null restores them.
void db4set_default_reporters(const db4reporters* reporters);
const db4reporters& db4default_reporters();

// The library's reports: db4error through the context's reporters (the
// default ones for a null context or reporters), db4fatal through the
// default ones.  The additional texts end with a null pointer.
int db4error(db4context* context, int code, const char* text1, ...);
void db4fatal(int code, const char* text1, ...);

// Reports on standard error, for applications without a frame; neither
// program uses them.  The severe report ends the process.
int db4report_box(db4context* context, int code, const char* text1, ...);
[[noreturn]] void db4report_exit(int code, const char* text1, ...);
void db4exit_on_error(db4context* context);
[[noreturn]] void db4exit();

// The messages the default reporters show.
std::string db4box_message(int code, const std::vector<const char*>& texts);
std::string db4exit_message(int code, const std::vector<const char*>& texts);
