#pragma once
#include "dbf/dbf.h"
#include "tests/dbf/reporter_log.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A fresh context and an empty directory of its own for each test; the
// library's reports go to the log (tests/support/reporter_log.h).
class DbfTable : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string Path(const std::string& name) const { return (dir / name).string(); }
  static std::vector<uint8_t> ReadBytes(const std::string& path) { return testsupport::ReadFileBytes(path); }
  static void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    testsupport::WriteFileBytes(path, bytes);
  }

  db4context context{};
  testsupport::TempDir temp{"dbftest"};
  std::filesystem::path dir{temp.Path()};
};
