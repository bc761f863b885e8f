// Characters between the PC's code pages and the registers' own character sets.
#pragma once
#include <cstdint>

#include "dovremik/register_state.h"
#include "dovremik/settings.h"

// The registers' own character sets: plain ASCII plus the 34 Slovak letters
// with diacritics, set A at 0x7B..0x9C and set B (models with mask bit 12)
// at 0x86..0xA7.  The PC side is the code page of CODEPAGE: 852, 895, or
// 1250 through the OEM step (852); 0 converts nothing; a negative value
// sends plain letters instead of the register's.

// One Slovak letter in every character set.
struct RegisterLetter {
  uint8_t SetA;
  uint8_t SetB;
  uint8_t Cp852;
  uint8_t Cp895;
  uint8_t Cp1250;  // what the OEM step turns into Cp852
  char Plain;      // sent with a negative CODEPAGE
};
extern const RegisterLetter RegisterLetters[34];

// Letters the registers lack, sent as their plain letter (never received).
struct PlainLetter {
  uint8_t Code;
  char Plain;
};
extern const PlainLetter PlainLetters852[16];
extern const PlainLetter PlainLetters895[10];

// Register set B belongs to models with this mask bit.
inline constexpr uint32_t CharSetBModels = uint32_t{1} << 12;

// One PC character to the register: '^' is 0x1F; '[', '\', ']', '_' and
// '`' become blanks; characters below 0x80 (or with CODEPAGE 0) go as they
// are; letters take the set's code (or their plain letter).
uint8_t PcCharToDevice(uint8_t c, int codePage, bool setB);

// One register character to the PC: 0x1F is '^'; the set's letters become
// the code page's (the sign of CODEPAGE does not matter); others stay.
uint8_t DeviceCharToPc(uint8_t d, int codePage, bool setB);

// The same with CODEPAGE and the connected register's set.
inline char PcCharToDevice(char c) {
  return static_cast<char>(PcCharToDevice(static_cast<uint8_t>(c), Setting("CODEPAGE").value,
                                          (RegisterInfo.ModelMask & CharSetBModels) != 0));
}
inline char DeviceCharToPc(char d) {
  return static_cast<char>(DeviceCharToPc(static_cast<uint8_t>(d), Setting("CODEPAGE").value,
                                          (RegisterInfo.ModelMask & CharSetBModels) != 0));
}
