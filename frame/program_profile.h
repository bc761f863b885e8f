#pragma once
#include <vector>

#include "platform/front_end.h"

struct SettingEntry;
class TfrmMain;

// What makes the frame one program or the other.  Texts are code page 1250.
struct ProgramProfile {
  const char* name;           // named mutex and lock file
  const char* caption;        // window caption at start
  const char* appTitle;       // application title
  const char* buttonCaption;  // end button, '&' before the shortcut letter
  const char* markerText;     // written into the run marker
  platform::FormLayout layout;
  bool paintBox;              // a painted strip instead of the progress bar
  SettingEntry* settings;     // becomes ProgramSettings
  int (*runJob)(int argc, char** argv);
  // The operator's abort request; null: RequestAbort.
  void (*requestAbort)();
  // The end of the job once RunJob is back; null: the bar's end state and
  // the close rule (TfrmMain::WMUser).
  void (*userMessage)(TfrmMain& form);
  // Paints the strip at its current size (paintBox only).
  void (*paintStrip)(int width, int height, std::vector<platform::PaintRect>& rects);
  // The window, where the program has one; null or a null result: headless.
  platform::FrontEndFactory window;
};

// The two programs' forms, client areas and controls in pixels.
constexpr platform::FormLayout kDovremikLayout = {
    458, 162, false, 0, 0,
    {8, 8, 446, 85, platform::kAnchorAll},
    {8, 100, 446, 17, platform::kAnchorLeft | platform::kAnchorRight | platform::kAnchorBottom},
    {159, 124, 137, 25, platform::kAnchorBottom},
};
constexpr platform::FormLayout kQuarnelLayout = {
    447, 147, true, 300, 100,
    {8, 8, 433, 71, platform::kAnchorAll},
    {8, 90, 432, 17, platform::kAnchorLeft | platform::kAnchorRight | platform::kAnchorBottom},
    {170, 116, 104, 25, platform::kAnchorBottom},
};
