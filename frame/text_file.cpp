#include "frame/text_file.h"

#include "frame/numbers.h"

#include <fcntl.h>

#include <cstring>
#include <string>
#include <vector>

#include "dbf/error4.h"
#include "dbf/field4.h"
#include "dbf/io4.h"
#include "dbf/record4.h"
#include "dbf/table4.h"
#include "frame/job_host.h"
#include "frame/numbers.h"
#include "frame/report.h"
#include "frame/table_context.h"
#include "frame/text_parse.h"
#include "platform/paths.h"
#include "platform/user_files.h"

namespace {

// A header names at most this many fields.
constexpr int kHeaderNameLimit = 64;

// Lines of a text file, empty ones skipped, carriage returns dropped.
class TextLineReader {
 public:
  enum Result { End, Line, TooLong };

  explicit TextLineReader(int handle) : handle_(handle) {}

  // The next non-empty line into `line`.  A line over kTextLineLimit gives
  // TooLong, and nothing after it is read.
  Result Next(std::string& line) {
    if (!started_) {
      started_ = true;
      SkipByteOrderMark();
    }
    line.clear();
    int c;
    while ((c = Get()) >= 0) {
      if (c == '\r') continue;
      if (c == '\n') {
        ++lineNumber_;
        if (!line.empty()) return Line;
        continue;
      }
      if (line.empty()) start_ = lineNumber_;
      if (line.size() >= static_cast<size_t>(kTextLineLimit)) return TooLong;
      line += static_cast<char>(c);
    }
    // A last line without a line feed still counts.
    return line.empty() ? End : Line;
  }

  // 1-based number of the line Next gave last (empty lines counted).
  int LineNumber() const { return start_; }

 private:
  // Spreadsheets write one in front of UTF-8 text; kept, it would make the
  // first name of the header match no field.
  void SkipByteOrderMark() {
    if (!Fill()) return;
    if (got_ >= 3 && std::memcmp(buffer_, "\xEF\xBB\xBF", 3) == 0) at_ = 3;
  }

  // False at the end of the file.
  bool Fill() {
    got_ = ReadBytes(handle_, buffer_, sizeof buffer_);
    at_ = 0;
    if (got_ > 0) return true;
    got_ = 0;
    return false;
  }

  int Get() {
    if (at_ == got_ && !Fill()) return -1;
    return static_cast<unsigned char>(buffer_[at_++]);
  }

  int handle_;
  char buffer_[4096];
  int at_ = 0;
  int got_ = 0;
  int lineNumber_ = 1;  // of the line being read
  int start_ = 0;
  bool started_ = false;
};

// The export's file, made (or emptied) through the table library's file
// calls, so that it meets the same disk as the tables.
class TextOutput {
 public:
  TextOutput(const db4io& io, const std::string& name) : io_(io), name_(name) {}
  ~TextOutput() {
    if (handle_ >= 0) io_.close(handle_);
  }
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;

  // Only a regular file: a FIFO would hold the job up, a device would take
  // the records nowhere.
  bool Open() {
    handle_ = io_.open(name_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | kUserFileOpenFlags, 0666);
    if (handle_ >= 0 && !SettleUserFile(handle_)) {
      io_.close(handle_);
      handle_ = -1;
    }
    return handle_ >= 0;
  }

  // False when not all of the text could be written.
  bool Write(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = io_.pwrite(handle_, text.data() + done, text.size() - done, offset_);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
      offset_ += n;
    }
    return true;
  }

 private:
  const db4io& io_;
  std::string name_;
  int handle_ = -1;
  off_t offset_ = 0;
};

void ReportTooLong(const std::string& file, int lineNumber, const char* what) {
  const std::string where = std::string(what) + " " + std::to_string(lineNumber);
  db4error(&TableContext, e4record_length, file.c_str(), where.c_str(), nullptr);
}

// Field rows chosen and ordered by the header's names, ended by a null
// name, and the column of each; both empty when no name matches.
bool SelectFields(const std::string& file, std::string& header, const db4field_info* fields,
                  const TextFileFormat& format, std::vector<db4field_info>& selection, TextColumns& columns) {
  std::vector<char*> names(kHeaderNameLimit + 1);
  const int count = SplitFields(header.data(), format.separator, names.data(), kHeaderNameLimit + 1);
  if (count > kHeaderNameLimit) {
    db4error(&TableContext, e4record_length, file.c_str(), "riadok 1", "viac ako 64 mien poli", nullptr);
    return false;
  }
  for (int i = 0; i < count; ++i) {
    UpperCaseText(names[i]);
    for (const db4field_info* row = fields; row->name != nullptr; ++row) {
      if (std::strcmp(row->name, names[i]) == 0) {
        selection.push_back(*row);
        columns.ofField.push_back(i);
        break;
      }
    }
  }
  if (!selection.empty()) {
    selection.push_back({nullptr, 0, 0, 0});
    columns.count = count;
  }
  return true;
}

}  // namespace

void LineToRecord(db4table* table, char* line, const TextFileFormat& format, const TextColumns& columns) {
  const int count = tbl4field_count(table);
  if (count <= 0) return;
  const bool byHeader = !columns.ofField.empty();
  const int partCount = byHeader ? columns.count : count;
  std::vector<char*> parts(static_cast<size_t>(partCount));
  SplitFields(line, format.separator, parts.data(), partCount);
  char empty[] = "";
  for (int i = 0; i < count; ++i) {
    db4field* field = tbl4field_at(table, i + 1);
    const size_t column = static_cast<size_t>(byHeader ? columns.ofField[static_cast<size_t>(i)] : i);
    char* text = column < parts.size() && parts[column] ? parts[column] : empty;
    if (fld4type(field) != 'N') {
      fld4put_text(field, text);
      continue;
    }
    SwapDecimalSeparator(text, format);
    RemoveCommas(text);
    RemoveDigitGroupBlanks(text);
    // The whole text, all of its digits: a number read in part, rounded to
    // the field's decimals or cut to its width would store another number
    // without a word.  The report shows the number as it was read.
    PlainNumber number;
    if (!SplitPlainNumber(text, number) || HasDecimalsBeyond(number, fld4decimals(field))) {
      db4error(&TableContext, e4expr_overflow, fld4name(field), text, nullptr);
      return;
    }
    fld4put_double(field, PlainNumberValue(number));
    if (fld4bytes(field)[0] == '*') {
      db4error(&TableContext, e4expr_overflow, fld4name(field), text, nullptr);
      return;
    }
  }
}

db4table* ImportTextFile(std::string& name, const db4field_info* fields, const TextFileFormat& format) {
  ReplaceExtension(name, ".TXT");
  const std::string file = name;
  FileHandle handle(OpenForReading(file));
  if (!handle.valid()) {
    db4error(&TableContext, e4open, file.c_str(), nullptr);
    return nullptr;
  }
  TextLineReader reader(handle.get());
  std::string line;
  std::vector<db4field_info> selection;
  TextColumns columns;
  if (format.header) {
    const TextLineReader::Result first = reader.Next(line);
    if (first == TextLineReader::TooLong) {
      ReportTooLong(file, reader.LineNumber(), "riadok");
      return nullptr;
    }
    if (first == TextLineReader::Line && !SelectFields(file, line, fields, format, selection, columns))
      return nullptr;
  }

  ReplaceExtension(name, ".TMP");
  // Through a link the new table could be the very file being read: made,
  // it would empty that file, and the import would read back its own
  // records without end.
  const std::string tableFile = tbl4file_name(name.c_str());
  if (NamesOpenFile(tableFile, handle.get())) {
    db4error(&TableContext, e4create, tableFile.c_str(), "je to textovy subor ulohy", nullptr);
    return nullptr;
  }
  db4table* table = tbl4create(&TableContext, name.c_str(), selection.empty() ? fields : selection.data(), nullptr);
  if (TableContext.error_code < 0) {
    AbortOnLibraryError(&TableContext);  // closes every table, the new one too
    return nullptr;
  }
  if (table == nullptr) return nullptr;

  while (JobStatus == 0) {
    const TextLineReader::Result got = reader.Next(line);
    if (got == TextLineReader::End) break;
    if (got == TextLineReader::TooLong) {
      ReportTooLong(file, reader.LineNumber(), "riadok");
      JobStatus = TableContext.error_code;
      break;
    }
    tbl4new_record(table, 1);
    LineToRecord(table, line.data(), format, columns);
    // A number that did not fit still goes in with the fields stored so
    // far; its error then ends the import.  The library appends only with
    // the error set aside.
    JobStatus = TableContext.error_code;
    TableContext.error_code = 0;
    if (tbl4write_new_record(table) < 0 && JobStatus == 0) JobStatus = TableContext.error_code;
    TableContext.error_code = JobStatus;
  }
  return table;
}

int ExportTextFile(const std::string& name, db4table* table, const TextFileFormat& format) {
  std::string file = name;
  ReplaceExtension(file, ".TXT");
  // A table named like its text file (PLU.TXT) would be emptied before a
  // record of it is written out: the table stays, the job fails.
  if (NamesOpenFile(file, table->file.handle)) {
    db4error(&TableContext, e4create, file.c_str(), "je to tabulka ulohy", nullptr);
    return 0;
  }
  TextOutput out(io4of(&TableContext), file);
  if (!out.Open()) {
    db4error(&TableContext, e4create, file.c_str(), nullptr);
    return 0;
  }
  const int count = tbl4field_count(table);
  const char separator[] = {format.separator, '\0'};
  std::string line;

  if (format.header) {
    for (int i = 1; i <= count; ++i) {
      if (i > 1) line += separator;
      line += fld4name(tbl4field_at(table, i));
    }
    line += "\r\n";
    if (!out.Write(line)) {
      db4error(&TableContext, e4write, nullptr);
      return 0;
    }
  }

  std::vector<char> text;
  for (int rc = tbl4first(table); rc >= 0 && !tbl4at_end(table); rc = tbl4move(table, 1)) {
    line.clear();
    for (int i = 1; i <= count; ++i) {
      db4field* field = tbl4field_at(table, i);
      const char* stored = fld4get_text(field);
      text.assign(stored, stored + std::strlen(stored) + 1);
      if (format.trim) TrimText(text.data(), 0);
      if (fld4type(field) == 'N') SwapDecimalSeparator(text.data(), format);
      if (i > 1) line += separator;
      QuoteField(line, text.data(), format);
    }
    if (line.size() > static_cast<size_t>(kTextLineLimit)) {
      ReportTooLong(file, tbl4current_record(table), "veta");
      break;
    }
    line += "\r\n";
    if (!out.Write(line)) {
      db4error(&TableContext, e4write, nullptr);
      break;
    }
  }
  return JobStatus == 0 && TableContext.error_code >= 0 ? 1 : 0;
}
