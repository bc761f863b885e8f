/*
 * Runs one job from the command line. It parses the arguments, loads the settings for the register
 * and opens the port. It then identifies the register, validates the job, fetches the register
 * settings the job needs, checks the record range and dispatches to the sale, journal, read, write
 * or zero job. JobStatus carries the result through the steps, and the run stops at the first
 * failing step. RunJob reports the final code once at the end.
 */
#include "dovremik/jobs/job_driver.h"

#include "dovremik/job_params.h"
#include "dovremik/jobs/job_arguments.h"
#include "dovremik/jobs/job_settings.h"
#include "dovremik/jobs/read_write_jobs.h"
#include "dovremik/jobs/sale_job.h"
#include "dovremik/jobs/usage.h"
#include "dovremik/journal/journal_job.h"
#include "dovremik/link/identification.h"
#include "dovremik/link/model_setting.h"
#include "dovremik/link/packet.h"
#include "dovremik/link/port_line.h"
#include "dovremik/settings.h"
#include "dovremik/tables/job_table.h"
#include "dovremik/tables/job_table_open.h"
#include "dovremik/tables/result_texts.h"
#include "frame/exe_dir.h"
#include "frame/job_host.h"
#include "frame/output.h"
#include "frame/report.h"

namespace {

// CREATE wins over the mode; in write mode, job F gets its own verb apart from other updates.
const char* JobVerb() {
  if (Setting("CREATE").value != 0) return "Vytvorenie";
  if (JobParams.JobMode == '0') return "Čítanie";
  if (JobParams.JobMode == '2') return "Nulovanie";
  if (JobParams.JobLetter == 'F') return "Predaj";
  return "Aktualizácia";
}

// The record range of the job; false with 212 for a range that is none.
bool CheckRange(const JobEntry& row) {
  // A start that is not given means the first record.
  if (JobParams.FromRecord == 0) JobParams.FromRecord = 1;
  // Reads and zeroing without CREATE clamp the end to the row's Count: with Count 200, a ToRecord
  // of 0 or 500 becomes 200. Write mode keeps 0 as "to the end".
  if (JobParams.JobMode != '1' && Setting("CREATE").value == 0) {
    if (JobParams.ToRecord == 0 || JobParams.ToRecord > row.Count) JobParams.ToRecord = row.Count;
  }
  if (JobParams.FromRecord < 0 || (JobParams.ToRecord != 0 && JobParams.ToRecord < JobParams.FromRecord)) {
    JobStatus = 212;
    return false;
  }
  // From 1 to 10 gives 10; in write mode with ToRecord left 0 and FromRecord 1, this gives 0.
  JobParams.RecordCount = JobParams.ToRecord - JobParams.FromRecord + 1;
  PrintOutput("%c\b", JobParams.JobLetter);
  return true;
}

void Dispatch(char letter) {
  // Jobs F and 'a' ignore the mode. Other letters are routed by it, and any mode other than '0' or
  // '1' goes to zeroing.
  if (letter == 'F') {
    SaleJob(letter);
  } else if (letter == 'a') {
    RunJournalJob(TableArgument);
  } else if (JobParams.JobMode == '0') {
    ReadJob(letter);
  } else if (JobParams.JobMode == '1') {
    WriteJob(letter);
  } else {
    ZeroJob(letter);
  }
}

// From the connection on: identification, validation and the job itself.
void RunConnectedJob() {
  PrintOutput("\n.Pripájam pokladnicu #%.2s: i\b", JobParams.RegisterNumber);
  // The model code comes from the #TYP setting before the register is identified.
  SetCurrentModelCode(static_cast<uint8_t>(Setting("#TYP").value));
  if (!QueryRegisterInfo()) return;

  PrintOutput("%s, %uPLU, [model %u]", RegisterInfo.RegisterName, unsigned{RegisterInfo.PluCount},
              unsigned{CurrentModelCode()});
  StoreModelType(CurrentModelCode());
  // ValidateJob also sets JobCommand; a nonzero result becomes the job's status.
  if ((JobStatus = ValidateJob()) != 0) return;

  const char letter = JobParams.JobLetter;
  // FindJob finds the row here because ValidateJob has just accepted the same letter.
  const JobEntry* row = FindJob(letter);
  PrintOutput("\n.%s %s [%.2s] ...  - \b\b", JobVerb(), row->Description, JobParams.RegisterNumber);

  // With CREATE set, the register's decimals and tax rates are not fetched.
  if (Setting("CREATE").value == 0 && PrepareJobSettings(letter) != 0) return;
  if (!CheckRange(*row)) return;
  Dispatch(letter);
}

}  // namespace

int RunJob(int argc, char** argv) {
  // Fewer than two arguments after the program name shows only the usage text.
  if (argc < 3) {
    ShowUsage();
    JobStatus = kUsageShown;
    return JobStatus;
  }
  ExeIniPath = GetExeDirectory() + "dovremik.ini";
  ResetJobRows();
  JobStatus = ParseJobArguments(argc, argv);

  // RegisterNumber has no terminator, so a terminated two-character copy is made for LoadSettings.
  const char registerNumber[3] = {JobParams.RegisterNumber[0], JobParams.RegisterNumber[1], 0};
  JobStatus = LoadSettings(registerNumber, argc, argv);
  if (JobStatus == 0) {
    SetPingRegister(JobParams.RegisterNumber);
    // Bits 0 and 1 of DISPMODE are forced on; bit 1 lets EndJobCommand print its mark in the
    // percentage form.
    Setting("DISPMODE").value |= 3;
    WriteBanner();
    JobStatus = OpenRegisterPort();
    if (JobStatus == 0) {
      RunConnectedJob();
      // CloseJob runs after the connected job whatever its outcome, once the port was opened.
      CloseJob();
    }
  }

  // A nonzero status is reported with its text from the result table; success prints OK.
  if (JobStatus != 0)
    ReportResultDefault(JobStatus, FindResultText(JobStatus));
  else
    WriteOutput("\bOK.\n");
  return JobStatus;
}
