// The first program's sign of life during a job: a turning mark or a percentage.
#pragma once

// The sign that a job is alive: a turning mark in the terminal, or with
// DISPMODE bit 1 and a known total the percentage of JobParams' progress
// (also in the caption).  At most one output per 100 ms; true while
// JobStatus is 0.
bool StepSpinner();

// Back to how the program starts: the first mark, no percentage shown.
void ResetSpinner();
