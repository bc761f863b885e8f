// Reports of a failed job: the terminal line, the error file and the table library's reporters.
#pragma once
#include <cstdint>
#include <string>

struct db4context;
struct db4reporters;

// The record of the table, and its item number, that the job is processing;
// 0 when none.  A failure report names them.
extern int32_t CurrentRecordNumber;
extern int32_t CurrentItemNumber;

// Ends the running job after a severe library error.  Carries nothing: the
// failure has been reported already.  Only the job host catches it.
struct SilentAbort {};

// Reports a failed job through the running program's report (its profile's
// report hook, else ReportResultDefault); nothing when no program is running.
void ReportJobError(int code, const char* text);

// The report of a program without one of its own: one line in the terminal
// (when DISPMODE bit 0 is set, else a minus mark) and the error file named
// by ERRFILE, in code page 852 unless CODEPAGE is 1250 (the sign ignored).
// The record and item numbers are added when either is not 0.
void ReportResultDefault(int code, const char* text);

// The table library's reporters for a program on the frame: an error is
// the running program's report; a severe one is reported, then ends the job
// through the running program's abort and SilentAbort.  SetRunningProgram
// installs them as the library's default.
extern const db4reporters FrameReporters;

// When the context holds a negative code: the running program's abort (its
// profile's abortJob, else AbortJob).
void AbortOnLibraryError(db4context* context);

// Replaces the error file `name` with `report`, converted to the OEM code
// page first when `toOem`.  An empty or null name, or a file that cannot be
// created or is no regular file (a FIFO, a device), writes nothing and says
// nothing: the terminal line stands.
void WriteErrorFile(const char* name, std::string report, bool toOem);

// The error file's report: head, text and tail in at most 255 bytes (the
// report buffer without its NUL).  Only the text gives way: the code and
// number lines are what a calling program reads.
std::string FitReport(const std::string& head, const char* text, const std::string& tail);
