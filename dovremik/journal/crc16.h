// The CRC-16 that checks downloaded journals.
#pragma once
#include <cstddef>
#include <cstdint>

// CRC-16/XMODEM (polynomial 0x1021, no reflection, no final XOR) of n bytes
// continued from crc; start a new sum with 0.
uint16_t Crc16Update(uint16_t crc, const void* bytes, size_t n);
