#pragma once

// The whole job of the program, called once per run by the form with the
// argument count (slot 0, the program, counted) and the arguments.  Returns
// JobStatus (230 after the usage text).
int RunJob(int argc, char** argv);

// The positional arguments into JobParams and TableArgument; /KEY=value
// settings take their positions but are never the table argument.
// Always 0.
int ParseJobArguments(int argc, char** argv);

// Banner, usage text, job list and the built-in settings.
void ShowUsage();

// Table library context, then the port of the register line: 0, 211, 233,
// 234 or 235.
int OpenRegisterPort();

// The job letter and mode against the job table: 0, 205 or 211; sets
// JobCommand.
int ValidateJob();

// Price decimals, VAT rates and the record count of indexed sales reads;
// returns JobStatus.
int PrepareJobSettings(char letter);
