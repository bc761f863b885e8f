#pragma once
#include <string>
#include <vector>

// What the library reported through db4error and db4fatal.
struct reported_error {
  bool fatal;
  int code;
  std::vector<std::string> texts;
  bool operator==(const reported_error&) const = default;
};

// The reports since the last clear.
std::vector<reported_error>& reported_errors();
