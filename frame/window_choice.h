// The window front end a program links with, chosen at build time.
#pragma once
#include "platform/front_end.h"

// The window a program shows where it was linked with the window front end
// (HAVE_FLTK comes with that library); null: headless only.  Include it only
// from a program's entry point.
inline platform::FrontEndFactory ProgramWindow() {
#ifdef HAVE_FLTK
  return platform::CreateWindowFrontEnd;
#else
  return nullptr;
#endif
}
