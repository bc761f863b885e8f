// Front ends of the form: control layout and anchoring, the view they show, window and terminal.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Which edges of the client area a control keeps its distance to.
enum Anchor : unsigned { kAnchorLeft = 1, kAnchorTop = 2, kAnchorRight = 4, kAnchorBottom = 8 };
constexpr unsigned kAnchorAll = kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom;

struct ControlPlace {
  int left, top, width, height;
  unsigned anchors;
};

// A form's design: client size and its three controls (memo, bar or paint
// box, end button), in pixels.
struct FormLayout {
  int clientWidth, clientHeight;
  bool fixedBorder;  // not resizable by the user
  int minWidth, minHeight;
  ControlPlace memo, bar, button;
};

// Where a control goes when the client area is width x height instead of its
// design size.  Anchored to both sides it stretches; to neither it keeps its
// relative position (centred controls stay centred).
inline ControlPlace PlaceControl(const ControlPlace& c, const FormLayout& f, int width, int height) {
  ControlPlace p = c;
  int dw = width - f.clientWidth, dh = height - f.clientHeight;
  bool l = c.anchors & kAnchorLeft, r = c.anchors & kAnchorRight;
  bool t = c.anchors & kAnchorTop, b = c.anchors & kAnchorBottom;
  if (l && r) p.width = c.width + dw;
  else if (r) p.left = c.left + dw;
  else if (!l) p.left = c.left + dw / 2;
  if (t && b) p.height = c.height + dh;
  else if (b) p.top = c.top + dh;
  else if (!t) p.top = c.top + dh / 2;
  if (p.width < 0) p.width = 0;
  if (p.height < 0) p.height = 0;
  return p;
}

// One rectangle of a painted strip: right and bottom edges excluded, colours
// 0xRRGGBB.
struct PaintRect {
  int left, top, right, bottom;
  uint32_t outline, fill;
};

struct FormDescription {
  std::string appTitle;       // code page 1250
  std::string buttonCaption;  // code page 1250, '&' marks the shortcut letter
  bool paintBox = false;      // a painted strip instead of the progress bar
  FormLayout layout{};
};

// What the form shows and what it is told; implemented by the form logic.
// Texts are code page 1250.
class FormView {
 public:
  virtual const std::vector<std::string>& Lines() const = 0;  // memo, oldest first
  virtual uint64_t DroppedLines() const = 0;                   // removed from the top so far
  virtual bool LastLineComplete() const = 0;
  virtual int Bar() const = 0;  // 0..100
  virtual bool BarSmooth() const = 0;
  virtual const std::string& Caption() const = 0;
  virtual void PaintStrip(int width, int height, std::vector<PaintRect>& rects) const = 0;
  virtual void ButtonPressed() = 0;   // the end button, Enter, Esc, a signal
  virtual void CloseRequested() = 0;  // the window closed from outside

 protected:
  ~FormView() = default;
};

// A window or the terminal showing one form.  Everything runs in the thread
// that calls Run.
class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  virtual void Show() = 0;                              // on screen at once
  virtual void Post(std::function<void()> message) = 0; // runs from the loop
  virtual void Run() = 0;                               // the loop, until Close
  virtual void ProcessPending() = 0;                    // handle waiting events once
  // Blocks until events arrive and handles them, or until ms have passed;
  // 0 is ProcessPending.  May return before ms with nothing handled.
  virtual void WaitEvents(unsigned ms) = 0;
  virtual void Close() = 0;                             // ends Run once control is back in it
  virtual void Refresh() = 0;                           // the view changed
  virtual void RepaintNow() = 0;                        // draw without handling input
  virtual void SetClientHeight(int height) = 0;
  virtual void ShowMemoScrollBar() = 0;
  virtual void Finish() = 0;                            // the program ends
};

// `pressFd` is a descriptor on which each byte that arrives is a press of the
// end button (the signals); -1 for none.
using FrontEndFactory = std::unique_ptr<FrontEnd> (*)(const FormDescription&, FormView&, int pressFd);

// The terminal: memo lines on standard output, presses from standard input.
std::unique_ptr<FrontEnd> CreateHeadlessFrontEnd(const FormDescription& form, FormView& view, int pressFd);

// The window (library platform_fltk, where FLTK is found): null when
// $DISPLAY is unset or the X server does not answer.
std::unique_ptr<FrontEnd> CreateWindowFrontEnd(const FormDescription& form, FormView& view, int pressFd);

}  // namespace platform
