// Bytes as a test spells them out: numbers, words low byte first, doubles
// as they lie in memory, padded texts.
#pragma once

#include <cstdint>
#include <cstring>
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

// v in n bytes, low byte first.
inline std::vector<uint8_t> Le(uint32_t v, int n) {
  std::vector<uint8_t> b;
  for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  return b;
}

// A double as it lies in memory (and on the register's wire).
inline std::vector<uint8_t> Real(double v) {
  std::vector<uint8_t> b(sizeof v);
  std::memcpy(b.data(), &v, sizeof v);
  return b;
}

// s filled up to width with `fill`; without a width, s as it is.
inline std::vector<uint8_t> Text(const std::string& s, size_t width = std::string::npos, uint8_t fill = 0) {
  std::vector<uint8_t> b(s.begin(), s.end());
  if (width != std::string::npos) b.resize(width, fill);
  return b;
}

inline std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const std::vector<uint8_t>& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace testsupport
