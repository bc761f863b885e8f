// Reading the job's positional arguments and its record range.
#pragma once

// The job's record range from the od and do arguments, 0 when not given.
extern int FromRecord;
extern int ToRecord;

// Takes the arguments after the program by position into JobRequest,
// FromRecord, ToRecord and TableArgument
// (job_table_open.h).  A /KEY=value argument is a setting
// and takes no position.  Returns 0.
int ParseJobArguments(int argc, char** argv);
