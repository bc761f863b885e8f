// The second program's job entry point.
#pragma once

// The whole job of the program, called once per run by the form with the
// argument count (slot 0, the program, counted) and the arguments.  Returns
// the job's result, also left in JobStatus: -1 after the usage text, 0
// success, the register's error number, 128..136 link results, 200..204
// setup results, 255 the general error.  A library error ends it by the
// silent abort instead (JobStatus then holds the library's code).
int RunJob(int argc, char** argv);
