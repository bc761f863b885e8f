// Result texts of the second program, and the choice of a job's one result.
#pragma once
#include <cstdint>

// Texts of the job's results: the register's error numbers 0..16, the link
// results 128..136 and the setup results 200..204; 255 is the general error.
extern const char* const DeviceErrorTexts[17];
extern const char* const LinkErrorTexts[9];
extern const char* const SetupErrorTexts[5];
extern const char GeneralErrorText[];

constexpr int GeneralError = 255;

struct JobOutcome {
  int code;
  const char* text;
};

// The job's one result from what the transfer left: the result so far (0,
// a setup code, 255), the link's error bits, the last answer and, when the
// error-frame bit is set, the register's error number.
JobOutcome DecideResult(int result, int errors, uint8_t lastAnswer, int deviceError);
