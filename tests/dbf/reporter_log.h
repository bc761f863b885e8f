#pragma once
#include <string>
#include <vector>

// What the library reported, in order; the stand-in reporters fill it.
struct LoggedReport {
  int code;
  bool fatal;
  std::vector<std::string> texts;
};

std::vector<LoggedReport>& Reports();
