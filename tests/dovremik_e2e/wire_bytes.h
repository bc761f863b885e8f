#pragma once
// Register records typed byte by byte: little-endian numbers, doubles,
// fixed-width texts.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "tests/support/simulator_base.h"

namespace e2e {

// The low `n` bytes of `v`, lowest first.
inline sim::Bytes Le(uint32_t v, int n) {
  sim::Bytes b;
  for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  return b;
}

// A double as the register keeps it.
inline sim::Bytes Real(double v) {
  sim::Bytes b(sizeof v);
  std::memcpy(b.data(), &v, sizeof v);
  return b;
}

// The text filled with `fill` (or cut) to `width` bytes.
inline sim::Bytes Text(const std::string& s, size_t width, uint8_t fill = 0) {
  sim::Bytes b(s.begin(), s.end());
  b.resize(width, fill);
  return b;
}

inline sim::Bytes Cat(std::initializer_list<sim::Bytes> parts) {
  sim::Bytes all;
  for (const sim::Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace e2e
