/*
 * Runs one register job from the command line. RunJob parses the arguments, loads settings, opens
 * the port, identifies the register, validates the job, prepares decimals, VAT rates and counts,
 * checks the record range, then dispatches to the job. The global JobStatus carries the result
 * through each step, and every step returns early once it is non-zero. JobParams is filled by
 * argument parsing and adjusted by the range check. At the end JobStatus is reported with its
 * text, or "OK." is printed.
 */
#include "dovremik/job_driver.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dbf/context4.h"
#include "dovremik/connection.h"
#include "dovremik/job_params.h"
#include "dovremik/job_table.h"
#include "dovremik/job_table_open.h"
#include "dovremik/journal_job.h"
#include "dovremik/packet.h"
#include "dovremik/read_write_jobs.h"
#include "dovremik/model_setting.h"
#include "dovremik/register_info.h"
#include "dovremik/result_report.h"
#include "dovremik/result_texts.h"
#include "dovremik/sale_job.h"
#include "dovremik/settings_table.h"
#include "frame/exe_dir.h"
#include "frame/job_host.h"
#include "frame/numbers.h"
#include "frame/oem_chars.h"
#include "frame/output.h"
#include "frame/register_line.h"
#include "frame/report.h"
#include "frame/settings.h"
#include "frame/table_context.h"
#include "frame/text_parse.h"

namespace {

constexpr const char* ProgramName = "dovremik";
constexpr const char* ProgramVersion = " V4.18FX";
constexpr unsigned long BuildNumber = 41806;
constexpr const char* BannerNotice = "Prenos údajov PC - pokladnica";
constexpr const char* MakerLine = "\n.dovremik: spojenie PC s registračnou pokladnicou";

constexpr const char* UsageText =
    "\n.Parametre:  ##[##]  X[m]  [od]  [do]  [dbf]"
    "\n.\t[/par=value]\t* použi inú hodnotu .INI parametra"
    "\n.\t#\t\t- číslo pokladnice"
    "\n.\tX\t\t- číslo úlohy (Job)"
    "\n.\tm\t\t- '0' čítanie údajov"
    "\n.\t\t\t- '1' zápis údajov do pokladnice"
    "\n.\t\t\t- '2' nulovanie údajov o predaji"
    "\n.\tod\t\t- počiatočné číslo položky | vety"
    "\n.\tdo\t\t- koncové číslo položky | vety"
    "\n.\tdbf\t\t- cieľový adresár s názvom DBF súboru";

// The register line's speeds and what a line that does not hold ends with.
constexpr RegisterLineRules RegisterLineCodes{BaudRateCodes, 233, 234};

// printf into the output.
template <typename... Args>
void Print(const char* format, Args... args) {
  char text[512];
  // Output longer than 511 characters is cut off by snprintf.
  std::snprintf(text, sizeof text, format, args...);
  WriteOutput(text);
}

void WriteBanner() {
  Print("\r%s%s  #%lu  %s", ProgramName, ProgramVersion, BuildNumber, BannerNotice);
}

// Tells whether the setting was given at all, independent of its value.
bool IsSet(const char* key) { return Setting(key).set != 0; }

const char* JobVerb() {
  // CREATE takes precedence over the mode. "Predaj" applies only to 'F' jobs that neither read nor
  // zero.
  if (Setting("CREATE").value != 0) return "Vytvorenie";
  if (JobParams.JobMode == '0') return "Čítanie";
  if (JobParams.JobMode == '2') return "Nulovanie";
  if (JobParams.JobLetter == 'F') return "Predaj";
  return "Aktualizácia";
}

// The record range of the job; false with 212 for a range that is none.
bool CheckRange(const JobEntry& row) {
  // FromRecord 0 means 1. Read and zero jobs cap ToRecord at the job's Count. For example, from 5
  // to 0 with Count 100 gives 5..100 and RecordCount 96.
  if (JobParams.FromRecord == 0) JobParams.FromRecord = 1;
  if (JobParams.JobMode != '1' && Setting("CREATE").value == 0) {
    if (JobParams.ToRecord == 0 || JobParams.ToRecord > row.Count) JobParams.ToRecord = row.Count;
  }
  if (JobParams.FromRecord < 0 || (JobParams.ToRecord != 0 && JobParams.ToRecord < JobParams.FromRecord)) {
    JobStatus = 212;
    return false;
  }
  JobParams.RecordCount = JobParams.ToRecord - JobParams.FromRecord + 1;
  Print("%c\b", JobParams.JobLetter);
  return true;
}

void Dispatch(char letter) {
  // 'F' and 'a' are chosen by letter whatever the mode. Any mode other than '0' or '1' zeroes.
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
  Print("\n.Pripájam pokladnicu #%.2s: i\b", JobParams.RegisterNumber);
  // The model code is set from #TYP before the register is queried.
  SetCurrentModelCode(static_cast<uint8_t>(Setting("#TYP").value));
  if (!QueryRegisterInfo()) return;

  Print("%s, %uPLU, [model %u]", RegisterInfo.RegisterName, unsigned{RegisterInfo.PluCount},
        unsigned{CurrentModelCode()});
  StoreModelType(CurrentModelCode());
  if ((JobStatus = ValidateJob()) != 0) return;

  const char letter = JobParams.JobLetter;
  // ValidateJob succeeded, so FindJob has already found this letter and row is not null.
  const JobEntry* row = FindJob(letter);
  Print("\n.%s %s [%.2s] ...  - \b\b", JobVerb(), row->Description, JobParams.RegisterNumber);

  // CREATE skips reading decimals, VAT rates and the indexed sale count.
  if (Setting("CREATE").value == 0 && PrepareJobSettings(letter) != 0) return;
  if (!CheckRange(*FindJob(letter))) return;
  Dispatch(letter);
}

}  // namespace

// Every non-null argument uses up one of the four positions, a setting argument included.
int ParseJobArguments(int argc, char** argv) {
  int position = 0;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (argument == nullptr) continue;
    if (position == 4) {
      // The first argument after the four positions that is not a setting.
      if (!IsSettingArgument(argument)) {
        TableArgument = argument;
        break;
      }
      continue;
    }
    ++position;
    if (IsSettingArgument(argument)) continue;
    size_t length = std::strlen(argument);
    switch (position) {
      case 1:
        if (length == 1) {
          // A one-character register number fills only the second place. Longer text keeps its
          // last two characters, so "0107" gives "07".
          JobParams.RegisterNumber[1] = argument[0];
        } else if (length >= 2) {
          JobParams.RegisterNumber[0] = argument[length - 2];
          JobParams.RegisterNumber[1] = argument[length - 1];
        }
        break;
      case 2:
        if (length >= 1) JobParams.JobLetter = argument[0];
        if (length >= 2) JobParams.JobMode = argument[1];
        break;
      case 3:
        JobParams.FromRecord = TextToInt32(argument);
        break;
      case 4:
        JobParams.ToRecord = TextToInt32(argument);
        break;
    }
  }
  return 0;
}

void ShowUsage() {
  WriteBanner();
  WriteOutput(MakerLine);
  WriteOutput(UsageText);
  WriteOutput("\n\n.-Job--Údaje:----------------------------Mód(y)");
  char last = 0;
  // Consecutive rows with the same letter are listed once. The table ends at Letter 0.
  for (const JobEntry* row = JobTable; row->Letter != 0; ++row) {
    if (row->Letter == last) continue;
    last = row->Letter;
    Print("\n. %c:  %-32s\t%s", row->Letter, row->Description, ModeSetText(row->Modes));
  }
  WriteOutput("\n\n.-Parameter--------Hodnota---");
  // Settings are listed up to the register-line entry or the first empty name.
  for (const SettingEntry* row = Settings; row != &RegisterLine() && row->name[0] != 0; ++row)
    Print("\n.  %-10s\t= %s", row->name, row->text ? row->text : "");
}

int OpenRegisterPort() {
  db4init(&TableContext);
  TableContext.keep_existing_files = 0;
  TableContext.report_unknown_field = 0;
  // CREATE is allowed only with read mode; any other mode gives 211.
  if (Setting("CREATE").value != 0 && JobParams.JobMode != '0') return 211;

  const RegisterPort line = ParseRegisterLine(RegisterLine(), RegisterLineCodes);
  Print("\n.Otváram COM%i, %uBd...", line.port, line.rate);

  // Checks run in this order: the rate, the code page, the port, then opening the port.
  if (int failed = CheckRegisterRate(line, RegisterLineCodes)) return failed;
  if (!KnownCodePage(Setting("CODEPAGE").value)) return 235;
  if (int failed = CheckRegisterPort(line, RegisterLineCodes)) return failed;
  if (!OpenPortForJob(line.port, static_cast<int>(line.rate))) return RegisterLineCodes.badPortCode;
  return 0;
}

int ValidateJob() {
  const JobEntry* row = FindJob(JobParams.JobLetter);
  if (row == nullptr) return 205;
  if (!JobAllowsMode(*row, JobParams.JobMode)) return 211;
  // Read mode adds 0x80 to the command, so 0x1F becomes 0x9F.
  JobParams.JobCommand = static_cast<uint16_t>(row->Command + (JobParams.JobMode == '0' ? 0x80 : 0));
  return 0;
}

int PrepareJobSettings(char letter) {
  JobEntry* row = FindJob(letter);
  if (row == nullptr) return JobStatus = 205;
  const bool zeroing = JobParams.JobMode == '2';

  if (letter != 0 && std::strchr(DecimalsJobLetters, letter) && !zeroing) {
    if (IsSet("DECIMALS")) {
      int32_t decimals = Setting("DECIMALS").value;
      // DECIMALS must be 0 to 3. Without it, the decimals are read from the register.
      if (decimals < 0 || decimals > 3) return JobStatus = 235;
      RegisterInfo.PriceDecimals = static_cast<uint8_t>(decimals);
    } else {
      WriteOutput("s\b");
      if (!ReadDecimals()) return JobStatus;
    }
  }

  if (letter != 0 && std::strchr(TaxRateJobLetters, letter) && !zeroing) {
    if (IsSet("TAXTABLE")) {
      // TAXTABLE supplies 7 rates. Without it, the rates are read from the register.
      if (!ParseTaxTable(TaxRates, 7)) return JobStatus;
    } else {
      WriteOutput("t\b");
      if (!ReadTaxRates()) return JobStatus;
    }
  }

  if (JobParams.JobMode == '0' && row->Command == 0x1F) {
    // Indexed sales: the register says how many PLUs have sales.
    JobParams.FromRecord = JobParams.ToRecord = 0;
    WriteOutput("#\b");
    Packet request = MakeCommandPacket(0x98, 0, 0);
    if (RequestBlock(request, PacketBuffer, PacketBound) && PacketBuffer.Length() >= 2)
      row->Count = PacketBuffer.Word(0);
  }
  return JobStatus;
}

int RunJob(int argc, char** argv) {
  // Fewer than two arguments show the usage and end with 230.
  if (argc < 3) {
    ShowUsage();
    JobStatus = 230;
    return JobStatus;
  }
  ExeIniPath = GetExeDirectory() + "dovremik.ini";
  ResetJobRows();
  JobStatus = ParseJobArguments(argc, argv);

  const char registerNumber[3] = {JobParams.RegisterNumber[0], JobParams.RegisterNumber[1], 0};
  // LoadSettings overwrites the status that argument parsing returned.
  JobStatus = LoadSettings(registerNumber, argc, argv);
  if (JobStatus == 0) {
    SetPingRegister(JobParams.RegisterNumber);
    // Bits 0 and 1 of DISPMODE are always turned on.
    Setting("DISPMODE").value |= 3;
    WriteBanner();
    JobStatus = OpenRegisterPort();
    if (JobStatus == 0) {
      RunConnectedJob();
      // CloseJob runs whenever the port opened, even when the connected job failed.
      CloseJob();
    }
  }

  if (JobStatus != 0)
    ReportResult(JobStatus, FindResultText(JobStatus));
  else
    WriteOutput("\bOK.\n");
  return JobStatus;
}
