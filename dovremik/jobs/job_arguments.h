#pragma once

// The positional arguments into JobParams and TableArgument; /KEY=value
// settings take their positions but are never the table argument.
// Always 0.
int ParseJobArguments(int argc, char** argv);

// The program's name, version and build line.
void WriteBanner();

// Banner, usage text, job list and the built-in settings.
void ShowUsage();
