// The main form's logic (TfrmMain) and the running program's form.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frame/program_profile.h"
#include "platform/front_end.h"

// The main form's logic: runs the job from the posted user message, shows
// its end state, closes by the close rule and answers the end button.  What
// it shows is the output model (frame/output.h); a front end draws it.
class TfrmMain final : public platform::FormView {
 public:
  TfrmMain(const ProgramProfile& profile, int argc, char** argv);
  ~TfrmMain();
  TfrmMain(const TfrmMain&) = delete;
  TfrmMain& operator=(const TfrmMain&) = delete;

  // The front end that shows the form; null detaches it.
  void Attach(platform::FrontEnd* frontEnd);

  // Shown at once; the decimal separator into TEXTDECS; the user message
  // posted, so the job starts from the loop.
  void FormCreate();
  // The job and its end: the end state (the bar's, or the program's own),
  // about a second, the close rule; after the usage text the window stays.
  void WMUser();
  // First press while the job runs asks for the abort, a later one closes.
  void btnEndClick();
  // Ends the loop once control is back in it.
  void Close();

  bool closed() const { return closed_; }
  platform::FrontEnd* frontEnd() const { return frontEnd_; }

  // 0 until the job has returned or an abort was asked for.
  int jobEnded = 0;

  // platform::FormView
  const std::vector<std::string>& Lines() const override;
  uint64_t DroppedLines() const override;
  bool LastLineComplete() const override;
  int Bar() const override;
  bool BarSmooth() const override;
  const std::string& Caption() const override;
  void PaintStrip(int width, int height, std::vector<platform::PaintRect>& rects) const override;
  void ButtonPressed() override { btnEndClick(); }
  void CloseRequested() override { Close(); }

 private:
  void RunJobSwallowingExceptions();
  void ShowScrollBarIfLong();
  void SetClientHeight(int height);
  bool ErrorExit() const;  // ERREXIT is not 0

  const ProgramProfile& profile_;
  int argc_;
  char** argv_;
  platform::FrontEnd* frontEnd_ = nullptr;
  bool closed_ = false;
};

// The running program's form, while there is one.
extern TfrmMain* frmMain;

// The client height of the form when it shows the usage text.
constexpr int kUsageClientHeight = 550;
