#pragma once
// Register record bytes for the expectations of the job tests.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "tests/sim/dovremik_sim.h"

namespace e2e {

// v in n bytes, low byte first.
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

// s filled up to width with `fill`.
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
