// Date texts: CCYYMMDD fields and dates read and written by a picture.
#include "dbf/date4.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  char date[8];
  std::memcpy(date, data, 8);
  const int32_t day_number = day4from_ccyymmdd(date);
  (void)day4weekday(date);
  (void)day4weekday_name(date);
  (void)day4month_name(date);
  (void)day4to_double(date);

  // A valid date survives the trip through its day number.
  if (day_number > 0) {
    char back[8];
    day4to_ccyymmdd(back, day_number);
    if (day4from_ccyymmdd(back) != day_number) std::abort();
  }

  // The rest: a picture and a text, split at the first NUL.
  const std::string rest(reinterpret_cast<const char*>(data + 8), size - 8);
  const size_t split = rest.find('\0');
  const std::string picture = rest.substr(0, split);
  const std::string text = split == std::string::npos ? std::string() : rest.substr(split + 1);

  std::string formatted(picture.size() + 2, '#');
  day4format_picture(date, formatted.data(), picture.c_str());
  if (formatted[picture.size()] != '\0' || formatted[picture.size() + 1] != '#') std::abort();

  char parsed[9] = {};
  parsed[8] = '#';
  day4parse_picture(parsed, text.c_str(), picture.c_str());
  if (parsed[8] != '#') std::abort();
  (void)day4from_ccyymmdd(parsed);
  return 0;
}
