// Number texts of table fields: reading them and writing the value back.
#include "dbf/conv4.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int width = data[0] % 40 - 4;  // a few widths of 0 and less too
  const int decimals = data[1] % 24 - 4;
  const char* text = reinterpret_cast<const char*>(data + 2);
  const int length = static_cast<int>(size - 2);

  const double value = conv4text_to_double(text, length);
  const int32_t whole = conv4text_to_long(text, length);
  if (std::isnan(value)) std::abort();  // never nan from decimal text
  (void)conv4double_to_long(value);

  std::vector<char> out(48, '#');
  conv4double_to_text(value, out.data() + 1, width, decimals);
  conv4long_to_text(whole, out.data() + 1, width < 0 ? width : -width);
  conv4long_to_text(whole, out.data() + 1, width);
  if (out[0] != '#' || out[static_cast<size_t>(std::abs(width)) + 1] != '#') std::abort();

  // A number written in a field of at most 15 digits reads back as the
  // same rounded value (a zero may lose its sign).
  if (width > 0 && width <= 15) {
    conv4double_to_text(value, out.data() + 1, width, decimals);
    if (out[1] != '*') {
      const double back = conv4text_to_double(out.data() + 1, width);
      if (back == 0) return 0;
      std::vector<char> again(48, '#');
      conv4double_to_text(back, again.data() + 1, width, decimals);
      if (std::memcmp(out.data() + 1, again.data() + 1, static_cast<size_t>(width)) != 0) std::abort();
    }
  }
  return 0;
}
