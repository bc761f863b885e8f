// The second program's progress display: the turning mark and the painted strip of blocks.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/front_end.h"

// The strip of blocks that shows a job is alive: a green wave that moves one
// step per record, and at the end every block in green (success) or red.
// Its state is plain data; the front end paints what StripRects gives.

// Modes of PaintProgress.
constexpr int StripStep = 0;
constexpr int StripSuccess = 1;
constexpr int StripFailure = -1;
constexpr int StripRepaint = 2;  // any other value: the last mode again

struct ProgressStripState {
  int Brightness = 128;  // 64 to 240
  int Step = 16;         // +16 or -16
  int BlockCount = 0;    // animation steps so far
  int LastMode = 0;
};

extern ProgressStripState ProgressStrip;
extern char SpinnerMark;  // '/', '-', '\', '|'

constexpr int StripBlockPitch = 16;

// One progress step: the turning mark into the memo, one animation step.
// False once the operator asked for the abort.
bool StepSpinner();
// Takes the mode's step and repaints the strip; false after the abort.
bool PaintProgress(int mode);

// The strip in its last mode at width x height: background not included
// (the button face), one rectangle per block drawn.
void StripRects(const ProgressStripState& state, int width, int height, std::vector<platform::PaintRect>& rects);
// The same for the program's strip; the form's paint routine.
void PaintStripNow(int width, int height, std::vector<platform::PaintRect>& rects);

// Back to the start: no blocks, mode 0, mark '/'.
void ResetProgressStrip();

// The end state of a job that ran: every block green, or red.
void ShowStripEndState(bool success);
