#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Pixels of a window on an X display, 0xRRGGBB, row by row; empty when the
// display or the window cannot be read.  Kept apart from the tests: X11's
// headers define macros that clash with theirs.
std::vector<uint32_t> CaptureWindow(const std::string& display, unsigned long window, int* width, int* height);
