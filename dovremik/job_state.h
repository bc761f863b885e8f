// Resetting the first program's state between runs.
#pragma once

// Every global of the program back to how it starts, as before a fresh run:
// settings, register, job, link, tables, journal, and the frame's job status
// and record numbers.  Closes the port; leaves the table context alone.
void ResetJobState();
