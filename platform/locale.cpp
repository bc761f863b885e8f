#include "platform/locale.h"

#include <langinfo.h>
#include <locale.h>

char UserDecimalSeparator() {
  locale_t user = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0)) return '.';
  const char* radix = ::nl_langinfo_l(RADIXCHAR, user);
  // A separator outside ASCII (a multi-byte character) has no single 1250
  // byte to stand for it here; the C separator is the safe choice then.
  char separator = '.';
  if (radix && radix[0] && static_cast<unsigned char>(radix[0]) < 0x80) separator = radix[0];
  ::freelocale(user);
  return separator;
}
