#include "tests/dbf/table_fixture.h"
#include <cstdlib>
#include <fstream>
#include <iterator>

void DbfTable::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "dbftest-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dir = pattern;
  db4init(&context);
  Reports().clear();
}

void DbfTable::TearDown() {
  db4close_all(&context);
  pool4free_all();  // the next db4init forgets the pools without freeing them
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

std::vector<uint8_t> DbfTable::ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void DbfTable::WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
