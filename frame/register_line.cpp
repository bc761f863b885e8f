/*
 * Reads the register line row, in short or long form, into a port and a rate, then checks each
 * against the program's rules.
 */
#include "frame/register_line.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "frame/settings.h"
#include "frame/text_parse.h"

RegisterPort ParseRegisterLine(const SettingEntry& row, const RegisterLineRules& rules) {
  RegisterPort line;
  const std::string text = row.text ? row.text : "";
  std::string split = text;
  char* parts[2] = {nullptr, nullptr};
  const long codes = static_cast<long>(rules.rateCodes.size());
  // Example with rate codes {1200,2400,4800,9600}: '12,3' gives rate 9600, and '12,9600' gives
  // 9600 as a speed; the port comes from the row's value.
  if (SplitFields(split.data(), ',', parts, 2) == 2) {
    line.longForm = true;
    line.port = row.value;
    const long code = std::strtol(parts[1], nullptr, 10);  // wraps like the speed it prints
    line.rate = code >= 0 && code < codes ? rules.rateCodes[static_cast<size_t>(code)]
                                          : static_cast<uint32_t>(code);
  } else {
    // Example: '15' gives port 1 and rateCodes[5] when there are at least six codes, else rate 0.
    line.port = text.empty() ? 0 : static_cast<unsigned char>(text[0]) - '0';
    if (text.size() >= 2 && text[1] >= '0' && text[1] - '0' < codes)
      line.rate = rules.rateCodes[static_cast<size_t>(text[1] - '0')];
  }
  return line;
}

int CheckRegisterRate(const RegisterPort& line, const RegisterLineRules& rules) {
  const bool known = std::find(rules.rateCodes.begin(), rules.rateCodes.end(), line.rate) !=
                     rules.rateCodes.end();
  return known ? 0 : rules.badRateCode;
}

int CheckRegisterPort(const RegisterPort& line, const RegisterLineRules& rules) {
  return line.port >= 1 && line.port <= 99 ? 0 : rules.badPortCode;
}
