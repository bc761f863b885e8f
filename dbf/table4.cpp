#include "dbf/table4.h"
#include "dbf/blob4.h"
#include "dbf/close4.h"
#include "dbf/conv4.h"
#include "dbf/error4.h"
#include "dbf/field4.h"
#include "dbf/mem4.h"
#include "dbf/name4.h"
#include "dbf/index/index4.h"
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Room for the longest name the system takes (PATH_MAX counts its NUL) and
// the byte u4name_ext keeps free beyond it.
constexpr int working_name_size = PATH_MAX + 1;

void put16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

uint16_t get16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The name given, with "DBF" unless it has an extension, its file part
// upper-cased.  A name the system would not take is never cut: it is the
// severe error, and the result is empty.
std::string working_name(const char* name, const char* extension, int replace) {
  const std::string given = name ? name : "";
  if (given.size() >= PATH_MAX) {
    db4fatal(e4result, "u4name_ext()", nullptr);
    return {};
  }
  std::vector<char> buffer(working_name_size, '\0');
  given.copy(buffer.data(), given.size());
  if (u4name_ext(buffer.data(), working_name_size, extension, replace) != 0) return {};
  return buffer.data();
}

// What the file can hold for the field's type and read back the same.
bool field_fits(const db4field_info& info) {
  if (info.length <= 0) return false;
  switch (upper_ascii(info.type)) {
    case 'C':
      return true;  // the length fills bytes 16-17, decimals are not kept
    case 'N':
    case 'F':
      return info.length <= 255 && info.decimals >= 0 && info.decimals <= 255;
    case 'D':
    case 'L':
    case 'M':
      return info.length <= 255 && info.decimals >= 0 && info.decimals <= 255;
    default:
      // Read back as a 16-bit length from bytes 16-17: decimals would land
      // in the length's high byte.
      return info.length <= 255 && info.decimals == 0;
  }
}

// One 32-byte field descriptor as the create writes it.
void build_descriptor(uint8_t* out, const db4field_info& info) {
  std::memset(out, 0, 32);
  std::string name(info.name, strnlen(info.name, 10));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  std::vector<char> upper(name.begin(), name.end());
  upper.push_back('\0');
  conv4upper(upper.data());
  std::memcpy(out, upper.data(), name.size());
  const char type = upper_ascii(info.type);
  out[11] = static_cast<uint8_t>(type);
  if (type == 'C') {
    put16(out + 16, static_cast<uint16_t>(info.length));
  } else {
    out[16] = static_cast<uint8_t>(info.length);
    out[17] = static_cast<uint8_t>(info.decimals);
  }
}

// Opens the table file: the upper-cased working name first, then the name as
// given (files that were not made here keep their case on Linux).
int open_table_file(db4table* table, db4context* context, const char* name,
                    const std::string& working) {
  std::vector<std::string> tries;
  const std::string given = name ? name : "";
  if (working.size() > given.size()) {
    // The working name gained an extension: try it in both cases.
    const std::string ext = working.substr(given.size());
    std::string lower = ext;
    for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    tries.push_back(given + ext);
    tries.push_back(given + lower);
  } else if (!given.empty()) {
    tries.push_back(given);
  }
  const int32_t quiet = context->report_open_failure;
  context->report_open_failure = 0;
  int result = disk4open(&table->file, context, working.c_str(), 1);
  // A file that another process holds is the table: no other name is tried.
  const bool held = result == r4not_opened && errno == EWOULDBLOCK;
  for (size_t i = 0; !held && result == r4not_opened && i < tries.size(); ++i) {
    if (tries[i] == working) continue;
    result = disk4open(&table->file, context, tries[i].c_str(), 1);
  }
  context->report_open_failure = quiet;
  // None there: open the working name once more so that the failure is
  // reported (or stored) as the caller's switch asks.
  if (result == r4not_opened) result = disk4open(&table->file, context, working.c_str(), 1);
  return result;
}

// tbl4open on the file `made` when it is given: tbl4create's file, which
// stays open so that no other process can take it in between.
db4table* open_table(db4context* context, const char* name, const std::string& working, db4file* made);

}  // namespace

db4table* tbl4create(db4context* context, const char* name, const db4field_info* fields,
                     const void* tags) {
  const char* shown = name ? name : "";
  int count = 0;
  int64_t record_length = 1;
  bool has_memo = false;
  for (const db4field_info* f = fields; f && f->name; ++f) {
    ++count;
    record_length += f->length;
    if (f->type == 'M') has_memo = true;
  }
  // The list is checked before anything touches the disk; a pending error
  // is not reported over (the file create refuses at once then).
  if (count == 0 && context->error_code >= 0) {
    db4error(context, e4create, "No Fields", shown, nullptr);
    return nullptr;
  }
  for (int i = 0; i < count && context->error_code >= 0; ++i) {
    if (!field_fits(fields[i])) {
      db4error(context, e4create, "Bad Field Width", fields[i].name, shown, nullptr);
      return nullptr;
    }
  }
  if (record_length >= 65535) {
    db4error(context, e4record_length, shown, nullptr);
    return nullptr;
  }
  if (32 * count + 34 >= 65535) {
    db4error(context, e4create, "Too Many Fields", shown, nullptr);
    return nullptr;
  }

  const std::string working = tbl4file_name(name);
  if (working.empty()) return nullptr;
  db4file file;
  if (disk4create(&file, context, working.c_str(), 1) != 0) return nullptr;

  const int header_length = 32 * count + 33;
  std::vector<uint8_t> bytes(static_cast<size_t>(header_length) + 1, 0);
  bytes[0] = has_memo ? 0x8B : 0x03;
  u4today_bytes(bytes.data() + 1);
  put16(bytes.data() + 8, static_cast<uint32_t>(header_length));
  put16(bytes.data() + 10, static_cast<uint32_t>(record_length));
  for (int i = 0; i < count; ++i) build_descriptor(bytes.data() + 32 + 32 * i, fields[i]);
  bytes[static_cast<size_t>(header_length) - 1] = 0x0D;
  bytes[static_cast<size_t>(header_length)] = 0x1A;
  disk4write(&file, 0, bytes.data(), static_cast<int32_t>(bytes.size()));
  // A failed write has left its code: no table then.
  if (context->error_code < 0) {
    disk4close(&file);
    return nullptr;
  }

  if (has_memo) {
    const std::string memo_name = working_name(working.c_str(), "DBT", 1);
    if (memo_name.empty()) {
      disk4close(&file);
      return nullptr;
    }
    db4file memo;
    disk4clear(&memo, context);
    blob4create(&memo, context, nullptr, memo_name.c_str());
    disk4close(&memo);
  }

  db4table* table = open_table(context, name, working, &file);
  if (!table) return nullptr;
  if (tags && !ndx4create(table, nullptr, tags)) {
    tbl4close(table);
    return nullptr;
  }
  return table;
}

std::string tbl4file_name(const char* name) { return working_name(name, "DBF", 0); }

db4table* tbl4open(db4context* context, const char* name) {
  const std::string working = tbl4file_name(name);
  if (working.empty()) return nullptr;
  return open_table(context, name, working, nullptr);
}

namespace {

db4table* open_table(db4context* context, const char* name, const std::string& working, db4file* made) {
  if (!context->table_pool) {
    context->table_pool = pool4create(context->pool_counts[4], static_cast<int>(sizeof(db4table)),
                                      context->pool_counts[1], 0);
    if (!context->table_pool) {
      if (made) disk4close(made);
      db4error(context, e4memory, nullptr);
      return nullptr;
    }
  }
  auto* table = static_cast<db4table*>(pool4take(context->table_pool));
  if (!table) {
    if (made) disk4close(made);
    db4error(context, e4memory, nullptr);
    return nullptr;
  }
  table->context = context;
  table->locked_records = &table->lock_slot;
  table->locked_capacity = 1;
  disk4clear(&table->file, context);
  disk4clear(&table->memo_file, context);

  if (made) {
    table->file = *made;
    disk4clear(made, context);
  } else if (open_table_file(table, context, name, working) != 0) {
    tbl4close(table);
    return nullptr;
  }
  ring4append(&context->open_tables, table);

  // Longer base names are cut: nothing relies on the alias.
  std::vector<char> base(working.size() + 1, '\0');
  if (u4name_piece(base.data(), static_cast<int>(base.size()), working.c_str(), 0, 0) != 0) {
    tbl4close(table);
    return nullptr;
  }
  u4copy_bounded(table->alias, base.data(), sizeof table->alias);

  uint8_t head[32];
  if (disk4read_exact(&table->file, 0, head, 32) != 0) {
    tbl4close(table);
    return nullptr;
  }
  table->header.version = head[0];
  std::memcpy(table->header.date, head + 1, 3);
  table->header.record_count = -1;
  table->header.header_length = get16(head + 8);
  table->production_index_word = get16(head + 28);

  const int header_length = table->header.header_length;
  if (header_length <= 32) {
    db4error(context, e4not_table, table->file.name, nullptr);
    tbl4close(table);
    return nullptr;
  }
  const int area = header_length - 32;
  auto* block = static_cast<uint8_t*>(heap4alloc(area));
  if (!block) {
    db4error(context, e4memory, nullptr);
    tbl4close(table);
    return nullptr;
  }
  if (disk4read_exact(&table->file, 32, block, area) != 0) {
    heap4free(block);
    db4error(context, e4not_table, nullptr);
    tbl4close(table);
    return nullptr;
  }

  int position = 0;
  while (position < area && block[position] != 0x0D) position += 32;
  const int count = position / 32;
  if (count > area / 32) {
    heap4free(block);
    db4error(context, e4not_table, table->file.name, nullptr);
    tbl4close(table);
    return nullptr;
  }

  table->fields = static_cast<db4field*>(heap4alloc(static_cast<int>(sizeof(db4field)) * (count ? count : 1)));
  if (!table->fields) db4error(context, e4memory, nullptr);
  int32_t record_length = 1;
  if (context->error_code >= 0) {
    table->field_count = count;
    for (int i = 0; i < count; ++i) {
      const uint8_t* d = block + 32 * i;
      db4field& field = table->fields[i];
      std::memcpy(field.name, d, 10);
      field.name[10] = '\0';
      field.type = upper_ascii(static_cast<char>(d[11]));
      switch (field.type) {
        case 'C':
          field.length = get16(d + 16);
          break;
        case 'N':
        case 'F':
          field.length = d[16];
          field.decimals = d[17];
          break;
        case 'D':
        case 'L':
        case 'M':
          field.length = d[16];
          break;
        default:
          field.length = get16(d + 16);
          break;
      }
      field.offset = record_length;
      field.table = table;
      record_length += field.length;
      if (field.type == 'M') ++table->memo_count;
    }
  }
  heap4free(block);
  table->record_length = record_length;

  if (table->memo_count > 0 && context->error_code >= 0) {
    table->memo_entries = static_cast<db4blob_entry*>(
        heap4alloc(static_cast<int>(sizeof(db4blob_entry)) * table->memo_count));
    if (!table->memo_entries) {
      db4error(context, e4memory, nullptr);
    } else {
      int next = 0;
      for (int i = 0; i < table->field_count; ++i) {
        db4field& field = table->fields[i];
        if (field.type != 'M') continue;
        db4blob_entry& entry = table->memo_entries[next++];
        entry.field = &field;
        entry.opened = 1;
        field.memo_entry = &entry;
      }
    }
  }
  if (context->error_code >= 0 && get16(head + 10) != record_length) {
    db4error(context, e4not_table, table->file.name, nullptr);
  }
  if (context->error_code < 0) {
    tbl4close(table);
    return nullptr;
  }

  table->record = static_cast<char*>(heap4alloc(record_length + 1));
  table->old_record = static_cast<char*>(heap4alloc(record_length + 1));
  if (!table->record || !table->old_record) {
    db4error(context, e4memory, nullptr);
    tbl4close(table);
    return nullptr;
  }
  std::memset(table->record, ' ', static_cast<size_t>(record_length));
  std::memset(table->old_record, ' ', static_cast<size_t>(record_length));
  table->current_record = -1;
  table->old_record_number = -1;

  // Only byte 28 marks a production index; many writers put other things
  // into byte 29.  No index can be opened here, so such a table is refused
  // with a report rather than left out silently.
  if ((table->production_index_word & 0xFF) != 0 && context->open_production_index) {
    if (!ndx4open(table, nullptr)) {
      db4error(context, e4bad_index, table->file.name, nullptr);
      tbl4close(table);
      return nullptr;
    }
  }

  if (table->header.version & 0x80) {
    const std::string memo_name = working_name(working.c_str(), "DBT", 1);
    if (memo_name.empty() || blob4open(&table->memo_file, table, memo_name.c_str()) < 0) {
      tbl4close(table);
      return nullptr;
    }
  }
  return table;
}

}  // namespace

int tbl4field_number(db4table* table, const char* name) {
  if (!table) {
    db4fatal(e4parameter, "Null Data File Pointer", nullptr);
    return -1;
  }
  db4context* context = table->context;
  if (context->error_code < 0) return -1;
  if (name) {
    std::string wanted(name, strnlen(name, 255));
    while (!wanted.empty() && wanted.back() == ' ') wanted.pop_back();
    std::vector<char> up(wanted.begin(), wanted.end());
    up.push_back('\0');
    conv4upper(up.data());
    // Files written elsewhere may store names in lower case.
    for (int i = 0; i < table->field_count; ++i) {
      char stored[11];
      std::memcpy(stored, table->fields[i].name, sizeof stored);
      conv4upper(stored);
      if (std::strcmp(stored, up.data()) == 0) return i + 1;
    }
  }
  if (context->report_unknown_field) db4error(context, e4field_name, name ? name : "", nullptr);
  return -1;
}

db4field* tbl4field_by_name(db4table* table, const char* name) {
  const int number = tbl4field_number(table, name);
  return number > 0 ? &table->fields[number - 1] : nullptr;
}

db4field* tbl4find_field(db4table* table, const char* name) {
  if (!table || !name || table->context->error_code < 0) return nullptr;
  for (int i = 0; i < table->field_count; ++i) {
    if (fld4same_name(table->fields[i].name, name)) return &table->fields[i];
  }
  return nullptr;
}

db4field* tbl4field_at(db4table* table, int number) {
  if (!table) {
    db4fatal(e4parameter, "Null Data File Pointer", nullptr);
    return nullptr;
  }
  if (table->context->error_code < 0) return nullptr;
  if (number < 1 || number > table->field_count) return nullptr;
  return &table->fields[number - 1];
}

int tbl4field_count(db4table* table) {
  if (!table || table->context->error_code < 0) return -1;
  return table->field_count;
}

const char* tbl4alias(db4table* table) { return table->alias; }

void tbl4set_alias(db4table* table, char* alias) {
  conv4upper(alias);
  u4copy_bounded(table->alias, alias, sizeof table->alias);
}
