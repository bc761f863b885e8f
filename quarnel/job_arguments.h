#pragma once

// The job's record range from the od and do arguments, 0 when not given.
extern int FromRecord;
extern int ToRecord;

// The fifth argument (the table path), null when absent.  Points into the
// argument vector.
extern const char* JobTablePath;

// Takes the arguments after the program by position into JobRequest,
// FromRecord, ToRecord and JobTablePath.  A /KEY=value argument is a setting
// and takes no position.  Returns 0.
int ParseJobArguments(int argc, char** argv);
