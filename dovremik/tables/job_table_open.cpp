/*
 * Names the job's table and creates, imports or opens it according to the job mode.
 */
#include "dovremik/tables/job_table_open.h"

#include <cctype>

#include "dovremik/job_params.h"
#include "dovremik/settings.h"
#include "dovremik/tables/field_list.h"
#include "dovremik/tables/job_table.h"
#include "frame/job_host.h"
#include "frame/table_context.h"
#include "frame/text_file.h"

const char* TableArgument = nullptr;

std::string JobTableName(char letter) {
  if (TableArgument != nullptr) return TableArgument;
  // Letters below 'a' get JOB_: 'P' gives JOB_P, 'p' gives REP_P.
  std::string name = letter < 'a' ? "JOB_" : "REP_";
  name += static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  return name;
}

db4table* OpenJobTable(char letter) {
  JobEntry* row = FindJob(letter);
  if (row == nullptr) return nullptr;
  std::string name = JobTableName(letter);
  BuildFieldList(*row);
  if (Setting("TEXTFILE").value != 0 && JobParams.JobMode == '1')
    return ImportTextFile(name, FieldList, TextFormatFromSettings(Settings));
  // A read fills a fresh table; mode '2', and mode '1' without TEXTFILE, open the existing one.
  if (JobParams.JobMode == '0') return tbl4create(&TableContext, name.c_str(), FieldList, nullptr);
  return tbl4open(&TableContext, name.c_str());
}
