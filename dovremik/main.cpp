#include "dovremik/job_driver.h"
#include "dovremik/settings_table.h"
#include "frame/program_profile.h"
#include "frame/startup.h"

int main(int argc, char** argv) {
  ProgramProfile profile{};
  profile.name = "dovremik";
  profile.caption = "dovremik 4.14F";
  profile.appTitle = "DovremikW";
  profile.buttonCaption = "U&končiť";
  profile.markerText = "RUN";
  profile.layout = kDovremikLayout;
  profile.settings = Settings;
  profile.runJob = RunJob;
#ifdef HAVE_FLTK
  profile.window = platform::CreateWindowFrontEnd;
#endif
  return RunProgram(argc, argv, profile);
}
