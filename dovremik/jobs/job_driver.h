// The first program's job entry point.
#pragma once

// The whole job of the program, called once per run by the form with the
// argument count (slot 0, the program, counted) and the arguments.  Returns
// JobStatus (kUsageShown after the usage text).
int RunJob(int argc, char** argv);
