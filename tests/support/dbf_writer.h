// Writes small dBASE tables as another program would hand them over, for
// the write and sale jobs to read.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct DbfColumn {
  std::string name;
  char type;  // 'C' or 'N'
  int length;
  int decimals;
};

// Each row holds one text per column: C texts are blank-filled on the
// right, N texts right-aligned as given.
void WriteDbf(const std::string& path, const std::vector<DbfColumn>& columns,
              const std::vector<std::vector<std::string>>& rows);

}  // namespace testsupport
