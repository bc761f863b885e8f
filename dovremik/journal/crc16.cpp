/*
 * Updates a running CRC-16 over a byte range with shifts and XORs instead of a lookup table;
 * callers chain calls by passing each returned value back in, so one sum can span many buffers.
 */
#include "dovremik/journal/crc16.h"

uint16_t Crc16Update(uint16_t crc, const void* bytes, size_t n) {
  const auto* b = static_cast<const uint8_t*>(bytes);
  for (size_t i = 0; i < n; ++i) {
    // Table-free byte step of the 0x1021 polynomial.
    crc = static_cast<uint16_t>(crc >> 8 | crc << 8);
    crc ^= b[i];
    crc ^= static_cast<uint16_t>((crc & 0xFF) >> 4);
    crc ^= static_cast<uint16_t>(crc << 12);
    crc ^= static_cast<uint16_t>((crc & 0xFF) << 5);
  }
  return crc;
}
