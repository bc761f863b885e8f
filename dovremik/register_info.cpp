/*
 * Fills RegisterInfo and TaxRates from the register's replies and keeps the detected model code in
 * the settings file. QueryRegisterInfo parses the identification reply into counts, name, journal
 * fill and model code. ReadDecimals uses InfoFlags and RegisterName from it, and ReadTaxRates
 * splits its reply by its TaxLevelCount, so the identification comes first. StoreModelType writes
 * the code under [Setup] through a temporary file renamed over the original.
 */
#include "dovremik/register_info.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dovremik/connection.h"
#include "dovremik/model_table.h"
#include "dovremik/packet.h"
#include "dovremik/settings_table.h"
#include "frame/job_host.h"
#include "frame/text_parse.h"
#include "platform/paths.h"

RegisterInfoRecord RegisterInfo{0, 0, "", 0, 0, 0, 0, 0, 0, 0, 2, 2, 3, 0, 0, ""};
// Index 0 is -1, as ReadTaxRates sets it again; levels 1 and 2 start at 20 and 10 until
// overwritten.
double TaxRates[8] = {-1, 20, 10, 0, 0, 0, 0, 0};

namespace {

// The identification reply must hold at least 84 data bytes; its receive bound adds 3 for type and
// length.
constexpr int IdentifyReplySize = 84;
constexpr int DecimalsReplySize = 7;
constexpr int SpareRow = ModelCount - 1;

// Storage that the spare row's ModelName points at, so the name outlives the call.
char SpareModelName[sizeof RegisterInfo.RegisterName];

uint32_t Dword(const uint8_t* d) {
  return uint32_t{d[0]} | uint32_t{d[1]} << 8 | uint32_t{d[2]} << 16 | uint32_t{d[3]} << 24;
}

// The text of d[from..to) up to its first NUL.
std::string TextAt(const uint8_t* d, int from, int to) {
  std::string s;
  for (int i = from; i < to && d[i] != 0; ++i) s += static_cast<char>(d[i]);
  return s;
}

// Copies text into a char array, cut to fit.
template <size_t N>
void CopyText(char (&target)[N], const std::string& text) {
  size_t n = std::min(text.size(), N - 1);
  std::memcpy(target, text.data(), n);
  target[n] = 0;
}

bool ReplyShorterThan(int size) {
  if (PacketBuffer.Length() >= size) return false;
  JobStatus = 213;
  return true;
}

}  // namespace

bool QueryRegisterInfo() {
  if (!RequestBlock(IdentifyPacket, PacketBuffer, IdentifyReplySize + 3)) return false;
  if (ReplyShorterThan(IdentifyReplySize)) return false;
  uint8_t* d = PacketBuffer.data;
  RegisterInfoRecord& info = RegisterInfo;
  info.PluCount = PacketBuffer.Word(38);
  info.DepartmentCount = PacketBuffer.Word(40);
  info.ClerkCount = d[36];
  info.TaxLevelCount = d[42];
  info.PluNameLength = d[44];
  info.DepartmentNameLength = d[46];
  info.EanLength = d[48];
  bool newer = d[20] == 'f';
  // Bit 0 marks the newer generation (d[20] is 'f'), bit 1 copies bit 0 of d[50]; e.g. 'f' with
  // d[50] = 1 gives 3.
  info.InfoFlags = static_cast<uint8_t>((d[50] & 1) << 1 | (newer ? 1 : 0));
  info.PriceDecimals = 2;
  info.AmountDecimals = 2;
  info.QuantityDecimals = 3;

  // C_NAME runs on into the type letters when it holds no NUL.
  d[15] = 0;
  std::string letters = TextAt(d, 13, 15);
  // The name is d[3] up to its first NUL or d[15], followed by the type letters from d[13] and
  // d[14].
  std::string name = TextAt(d, 3, 15) + letters;
  if (newer) {
    SetCurrentModelCode(d[62]);
    name += "-F";
    uint32_t size = Dword(d + 52);
    uint32_t free = Dword(d + 56);
    // Journal fill in percent from size and free space: size 1000 and free 250 give 75; size 0
    // gives 0, and the result is held within 0..100.
    int64_t fill = size == 0 ? 0 : 100 - int64_t{free} * 100 / size;
    info.JournalFill = static_cast<uint8_t>(fill < 0 ? 0 : fill > 100 ? 100 : fill);
  } else {
    // The older generation has no model byte: the code is recognised from this same reply, still
    // in PacketBuffer, and the fill is given as 100.
    SetCurrentModelCode(FindModelByName());
    info.JournalFill = 100;
  }
  CopyText(info.RegisterName, name);

  d[12] = 0;
  std::string number = TextAt(d, 7, 12);
  // E.g. number "2000", letters "TE" and logical number 3 give "k2000-TE.P03"; LogicalNumber is
  // what RegisterInfo holds now, and ReadDecimals sets it.
  std::snprintf(info.JournalDirName, sizeof info.JournalDirName, "k%s-%s.P%02u",
                number.c_str(), letters.c_str(), unsigned{info.LogicalNumber});

  ModelEntry* row = FindModelByCode();
  if (row == nullptr) {
    // An unknown code takes the spare row with the name just built; its wake-break flag is set
    // unless the number starts with '5', and its mask stays as the row holds it.
    row = &ModelTable[SpareRow];
    CopyText(SpareModelName, info.RegisterName);
    row->ModelCode = CurrentModelCode();
    row->ModelName = SpareModelName;
    row->ModelFlags = d[7] != '5' ? 1 : 0;
  }
  info.ModelMask = row->ModelMask;
  return true;
}

bool ReadDecimals() {
  Packet request = MakeCommandPacket(0x81, 0, 0);
  if (!RequestBlock(request, PacketBuffer, PacketBound)) return false;
  if (ReplyShorterThan(DecimalsReplySize)) return false;
  const uint8_t* d = PacketBuffer.data;
  RegisterInfoRecord& info = RegisterInfo;
  info.LogicalNumber = d[6];
  // The low two bits of d[0] give price and amount decimals, those of d[2] the quantity decimals.
  info.PriceDecimals = info.AmountDecimals = d[0] & 3;
  info.QuantityDecimals = d[2] & 3;
  if (info.InfoFlags & 1) {
    long model = DecimalValue(info.RegisterName + 4, sizeof info.RegisterName - 4);
    int shift = (model == 500 || model == 1000 || model == 2000) ? 4 : 5;
    // Newer registers keep price decimals in d[3], bits 4-5 for models 500, 1000 and 2000, else
    // bits 5-6; e.g. 0x30 gives 3 for a 500 and 1 for a 2100.
    info.PriceDecimals = (d[3] >> shift) & 3;
  }
  return true;
}

bool ReadTaxRates() {
  TaxRates[0] = -1;
  Packet request = MakeCommandPacket(0x85, 0, 0);
  if (!RequestBlock(request, PacketBuffer, PacketBound)) return false;
  int levels = RegisterInfo.TaxLevelCount;
  if (levels == 0) return true;  // nothing to divide the reply by: built-in rates stay
  int length = PacketBuffer.Length();
  // Each level has a record of length / levels bytes with its rate at offset 10 in hundredths;
  // e.g. 4 levels in 64 bytes read at 10, 26 and 42, and 2000 means 20.0.
  int recordSize = length / levels;
  // The register's last level shows as level 0 and is not read; the table
  // has room for levels 1..7.
  for (int i = 0; i < levels - 1 && i < 7; ++i) {
    int at = i * recordSize + 10;
    // A record too short for its rate ends the reading; earlier levels keep what was read.
    if (at + 2 > length) break;
    TaxRates[1 + i] = PacketBuffer.Word(at) * 0.01;
  }
  return true;
}

bool ParseTaxTable(double* rates, int max) {
  const char* setting = Setting("TAXTABLE").text;
  std::string text = setting ? setting : "";
  // A writable copy for SplitFields, with max slots for the field pointers.
  std::vector<char*> parts(static_cast<size_t>(std::max(max, 0)), nullptr);
  int count = SplitFields(text.data(), ',', parts.data(), max);
  for (int i = 0; i < count; ++i) {
    double rate = std::atof(parts[static_cast<size_t>(i)]);
    // rates needs room for index max; an out-of-range rate is still stored, and a status already
    // nonzero also makes the result false. E.g. "20,10,0" gives rates[1..3] = 20, 10, 0.
    rates[1 + i] = rate;
    if (rate < 0 || rate >= 100) JobStatus = 235;
  }
  return JobStatus == 0;
}

namespace {

namespace fs = std::filesystem;

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::string Trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// The settings file the loader would have read: its exact name, else a name
// that differs only in case (files copied from Windows); empty when none.
fs::path FindFile(const fs::path& wanted) {
  const std::string found = FindFileAnyCase(wanted.string());
  std::error_code ec;
  if (found.empty() || !fs::is_regular_file(found, ec)) return {};
  return found;
}

// One line of the settings file with its own line end.
struct IniLine {
  std::string text;
  std::string end;
};

// Keeps each line's own ending, so untouched lines are written back byte for byte: "a\r\nb" gives
// "a" with "\r\n" and "b" with none; empty content gives no lines.
std::vector<IniLine> SplitLines(const std::string& content) {
  std::vector<IniLine> lines;
  size_t at = 0;
  while (at < content.size()) {
    size_t nl = content.find('\n', at);
    if (nl == std::string::npos) {
      lines.push_back({content.substr(at), ""});
      break;
    }
    size_t textEnd = nl > at && content[nl - 1] == '\r' ? nl - 1 : nl;
    lines.push_back({content.substr(at, textEnd - at), content.substr(textEnd, nl + 1 - textEnd)});
    at = nl + 1;
  }
  return lines;
}

bool IsSectionLine(const std::string& text) {
  std::string t = Trimmed(text);
  return !t.empty() && t.front() == '[';
}

bool IsSection(const std::string& text, const std::string& name) {
  std::string t = Trimmed(text);
  // "[ setup ]" matches Setup: the brackets are required, inner spaces and case are ignored.
  return t.size() >= 2 && t.front() == '[' && t.back() == ']' &&
         SameTextIgnoringCase(Trimmed(t.substr(1, t.size() - 2)), name);
}

// The key of a KEY=value line, or nothing for comments and other lines.
bool KeyOf(const std::string& text, std::string& key, std::string& value) {
  std::string t = Trimmed(text);
  if (t.empty() || t.front() == ';') return false;
  size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  key = Trimmed(t.substr(0, eq));
  value = Trimmed(t.substr(eq + 1));
  return true;
}

// Sets section/key to value in the lines; false when it already holds it.
bool SetIniValue(std::vector<IniLine>& lines, const std::string& section, const std::string& key,
                 long value, const std::string& eol) {
  // Only the first section of that name is searched, and in it the first key matching without
  // regard to case.
  std::string entry = key + "=" + std::to_string(value);
  size_t i = 0;
  while (i < lines.size() && !IsSection(lines[i].text, section)) ++i;
  if (i == lines.size()) {
    // A missing section goes at the end, after the last line gets an ending.
    if (!lines.empty() && lines.back().end.empty()) lines.back().end = eol;
    lines.push_back({"[" + section + "]", eol});
    lines.push_back({entry, eol});
    return true;
  }
  size_t lastEntry = i;
  for (size_t j = i + 1; j < lines.size() && !IsSectionLine(lines[j].text); ++j) {
    std::string k, v;
    if (KeyOf(lines[j].text, k, v) && SameTextIgnoringCase(k, key)) {
      // A value that reads as the same number needs no write; otherwise the whole line becomes
      // key=value in the given spelling.
      if (DecimalValue(v.c_str(), static_cast<int>(v.size())) == value) return false;
      lines[j].text = entry;
      return true;
    }
    // Blank lines are not counted, so a new entry follows the section's last nonblank line, or its
    // header when it has none, above any blank lines before the next section.
    if (!Trimmed(lines[j].text).empty()) lastEntry = j;
  }
  if (lines[lastEntry].end.empty()) lines[lastEntry].end = eol;
  lines.insert(lines.begin() + static_cast<long>(lastEntry) + 1, {entry, eol});
  return true;
}

}  // namespace

void StoreModelType(int code) {
  fs::path path = FindFile("dovremik.ini");
  if (path.empty()) path = FindFile(ExeIniPath);
  if (path.empty()) return;
  std::error_code ec;
  // The real file behind any link, so the rename below replaces it rather than the link.
  fs::path target = fs::canonical(path, ec);
  if (ec) return;

  std::string content;
  {
    std::ifstream in(target, std::ios::binary);
    if (!in) return;
    std::ostringstream all;
    all << in.rdbuf();
    content = all.str();
  }
  // Ending for added lines: CRLF when the file has any CRLF or is empty, else LF.
  std::string eol = content.find("\r\n") != std::string::npos || content.empty() ? "\r\n" : "\n";
  std::vector<IniLine> lines = SplitLines(content);
  const char* key = Setting("#TYP").text;
  if (!SetIniValue(lines, "Setup", key ? key : "0", code, eol)) return;

  // A settings file that cannot be written keeps its old entry; the job
  // does not need it.
  if (std::FILE* probe = std::fopen(target.c_str(), "r+")) {
    std::fclose(probe);
  } else {
    return;
  }
  // Written beside the file under a .new name, then renamed over it, so a failed write leaves the
  // file as it was.
  fs::path temporary = target;
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    // Whatever stands under that name and cannot be written is not ours.
    if (!out.is_open()) return;
    for (const IniLine& line : lines) out << line.text << line.end;
    out.flush();
    if (!out) {
      out.close();
      fs::remove(temporary, ec);
      return;
    }
  }
  // The new file takes the old one's permissions; failures here are ignored.
  fs::permissions(temporary, fs::status(target, ec).permissions(), ec);
  fs::rename(temporary, target, ec);
  // A failed rename leaves the file as it was and removes the temporary.
  if (ec) fs::remove(temporary, ec);
}
