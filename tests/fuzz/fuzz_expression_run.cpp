// Runs arbitrary code words against a small table.  The first byte picks
// the adapter and how the rest is read; then come the bytes of the current
// record, then the code.  Taken as it is, the code can name no field (its
// references are addresses); translated, each field opcode is followed by a
// byte that picks one of the table's fields, a text constant by a one-byte
// length and a double by its 8 bytes.
#include "dbf/dbf.h"
#include "frame/report.h"
#include "tests/support/temp_dir.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

const db4field_info fields[] = {{"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 8, 2}, {"BORN", 'D', 8, 0},
                                {"PAID", 'L', 1, 0},  {"RATE", 'F', 6, 3},   {"SHORT", 'C', 3, 0},
                                {nullptr, 0, 0, 0}};

struct Fixture {
  // A directory of this run's own, removed when the fuzzer exits.
  testsupport::TempDir work{"fuzz_expression_run"};
  db4context context{};
  db4table* table = nullptr;
  Fixture() {
    db4init(&context);
    table = tbl4create(&context, work.File("E").c_str(), fields, nullptr);
    if (table) {
      tbl4blank_record(table);
      tbl4append_full(table);
    }
  }
};

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), left_(size) {}
  size_t left() const { return left_; }
  const uint8_t* take(size_t n) {
    const uint8_t* at = data_;
    n = n < left_ ? n : left_;
    data_ += n;
    left_ -= n;
    return at;
  }
  bool word(int32_t* out) {
    if (left_ < sizeof *out) return false;
    std::memcpy(out, take(sizeof *out), sizeof *out);
    return true;
  }

 private:
  const uint8_t* data_;
  size_t left_;
};

void Append(std::vector<char>& code, const void* bytes, size_t n) {
  const auto* p = static_cast<const char*>(bytes);
  code.insert(code.end(), p, p + n);
}

std::vector<char> Translate(db4table* table, Input& in) {
  std::vector<char> code;
  int32_t word;
  while (in.word(&word)) {
    Append(code, &word, sizeof word);
    if (word >= 0 && word <= 5) {
      const uint8_t pick = in.left() > 0 ? *in.take(1) : 0;
      const db4field* field = &table->fields[pick % static_cast<unsigned>(table->field_count)];
      Append(code, &field, sizeof field);
    } else if (word == 7) {
      const size_t have = in.left() < sizeof(double) ? in.left() : sizeof(double);
      Append(code, in.take(have), have);
    } else if (word == 6) {
      const int32_t n = in.left() > 0 ? *in.take(1) : 0;
      Append(code, &n, sizeof n);
      const size_t have = in.left() < static_cast<size_t>(n) ? in.left() : static_cast<size_t>(n);
      Append(code, in.take(have), have);
    }
  }
  word = -1;
  Append(code, &word, sizeof word);
  return code;
}

void RunOnce(db4table* table, uint8_t mode, const std::vector<char>& code) {
  db4expr* expression = e4load(table, code.data(), static_cast<int>(code.size()), 0);
  if (!expression) return;
  char* result = nullptr;
  switch ((mode >> 1) & 3) {
    case 0:
      e4run(expression, &result);
      break;
    case 1:
      e4run_key(expression, &result);
      break;
    case 2:
      e4true(expression);
      break;
    default:
      e4run_text(expression, &result);
      e4run_double(expression);
  }
  e4release(expression);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fixture;
  db4table* table = fixture.table;
  if (!table || size < 1) return 0;
  Input in(data + 1, size - 1);
  const uint8_t mode = data[0];
  const size_t record = static_cast<size_t>(table->record_length);
  std::memset(table->record, ' ', record);
  const size_t given = in.left() < record ? in.left() : record;
  std::memcpy(table->record, in.take(given), given);
  table->changed = 0;

  std::vector<char> code;
  if (mode & 1) {
    code = Translate(table, in);
  } else {
    const size_t n = in.left();
    const auto* rest = reinterpret_cast<const char*>(in.take(n));
    code.assign(rest, rest + n);
  }
  fixture.context.error_code = 0;
  try {
    RunOnce(table, mode, code);
  } catch (const SilentAbort&) {
  }
  return 0;
}
