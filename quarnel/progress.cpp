/*
 * Drives the progress display: each step turns the spinner mark, moves the brightness wave one
 * notch and asks the main form's front end to repaint at once. The paint routine turns the shared
 * strip state into one rectangle per drawn block. Every step reports whether the link's abort bit
 * is set, so a loop can stop.
 */
#include "quarnel/progress.h"

#include "frame/main_form.h"
#include "frame/output.h"
#include "quarnel/link_state.h"

namespace {

constexpr char FirstSpinnerMark = '/';

constexpr int Brightest = 240;
constexpr int Darkest = 64;
constexpr int ShownFrom = 160;  // dimmer blocks of the wave are not drawn
constexpr int Outline = 128;

bool NotAborted() { return (LinkState.Errors & LinkAbort) == 0; }

// The wave turns at its ends.
int Turn(int brightness, int step) {
  // Example: brightness 240 turns the step to -16, so the next value is 224; 64 turns it back to
  // +16.
  if (brightness >= Brightest) return -16;
  if (brightness <= Darkest) return 16;
  return step;
}

uint32_t Colour(int intensity, bool red) {
  const uint32_t v = static_cast<uint32_t>(intensity) & 0xFF;
  return red ? v << 16 : v << 8;
}

}  // namespace

ProgressStripState ProgressStrip;
char SpinnerMark = FirstSpinnerMark;

bool StepSpinner() {
  const char text[3] = {SpinnerMark, '\b', 0};
  WriteOutput(text);
  switch (SpinnerMark) {
    case '/': SpinnerMark = '-'; break;
    case '-': SpinnerMark = '\\'; break;
    case '\\': SpinnerMark = '|'; break;
    default: SpinnerMark = '/'; break;
  }
  PaintProgress(StripStep);
  return NotAborted();
}

bool PaintProgress(int mode) {
  ProgressStripState& s = ProgressStrip;
  if (mode == StripStep) {
    s.Step = Turn(s.Brightness, s.Step);
    s.Brightness += s.Step;
    s.BlockCount += 1;
  } else if (mode != StripSuccess && mode != StripFailure) {
    // Any other mode, such as StripRepaint, repaints with the last stored mode.
    mode = s.LastMode;
  }
  s.LastMode = mode;
  if (frmMain && frmMain->frontEnd()) frmMain->frontEnd()->RepaintNow();
  return NotAborted();
}

void StripRects(const ProgressStripState& s, int width, int height, std::vector<platform::PaintRect>& rects) {
  const int mode = s.LastMode;
  if (mode != StripStep && mode != StripSuccess && mode != StripFailure) return;
  const bool end = mode != StripStep;
  const bool red = mode == StripFailure;
  int e = s.Brightness;
  int d = -s.Step;
  int blocks = 0;
  // In step mode only as many blocks as steps so far are drawn; an end mode fills the width. Each
  // block continues the wave backwards from the current brightness.
  for (int x = 0; x < width && (end || blocks < s.BlockCount); x += StripBlockPitch, ++blocks) {
    if (end || e >= ShownFrom)
      rects.push_back({x + 2, 2, x + 14, height - 3, Colour(Outline, red), Colour(e, red)});
    d = Turn(e, d);
    e += d;
  }
}

void PaintStripNow(int width, int height, std::vector<platform::PaintRect>& rects) {
  StripRects(ProgressStrip, width, height, rects);
}

void ResetProgressStrip() {
  ProgressStrip = ProgressStripState{};
  SpinnerMark = FirstSpinnerMark;
}

void ShowStripEndState(bool success) { PaintProgress(success ? StripSuccess : StripFailure); }
