/*
 * Turns the process arguments into the list a job receives, and runs a program's form. RunProgram
 * rebuilds argv as one command line and splits it again with SplitCommandLine. It holds the named
 * mutex, the run marker and the signal watcher for the whole run. The form is attached to a front
 * end from the given factory, or to a headless one. The message pump hooks reach that front end
 * through the file-level pointer and are cleared before it goes.
 */
#include "frame/startup.h"

#include <cctype>
#include <cstdio>
#include <exception>
#include <memory>

#include "frame/main_form.h"
#include "frame/output.h"
#include "frame/program_profile.h"
#include "platform/clock.h"
#include "platform/front_end.h"
#include "platform/message_pump.h"
#include "platform/paths.h"
#include "platform/process_lock.h"
#include "platform/signals.h"

namespace {

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

int SplitCommandLine(char* line, char** args, int maxArgs) {
  int count = 0;
  char* p = line;
  // Stops at maxArgs; the rest of the line stays as it was.
  while (p && *p && count < maxArgs) {
    while (IsSpace(*p)) ++p;
    if (!*p) break;
    bool quoted = *p == '"';
    if (quoted) ++p;
    char* start = p;
    args[count++] = start;
    if (quoted) {
      // Blanks belong to a quoted argument; any other white space ends it.
      while (*p && *p != '"' && !(IsSpace(*p) && *p != ' ')) ++p;
    } else {
      while (*p && !IsSpace(*p) && *p != ',') ++p;
    }
    char* end = p;
    // Overwriting the end character also consumes a closing quote or comma. The trim then drops
    // blanks that a quoted argument ended with, so "a b " in quotes gives a b.
    if (*p) *p++ = '\0';
    while (end > start && IsSpace(end[-1])) *--end = '\0';
  }
  return count;
}

std::string RebuildCommandLine(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i] ? argv[i] : "";
    // An empty argument becomes "" so that splitting gives it back as an empty argument instead of
    // losing it.
    bool quote = arg.empty();
    for (char c : arg) quote = quote || IsSpace(c);
    if (i > 1) line += ' ';
    line += quote ? "\"" + arg + "\"" : arg;
  }
  return line;
}

CommandArgs BuildCommandArgs(const std::string& programPath, int argc, const char* const* argv) {
  CommandArgs result;
  const std::string line = RebuildCommandLine(argc, argv);
  result.line.assign(programPath.begin(), programPath.end());
  result.line.push_back('\0');
  const size_t lineStart = result.line.size();
  result.line.insert(result.line.end(), line.begin(), line.end());
  result.line.push_back('\0');
  char* pieces[kMaxCommandArgs];
  // E.g. path /x with arguments "a b" and c: line holds /x, NUL, "a b" c, NUL; args is /x, a b, c,
  // null; count is 2. Pieces past kMaxCommandArgs are dropped.
  int n = SplitCommandLine(result.line.data() + lineStart, pieces, kMaxCommandArgs);
  result.args.push_back(result.line.data());
  result.args.insert(result.args.end(), pieces, pieces + n);
  result.args.push_back(nullptr);
  return result;
}

namespace {

platform::FrontEnd* pumped = nullptr;

void PumpFrontEnd() {
  if (pumped) pumped->ProcessPending();
}

void WaitForFrontEnd(unsigned ms) {
  if (pumped)
    pumped->WaitEvents(ms);
  else
    platform::SleepMs(ms);
}

}  // namespace

int RunProgram(int argc, char** argv, const ProgramProfile& profile,
               platform::FrontEndFactory window) {
  std::string program = ExecutablePath();
  if (program.empty() && argc > 0 && argv[0]) program = argv[0];
  CommandArgs args = BuildCommandArgs(program, argc, argv);

  platform::WriteFailuresNotFatal writeFailures;
  // Nobody tests either: they tell other programs that a copy runs.
  platform::NamedMutex mutex(profile.name);
  platform::RunMarker marker(program + ".run", profile.markerText ? profile.markerText : "");
  platform::SignalPresses signals;

  SetRunningProgram(&profile);
  SetPercentCaptionPrefix(profile.captionPrefix ? profile.captionPrefix : "");

  TfrmMain form(profile, args.count(), args.argv());
  platform::FormDescription description;
  description.appTitle = profile.appTitle ? profile.appTitle : "";
  description.buttonCaption = profile.buttonCaption ? profile.buttonCaption : "";
  description.paintBox = profile.paintBox;
  description.layout = profile.layout;

  std::unique_ptr<platform::FrontEnd> frontEnd;
  if (window) frontEnd = window(description, form, signals.fd());
  // A factory that gives no front end falls back to headless, so frontEnd is never null below.
  if (!frontEnd) frontEnd = platform::CreateHeadlessFrontEnd(description, form, signals.fd());

  form.Attach(frontEnd.get());
  pumped = frontEnd.get();
  // The hooks are installed only after pumped is set, and removed before it is reset; while pumped
  // is null, waiting just sleeps.
  platform::SetMessagePump(PumpFrontEnd);
  platform::SetMessageWait(WaitForFrontEnd);
  // Any exception from creating the form or running it is caught, so the teardown below still runs
  // and 0 is still returned.
  try {
    form.FormCreate();
    frontEnd->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  } catch (...) {
  }
  frontEnd->Finish();
  platform::SetMessageWait(nullptr);
  platform::SetMessagePump(nullptr);
  pumped = nullptr;
  form.Attach(nullptr);
  SetRunningProgram(nullptr);
  return 0;
}
