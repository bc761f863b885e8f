// Resetting the second program's state between runs.
#pragma once

// Every global of the program back to how it starts, as before a fresh run:
// settings, register, request, link, keys, records, progress, and the
// frame's job status and record number.  Closes the port; leaves the table
// context alone.
void ResetJobState();
