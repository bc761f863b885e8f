// The second program's banner, usage text and settings listing.
#pragma once

// The program's name, version and notice on a line of its own.
void WriteBanner();

// The banner, then the settings listing for a single "?" or "/?" argument,
// else the usage text.  JobStatus = -1; returns -1.
int ShowUsage(int argc, const char* firstArgument);

// The usage text as it is shown (after the banner).
extern const char UsageText[];
