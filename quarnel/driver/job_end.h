#pragma once

class TfrmMain;

// The form's end of the job: the strip's end state, about a second, and
// the close rule (a failure with ERREXIT 0 keeps the window open).  After
// the usage text the window stays open as it is.
void EndOfJob(TfrmMain& form);
