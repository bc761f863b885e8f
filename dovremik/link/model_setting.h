// Storing the detected register model in the settings file.
#pragma once

// Remembers the model code in the settings file's [Setup] section, under
// the key that #TYP's text names, in the file the loader read (the current
// directory's, else the one beside the program).  A missing or read-only
// file keeps what it holds: the job does not need the entry.
void StoreModelType(int code);
