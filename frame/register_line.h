// The register line setting: parsing and checking its serial port and line speed.
#pragma once
#include <cstdint>
#include <span>

struct SettingEntry;

// The register line of the settings: where the register is and how fast it
// talks.  Short form "15": port digit and rate code digit.  Long form
// "12,9600" or "12,3": port number, then a rate code or a line speed.

// What each program supplies: its line speeds by rate code digit and its
// result codes for a line that does not hold.
struct RegisterLineRules {
  std::span<const uint32_t> rateCodes;  // line speed by rate code 0, 1, ...
  int badPortCode;                      // port outside 1..99 (or it does not open)
  int badRateCode;                      // a speed that is not in rateCodes
};

struct RegisterPort {
  int port = 0;        // 0 when the line gives none
  uint32_t rate = 0;   // 0 when the line gives none
  bool longForm = false;  // the port is the row's number (before the comma)
};

// Port and rate of the register line row.  Short form: port = the first
// character - '0', rate = rateCodes[second character] when it is a code
// digit, else 0.  Long form: port = the row's integer value, rate = the
// second part's number, through rateCodes when it is a code.
RegisterPort ParseRegisterLine(const SettingEntry& row, const RegisterLineRules& rules);

// 0 when the rate is one of rateCodes, else badRateCode.
int CheckRegisterRate(const RegisterPort& line, const RegisterLineRules& rules);

// 0 when the port is 1..99, else badPortCode.
int CheckRegisterPort(const RegisterPort& line, const RegisterLineRules& rules);
