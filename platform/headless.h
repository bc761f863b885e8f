// The terminal front end's rule for which memo lines to print, and when.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Which memo lines the terminal prints: each line once, when it is complete
// or when the program ends.  Lines are numbered from the first ever written,
// so lines dropped from the top of the memo keep their numbers.
class MemoPrinter {
 public:
  // Calls print for every line not printed yet that is complete (all but an
  // open last line), or every line at all when `final`.
  template <typename Print>
  void Flush(const std::vector<std::string>& lines, uint64_t dropped, bool lastComplete, bool final,
             Print print) {
    uint64_t total = dropped + lines.size();
    uint64_t done = total;
    if (!final && !lastComplete && !lines.empty()) done = total - 1;
    if (printed_ < dropped) printed_ = dropped;  // gone before they were seen
    for (; printed_ < done; ++printed_) print(lines[printed_ - dropped]);
  }

 private:
  uint64_t printed_ = 0;
};

}  // namespace platform
