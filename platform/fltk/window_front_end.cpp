// The form as an FLTK window.  FLTK and X11 headers stay in this file: X11
// defines macros (None, Bool, ...) that break other code.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Widget.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/codepage.h"
#include "platform/front_end.h"
#include "platform/message_pump.h"
#include "platform/wake_signal.h"

namespace platform {

namespace {

constexpr Fl_Fontsize kFormFont = 11;

// Set by Xlib's handlers when the connection to the X server broke (the
// server ended, or the window's client was killed).  Only the window's
// thread calls Xlib.
bool displayLost = false;

int OnXIoError(Display* display) {
  if (!displayLost) std::fprintf(stderr, "X connection to %s lost\n", DisplayString(display));
  displayLost = true;
  return 0;  // Xlib goes on to the exit handler
}

// Returning, instead of Xlib's exit, leaves a dead connection that the
// front end no longer uses: the job goes on without the window.
void OnXIoErrorExit(Display*, void*) { displayLost = true; }

// A window destroyed or changed from outside makes a later request on it
// fail: no reason to end the job.
int OnXError(Display* display, XErrorEvent* e) {
  char text[80] = "";
  XGetErrorText(display, e->error_code, text, sizeof text);
  std::fprintf(stderr, "X error ignored: %s (request %d.%d)\n", text, e->request_code, e->minor_code);
  return 0;
}

// poll's time-out is an int; a longer wait is made of several.
constexpr unsigned kLongestPollMs = 1u << 30;

// Windows-style progress bar: blocks, or one smooth fill.
class Bar final : public Fl_Widget {
 public:
  Bar(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) { box(FL_THIN_DOWN_BOX); }
  void Set(int position, bool smooth) {
    if (position == position_ && smooth == smooth_) return;
    position_ = position;
    smooth_ = smooth;
    redraw();
  }

 private:
  void draw() override {
    draw_box();
    const int ix = x() + 2, iy = y() + 2, iw = w() - 4, ih = h() - 4;
    if (iw <= 0 || ih <= 0) return;
    const int filled = iw * position_ / 100;
    fl_color(FL_SELECTION_COLOR);
    if (smooth_) {
      fl_rectf(ix, iy, filled, ih);
      return;
    }
    const int block = ih * 2 / 3 > 2 ? ih * 2 / 3 : 2;
    for (int bx = 0; bx < filled; bx += block + 2) fl_rectf(ix + bx, iy, block < filled - bx ? block : filled - bx, ih);
  }

  int position_ = 0;
  bool smooth_ = false;
};

// The painted strip: whatever the form's paint routine gives at this size.
class Strip final : public Fl_Widget {
 public:
  Strip(int x, int y, int w, int h, FormView& view) : Fl_Widget(x, y, w, h), view_(view) {}

 private:
  void draw() override {
    fl_push_clip(x(), y(), w(), h());
    fl_color(FL_BACKGROUND_COLOR);
    fl_rectf(x(), y(), w(), h());
    std::vector<PaintRect> rects;
    view_.PaintStrip(w(), h(), rects);
    for (const auto& r : rects) {
      const int rw = r.right - r.left, rh = r.bottom - r.top;
      if (rw <= 0 || rh <= 0) continue;
      fl_color(static_cast<uchar>(r.fill >> 16), static_cast<uchar>(r.fill >> 8), static_cast<uchar>(r.fill));
      fl_rectf(x() + r.left, y() + r.top, rw, rh);
      fl_color(static_cast<uchar>(r.outline >> 16), static_cast<uchar>(r.outline >> 8),
               static_cast<uchar>(r.outline));
      fl_rect(x() + r.left, y() + r.top, rw, rh);
    }
    fl_pop_clip();
  }

  FormView& view_;
};

class Window;
class FormWindow;

// A window whose display was lost, never taken down.
FormWindow* abandonedWindow = nullptr;
Fl_Text_Buffer* abandonedBuffer = nullptr;

// Enter and Esc press the end button; closing from outside asks the form.
class FormWindow final : public Fl_Double_Window {
 public:
  FormWindow(int w, int h, Window& owner) : Fl_Double_Window(w, h), owner_(owner) {}
  int handle(int event) override;
  void resize(int x, int y, int w, int h) override;

 private:
  Window& owner_;
};

class Window final : public FrontEnd {
 public:
  Window(const FormDescription& form, FormView& view, int pressFd)
      : form_(form), view_(view), pressFd_(pressFd) {
    const FormLayout& f = form_.layout;
    window_ = std::make_unique<FormWindow>(f.clientWidth, f.clientHeight, *this);
    window_->labelsize(kFormFont);
    buffer_ = std::make_unique<Fl_Text_Buffer>();
    memo_ = new Fl_Text_Display(f.memo.left, f.memo.top, f.memo.width, f.memo.height);
    memo_->buffer(buffer_.get());
    memo_->textfont(FL_HELVETICA);
    memo_->textsize(kFormFont);
    memo_->scrollbar_width(0);  // no scroll bar until the memo grows long
    memo_->visible_focus(0);
    if (form_.paintBox)
      strip_ = new Strip(f.bar.left, f.bar.top, f.bar.width, f.bar.height, view_);
    else
      bar_ = new Bar(f.bar.left, f.bar.top, f.bar.width, f.bar.height);
    buttonLabel_ = Cp1250ToUtf8(form_.buttonCaption);
    button_ = new Fl_Button(f.button.left, f.button.top, f.button.width, f.button.height, buttonLabel_.c_str());
    button_->labelsize(kFormFont);
    button_->callback([](Fl_Widget*, void* self) { static_cast<Window*>(self)->view_.ButtonPressed(); }, this);
    window_->end();
    window_->resizable(memo_);
    window_->callback([](Fl_Widget*, void* self) { static_cast<Window*>(self)->OnWindowCallback(); }, this);
    if (f.fixedBorder)
      window_->size_range(f.clientWidth, f.clientHeight, f.clientWidth, f.clientHeight);
    else
      window_->size_range(f.minWidth > 0 ? f.minWidth : 100, f.minHeight > 0 ? f.minHeight : 60);
    appTitle_ = Cp1250ToUtf8(form_.appTitle);
    if (!appTitle_.empty()) window_->xclass(appTitle_.c_str());
    window_->position((Fl::w() - f.clientWidth) / 2, (Fl::h() - f.clientHeight) / 2);
    if (pressFd_ >= 0) Fl::add_fd(pressFd_, FL_READ, OnPressFd, this);
  }

  ~Window() override {
    if (pressFd_ >= 0) Fl::remove_fd(pressFd_);
    if (wakeFd_ >= 0) Fl::remove_fd(wakeFd_);
    Fl::remove_timeout(OnPosted, this);
    if (displayLost) {
      // Taking the window down would talk to a server that is gone: it stays
      // until the process ends, reachable for leak checks.
      abandonedWindow = window_.release();
      abandonedBuffer = buffer_.release();
      return;
    }
    memo_->buffer(nullptr);
  }

  void Show() override {
    if (displayLost) return;
    Refresh();
    window_->show();
    button_->take_focus();
    Fl::check();
    Fl::flush();
  }

  void Post(std::function<void()> message) override {
    posted_.push_back(std::move(message));
    if (!displayLost) Fl::add_timeout(0.0, OnPosted, this);  // ends FLTK's wait
  }

  // Posted messages run here, outside FLTK's wait: once the display is lost
  // nothing calls FLTK again, and nothing of FLTK's is left to return into.
  void Run() override {
    while (!closed_) {
      if (!posted_.empty()) {
        auto message = std::move(posted_.front());
        posted_.erase(posted_.begin());
        message();
        continue;
      }
      if (displayLost) {
        // Nobody can press the window any more: the end, as on a terminal
        // whose input has ended.
        PressForLostDisplay();
        Close();
        break;
      }
      Fl::wait(1.0);
      PressForLostDisplay();
    }
  }

  void ProcessPending() override {
    if (!displayLost) Fl::check();
    if (displayLost) WaitWithoutDisplay(0);
  }

  void WaitEvents(unsigned ms) override {
    if (!displayLost) {
      WatchInputWake();
      Fl::wait(ms / 1000.0);
      if (!displayLost) return;
      ms = 0;  // the press for the loss ends this wait
    }
    WaitWithoutDisplay(ms);
  }

  void Close() override { closed_ = true; }

  void Refresh() override {
    if (displayLost) return;
    std::string text;
    const auto& lines = view_.Lines();
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i) text += '\n';
      text += Cp1250ToUtf8(lines[i]);
    }
    if (text != shownText_) {
      shownText_ = text;
      buffer_->text(text.c_str());
      memo_->insert_position(buffer_->length());
      memo_->show_insert_position();
    }
    if (bar_) bar_->Set(view_.Bar(), view_.BarSmooth());
    std::string caption = Cp1250ToUtf8(view_.Caption());
    if (caption != shownCaption_) {
      shownCaption_ = caption;
      window_->copy_label(caption.c_str());
    }
  }

  void RepaintNow() override {
    if (displayLost) return;
    Refresh();
    if (strip_) strip_->redraw();
    Fl::flush();
  }

  void SetClientHeight(int height) override {
    if (displayLost) return;
    const FormLayout& f = form_.layout;
    if (f.fixedBorder) window_->size_range(window_->w(), height, window_->w(), height);
    window_->size(window_->w(), height);
    Fl::flush();
  }

  void ShowMemoScrollBar() override {
    if (displayLost) return;
    memo_->scrollbar_width(Fl::scrollbar_size());
    memo_->scrollbar_align(FL_ALIGN_RIGHT);
    memo_->redraw();
  }

  void Finish() override {
    if (displayLost) return;
    window_->hide();
    Fl::check();
  }

  // Places the controls by their anchors for a client area of w x h.
  void Layout(int w, int h) {
    const FormLayout& f = form_.layout;
    auto place = [&](Fl_Widget* widget, const ControlPlace& design) {
      if (!widget) return;
      ControlPlace p = PlaceControl(design, f, w, h);
      widget->resize(p.left, p.top, p.width, p.height);
    };
    place(memo_, f.memo);
    place(bar_ ? static_cast<Fl_Widget*>(bar_) : strip_, f.bar);
    place(button_, f.button);
  }

  void Press() { view_.ButtonPressed(); }

 private:
  void OnWindowCallback() {
    // FLTK calls the window's callback for Esc as well as for a close.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape)
      view_.ButtonPressed();
    else
      view_.CloseRequested();
  }

  static void OnPosted(void*) {}

  // A lost display presses the end button, once: the running job ends as
  // aborted, a window that stays open closes.
  void PressForLostDisplay() {
    if (!displayLost || pressedForLoss_) return;
    pressedForLoss_ = true;
    view_.ButtonPressed();
  }

  // Without the display the presses come from the signals alone, and the
  // input wake still ends a wait.
  void WaitWithoutDisplay(unsigned ms) {
    PressForLostDisplay();
    pollfd fds[2];
    nfds_t n = 0;
    const int wake = InputWake();
    if (pressFd_ >= 0) fds[n++] = {pressFd_, POLLIN, 0};
    if (wake >= 0) fds[n++] = {wake, POLLIN, 0};
    if (poll(fds, n, static_cast<int>(std::min(ms, kLongestPollMs))) <= 0) return;
    for (nfds_t i = 0; i < n; ++i) {
      if (!(fds[i].revents & POLLIN)) continue;
      if (fds[i].fd == pressFd_)
        OnPressFd(pressFd_, this);
      else
        ClearWake(wake);
    }
  }

  // The input wake ends a wait like an event does; it is followed here
  // whenever it changes (a port opened or closed).
  void WatchInputWake() {
    const int fd = InputWake();
    if (fd == wakeFd_) return;
    if (wakeFd_ >= 0) Fl::remove_fd(wakeFd_);
    wakeFd_ = fd;
    if (fd >= 0) Fl::add_fd(fd, FL_READ, OnWake, nullptr);
  }

  static void OnWake(int fd, void*) { ClearWake(fd); }

  static void OnPressFd(int fd, void* self) {
    char buf[64];
    ssize_t n = read(fd, buf, sizeof buf);
    for (ssize_t i = 0; i < n; ++i) static_cast<Window*>(self)->view_.ButtonPressed();
  }

  FormDescription form_;
  FormView& view_;
  int pressFd_;
  int wakeFd_ = -1;
  bool closed_ = false;
  bool pressedForLoss_ = false;
  std::unique_ptr<FormWindow> window_;
  std::unique_ptr<Fl_Text_Buffer> buffer_;
  Fl_Text_Display* memo_ = nullptr;  // children belong to the window
  Bar* bar_ = nullptr;
  Strip* strip_ = nullptr;
  Fl_Button* button_ = nullptr;
  std::string buttonLabel_, appTitle_, shownText_, shownCaption_;
  std::vector<std::function<void()>> posted_;
};

int FormWindow::handle(int event) {
  if (event == FL_SHORTCUT || event == FL_KEYBOARD) {
    const int key = Fl::event_key();
    if (key == FL_Escape || key == FL_Enter || key == FL_KP_Enter) {
      owner_.Press();
      return 1;
    }
  }
  return Fl_Double_Window::handle(event);
}

void FormWindow::resize(int x, int y, int w, int h) {
  // Own placement instead of FLTK's proportional one: the controls follow
  // their anchors.
  Fl_Double_Window::resize(x, y, w, h);
  owner_.Layout(w, h);
}

}  // namespace

std::unique_ptr<FrontEnd> CreateWindowFrontEnd(const FormDescription& form, FormView& view, int pressFd) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return nullptr;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return nullptr;
  fl_open_display(d);
  // Xlib's own handlers end the process: a lost display or a failed request
  // would leave the job without its end.
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnXIoError);
  XSetIOErrorExitHandler(d, OnXIoErrorExit, nullptr);
  return std::make_unique<Window>(form, view, pressFd);
}

}  // namespace platform

// The font and X libraries under the window keep caches until exit; a leak
// check of a program with a window (sanitizer builds) counts only its own.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libX11\nleak:libXft\n";
}
