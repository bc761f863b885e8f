/*
 * Tests ParseRegisterLine, which reads a register's port and speed from a settings row, and the
 * two checks that return a program's error number for a bad speed or port. Each program passes its
 * own speed table and its two error numbers through RegisterLineRules.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "frame/register_line.h"
#include "frame/settings.h"

namespace {

// Two programs' speed tables: six codes, and nine codes in another order.
constexpr uint32_t kSixCodes[] = {1200, 2400, 4800, 9600, 19200, 38400};
constexpr uint32_t kNineCodes[] = {9600, 4800, 2400, 1200, 600, 300, 150, 19200, 38400};
// The first number is what CheckRegisterPort returns for a bad port, the second what
// CheckRegisterRate returns for a bad speed.
constexpr RegisterLineRules kSix{kSixCodes, 233, 234};
constexpr RegisterLineRules kNine{kNineCodes, 202, 203};

struct Case {
  const RegisterLineRules* rules;
  const char* text;
  int32_t value;  // what the loader stored: atol of the text
  int port;
  uint32_t rate;
  int rateCheck, portCheck;
};

// Without a comma, the tens give the port and the units a 0-based index into the speed table: "23"
// is port 2 with kSixCodes[3], 9600. A single digit gives only a port. After a comma comes either
// an index ("12,2" gives 4800) or a speed in baud. An unknown speed, a missing code or port 0
// makes the matching check return its error.
TEST(RegisterLine, PortAndRateByEachProgramsCodes) {
  const Case cases[] = {
      {&kSix, "15", 15, 1, 38400, 0, 0},
      {&kSix, "23", 23, 2, 9600, 0, 0},
      {&kSix, "3,9600", 3, 3, 9600, 0, 0},
      {&kSix, "12,2", 12, 12, 4800, 0, 0},
      {&kSix, "1,57600", 1, 1, 57600, 234, 0},
      {&kSix, "1", 1, 1, 0, 234, 0},
      {&kSix, "17", 17, 1, 0, 234, 0},  // 7 is no code of six
      {&kNine, "37", 37, 3, 19200, 0, 0},
      {&kNine, "3,7", 3, 3, 19200, 0, 0},
      {&kNine, "3,19200", 3, 3, 19200, 0, 0},
      {&kNine, "3,57600", 3, 3, 57600, 203, 0},
      {&kNine, "26", 26, 2, 150, 0, 0},
      {&kNine, "0,1", 0, 0, 4800, 0, 202},
      {&kNine, "100,1", 100, 100, 4800, 0, 202},
      {&kNine, "5", 5, 5, 0, 203, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char text[16];
    std::snprintf(text, sizeof text, "%s", c.text);
    SettingEntry row{"01", 'C', c.value, text, 0.0, 1};
    const RegisterPort line = ParseRegisterLine(row, *c.rules);
    EXPECT_EQ(line.port, c.port);
    EXPECT_EQ(line.rate, c.rate);
    EXPECT_EQ(CheckRegisterRate(line, *c.rules), c.rateCheck);
    EXPECT_EQ(CheckRegisterPort(line, *c.rules), c.portCheck);
    EXPECT_STREQ(row.text, c.text);  // the row keeps its text
  }
}

}  // namespace
