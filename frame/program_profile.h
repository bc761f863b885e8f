// What makes the frame one program or another (ProgramProfile), and the running program.
#pragma once
#include <vector>

#include "platform/front_end.h"

struct SettingEntry;
struct db4context;

// What makes the frame one program or another.  Each program builds one
// constant of it in its own folder and hands it to RunProgram
// (frame/startup.h) with ProgramWindow() (frame/window_choice.h); texts are
// code page 1250.  A null hook means the frame's own behaviour where the
// frame has one.  Besides the profile a program passes its PortTraits to
// its CComPort (serial/com_port.h) and its RegisterLineRules to the
// register-line parser (frame/register_line.h).
struct ProgramProfile {
  const char* name;           // named mutex and lock file
  const char* caption;        // window caption at start
  const char* captionPrefix;  // in front of ShowPercent's number; null: ""
  const char* appTitle;       // application title
  const char* buttonCaption;  // end button, '&' before the shortcut letter
  const char* markerText;     // written into the run marker
  platform::FormLayout layout;
  bool paintBox;              // a painted strip instead of the progress bar
  SettingEntry* settings;     // the settings table; the frame reads it by key
  int (*runJob)(int argc, char** argv);
  // The result report (terminal line and error file); the table library's
  // reporters reach it through ReportJobError.  Null: ReportResultDefault.
  void (*report)(int code, const char* text);
  // The job after a library error: takes the context's code and closes its
  // tables; may end the job at once by throwing SilentAbort.  Null: AbortJob.
  int (*abortJob)(db4context* context);
  // The operator's abort request; null: RequestAbort.
  void (*requestAbort)();
  // Shows the end state of a job that ran; null: the progress bar's (full,
  // or counted down after a failure).
  void (*showEndState)(bool success);
  // The result that means the usage text was shown instead of a job; 0:
  // kUsageShown.  The form then stays open, grown to show the text unless
  // usageKeepsSize.
  int usageResult;
  bool usageKeepsSize;
  // Paints the strip at its current size (paintBox only).
  void (*paintStrip)(int width, int height, std::vector<platform::PaintRect>& rects);
};

// The running program: RunProgram registers its profile for the whole run
// (tests register theirs).  Null while none is registered.  Registering a
// program makes FrameReporters (frame/report.h) the table library's default
// reporters; null brings back the quiet ones.
void SetRunningProgram(const ProgramProfile* profile);
const ProgramProfile* RunningProgram();

// The running program's settings row of `key`, or null.
SettingEntry* ProgramSetting(const char* key);
