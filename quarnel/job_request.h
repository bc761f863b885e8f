// The request record that opens every transfer: its fields and the job's copy.
#pragma once

// The 40-character request record that opens every transfer, sent as the
// text of one frame.
constexpr int JobRequestLength = 40;

// Field positions and widths.
constexpr int RequestKindAt = 0;      // 'S'
constexpr int RequestMasterAt = 1;    // 2 characters
constexpr int RequestSlaveAt = 3;     // 2 characters
constexpr int RequestJobAt = 5;       // job letter, case kept
constexpr int RequestModeAt = 6;      // '0' read, '1' write, '2' zero
constexpr int RequestFromAt = 7;      // od, 13 digits right-aligned
constexpr int RequestToAt = 20;       // do, 13 digits
constexpr int RequestRangeWidth = 13;
constexpr int RequestSkipZeroAt = 33; // '1' or '0'
constexpr int RequestCodeAt = 34;     // the fixed code, 6 digits

// Sent unchanged in every request of the job and of the identification.
constexpr char JobRequestCode[] = "583017";

extern char JobRequest[JobRequestLength + 1];

// Back to 'S', 33 '0' characters and the code.
void ResetJobRequest();
