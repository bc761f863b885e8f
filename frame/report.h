#pragma once
#include <cstdint>

struct db4context;

// The record of the table, and its item number, that the job is processing;
// 0 when none.  A failure report names them.
extern int32_t CurrentRecordNumber;
extern int32_t CurrentItemNumber;

// Ends the running job after a severe library error.  Carries nothing: the
// failure has been reported already.  Only the job host catches it.
struct SilentAbort {};

// Reports a failed job: one line in the terminal and the error file named by
// ERRFILE (code page 852 unless |CODEPAGE| is 1250).
void ReportJobError(int code, const char* text);

// When the context holds a negative code: the job takes it and its tables
// are closed.
void AbortOnLibraryError(db4context* context);
