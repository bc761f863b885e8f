// Little-endian numbers written into byte buffers (std::string or
// std::vector<uint8_t>), as tables and registers store them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace testsupport {

// Writes the low `bytes` bytes of v at b[at], least significant first.
template <class Buffer>
void PutWord(Buffer& b, size_t at, uint32_t v, int bytes) {
  using Byte = typename Buffer::value_type;
  for (int i = 0; i < bytes; ++i) b[at + static_cast<size_t>(i)] = static_cast<Byte>(v >> (8 * i));
}

}  // namespace testsupport
