// Reading the job's positional arguments.
#pragma once

// The positional arguments into JobParams and TableArgument; /KEY=value
// settings take their positions but are never the table argument.
// Always 0.
int ParseJobArguments(int argc, char** argv);
