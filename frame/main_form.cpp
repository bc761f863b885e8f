/*
 * Runs one job inside the form's event loop. FormCreate shows the window and posts WMUser, which
 * runs the profile's job, shows the end state and applies the close rule. The end button first
 * asks for an abort and closes on a later press. Output changes refresh the attached front end
 * through a listener that finds the form through frmMain.
 */
#include "frame/main_form.h"

#include "frame/job_host.h"
#include "frame/output.h"
#include "frame/settings.h"
#include "frame/timing.h"
#include "platform/clock.h"
#include "platform/locale.h"

TfrmMain* frmMain = nullptr;

namespace {

void OutputChanged() {
  if (frmMain && frmMain->frontEnd()) frmMain->frontEnd()->Refresh();
}

}  // namespace

TfrmMain::TfrmMain(const ProgramProfile& profile, int argc, char** argv)
    : profile_(profile), argc_(argc), argv_(argv) {
  frmMain = this;
  SetWindowCaption(profile.caption);
}

TfrmMain::~TfrmMain() {
  // Only the registered form unhooks the listener, so destroying some other form leaves the
  // current one's listener in place.
  if (frmMain == this) {
    SetOutputListener(nullptr);
    frmMain = nullptr;
  }
}

void TfrmMain::Attach(platform::FrontEnd* frontEnd) {
  frontEnd_ = frontEnd;
  SetOutputListener(frontEnd ? OutputChanged : nullptr);
}

void TfrmMain::FormCreate() {
  if (frontEnd_) frontEnd_->Show();
  // The user's decimal separator is TEXTDECS's default; a value from the
  // settings replaces it later.
  if (SettingEntry* row = ProgramSetting("TEXTDECS")) {
    // Only the first character is overwritten, and only while no settings value has set the row.
    if (!row->set && row->text && row->text[0]) row->text[0] = UserDecimalSeparator();
  }
  jobEnded = 0;
  if (frontEnd_) {
    // Posting rather than calling lets FormCreate return, so the window shows before the job runs.
    frontEnd_->Post([this] { WMUser(); });
  }
}

void TfrmMain::RunJobSwallowingExceptions() {
  // The job may end early by an exception (the silent abort among them):
  // the result reached so far decides what follows.
  try {
    if (profile_.runJob) profile_.runJob(argc_, argv_);
  } catch (...) {
  }
}

void TfrmMain::ShowScrollBarIfLong() {
  if (MemoLines().size() > 4 && frontEnd_) frontEnd_->ShowMemoScrollBar();
}

void TfrmMain::SetClientHeight(int height) {
  if (frontEnd_) frontEnd_->SetClientHeight(height);
}

bool TfrmMain::ErrorExit() const {
  const SettingEntry* row = ProgramSetting("ERREXIT");
  return !row || row->value != 0;
}

void TfrmMain::WMUser() {
  RunJobSwallowingExceptions();
  jobEnded = 1;
  ShowScrollBarIfLong();
  // A usage-only run ends here: the window stays open and no close rule applies.
  if (JobStatus == (profile_.usageResult != 0 ? profile_.usageResult : kUsageShown)) {
    if (!profile_.usageKeepsSize) SetClientHeight(kUsageClientHeight);
    return;
  }
  if (profile_.showEndState) {
    profile_.showEndState(JobStatus == 0);
  } else if (JobStatus != 0) {
    // Counted down without handling input, as the bar shows the failure.
    for (int position = BarPosition(); position > 0;) {
      platform::SleepMs(10);
      SetBarPosition(--position);
      if (frontEnd_) frontEnd_->RepaintNow();
    }
  } else {
    SetBarPosition(100);
    SetBarSmooth(true);
    if (frontEnd_) frontEnd_->RepaintNow();
  }
  WaitMs(1000);
  // A failed job closes the window only when ERREXIT is missing or nonzero, so ERREXIT 0 keeps the
  // window open for the operator.
  if (JobStatus == 0 || ErrorExit()) Close();
}

void TfrmMain::btnEndClick() {
  if (jobEnded == 0) {
    if (profile_.requestAbort)
      profile_.requestAbort();
    else
      RequestAbort();
    jobEnded = 1;
  } else {
    Close();
  }
}

void TfrmMain::Close() {
  closed_ = true;
  if (frontEnd_) frontEnd_->Close();
}

const std::vector<std::string>& TfrmMain::Lines() const { return MemoLines(); }
uint64_t TfrmMain::DroppedLines() const { return MemoDroppedLines(); }
bool TfrmMain::LastLineComplete() const { return MemoLastLineComplete(); }
int TfrmMain::Bar() const { return BarPosition(); }
bool TfrmMain::BarSmooth() const { return ::BarSmooth(); }
const std::string& TfrmMain::Caption() const { return WindowCaption(); }

void TfrmMain::PaintStrip(int width, int height, std::vector<platform::PaintRect>& rects) const {
  if (profile_.paintStrip) profile_.paintStrip(width, height, rects);
}
