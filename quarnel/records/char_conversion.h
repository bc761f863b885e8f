// Characters between the PC's code pages and the register's character set.
#pragma once
#include <cstdint>

// The register's character set: ASCII below 0x7B (0x1F stands for '^'),
// then 41 national characters at 0x7B..0xA3.  The PC side is the code page
// of CODEPAGE: 852, 895, or 1250 through the OEM step; 0 converts nothing,
// a negative value sends plain letters instead of national ones.  Registers
// before version 20 get every character as it is but '^' and the full block.

// One register character to the PC.
uint8_t DeviceCharToPc(uint8_t code, int codePage, int version);
// One PC character to the register.
uint8_t PcCharToDevice(uint8_t c, int codePage, int version);

// The same with CODEPAGE and DeviceVersion.
uint8_t DeviceCharToPc(uint8_t code);
uint8_t PcCharToDevice(uint8_t c);
