#pragma once
// Bytes written out as numbers in a test, as a vector or as a string.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<uint8_t> ByteList(std::initializer_list<int> bytes) {
  std::vector<uint8_t> out;
  for (int b : bytes) out.push_back(static_cast<uint8_t>(b));
  return out;
}

inline std::string ByteString(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out += static_cast<char>(b);
  return out;
}

}  // namespace testsupport
