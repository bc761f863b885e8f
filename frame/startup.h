// Program start-up: splitting the command line and running a program on the frame.
#pragma once
#include <string>
#include <vector>

#include "platform/front_end.h"

struct ProgramProfile;

// Longest argument list a job receives (slot 0, the program, not counted).
constexpr int kMaxCommandArgs = 9;

// Splits `line` in place into at most `maxArgs` arguments, as the programs
// always have: white space separates, a comma ends an unquoted argument, a
// double quote opens a quoted one that runs to the next quote, NUL or white
// space other than a blank.  Each end character is overwritten with NUL.
// Stores pointers into `line` at args[0..] and returns how many.
int SplitCommandLine(char* line, char** args, int maxArgs = kMaxCommandArgs);

// The process arguments rebuilt as one command line: each of argv[1..] in
// turn, separated by blanks; one that is empty or holds white space is put
// between double quotes.
std::string RebuildCommandLine(int argc, const char* const* argv);

// What a job receives: slot 0 the program's own path, then the pieces of the
// rebuilt command line.  `args` points into `line`, which holds both: keep
// the object alive while the job runs.  It moves (the buffer goes along) but
// does not copy, since a copy's pointers would lead into the original.
struct CommandArgs {
  CommandArgs() = default;
  CommandArgs(CommandArgs&&) = default;
  CommandArgs& operator=(CommandArgs&&) = default;
  CommandArgs(const CommandArgs&) = delete;
  CommandArgs& operator=(const CommandArgs&) = delete;

  std::vector<char> line;   // the program's path and the command line, each NUL-ended
  std::vector<char*> args;  // count() entries and a null
  int count() const { return static_cast<int>(args.size()) - 1; }
  char** argv() { return args.data(); }
};
CommandArgs BuildCommandArgs(const std::string& programPath, int argc, const char* const* argv);

// The process entry of every program on the frame: register the profile,
// split the arguments, take the named mutex and the run marker, show the
// form (in `window` where it gives one, else headless), run its one job and
// close.  Always returns 0: calling programs read the error file.
int RunProgram(int argc, char** argv, const ProgramProfile& profile,
               platform::FrontEndFactory window = nullptr);
