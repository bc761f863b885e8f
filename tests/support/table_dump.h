// Tables read back by an independent reader (Debian's python3-dbfread), so
// the tests see what other programs see.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// One line per record, "FIELD=value|FIELD=value"; text fields decoded from
// `encoding` and printed as UTF-8 without trailing blanks, numbers as the
// reader gives them.  The first line lists the fields with their type,
// width and decimals.  Empty when the reader fails.
std::vector<std::string> DumpTable(const std::string& path, const std::string& encoding = "cp852");

// Empty when the independent reader can run; else what to install.
std::string MissingDbfReader();

// The records of a table file byte for byte as stored, each with its
// deletion flag first; empty when the file is no table.
std::vector<std::string> TableRecordBytes(const std::string& path);

}  // namespace testsupport
