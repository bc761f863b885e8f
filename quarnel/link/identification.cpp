/*
 * Identifies the register before a job by sending commands from a copy of the job request,
 * changing only its job letter. 'Z' gives the version and 'A' the price decimals. 'K' gives the
 * VAT rates for jobs T, U and D, and 'T' gives the department flags for jobs X and a to d on
 * version 20 or later. Each step ends its transfer before the next, and the results go to the
 * register state globals.
 */
#include "quarnel/link/identification.h"

#include <cstdio>
#include <cstring>

#include "frame/output.h"
#include "quarnel/job_request.h"
#include "quarnel/link/frame_protocol.h"
#include "quarnel/link/port_glue.h"
#include "quarnel/link_state.h"
#include "quarnel/register_state.h"

namespace {

// Payload positions of what each reply holds.
constexpr int VersionAt = 10;     // two digits
constexpr int DecimalsAt = 25;
constexpr int VatRateAt = 2;      // five digits, thousandths of a percent
constexpr int VatRateWidth = 5;
constexpr int DepartmentFlagAt = 43;
constexpr int Departments = 40;

constexpr uint8_t BadFormat = 2;

// The reply holds at least `needed` payload characters; else the frame
// counts as badly formed.
bool Holds(int needed) {
  if (ReceivedPayloadLength() >= needed) return true;
  LinkState.Errors |= LinkNoStx;
  return false;
}

uint8_t Ask(char* request, char letter) {
  request[RequestJobAt] = letter;
  return SendCommand(request);
}

void NextRequest() {
  EndTransfer();
  ShortPause();
}

}  // namespace

uint8_t IdentifyRegister() {
  char request[JobRequestLength + 1];
  std::memcpy(request, JobRequest, sizeof request);
  // Zeroes the mode, range and skip-zero fields, keeping the kind, register numbers and code.
  std::memset(request + RequestModeAt, '0', RequestCodeAt - RequestModeAt);
  const char job = JobRequest[RequestJobAt];

  uint8_t answer = Ask(request, 'Z');
  if (answer == ACK) answer = ReceiveDataFrame(FrameBuffer);
  if (answer != ACK) return answer;
  if (!Holds(VersionAt + 2)) return BadFormat;
  DeviceVersion = LeadingDigits(FrameBuffer + VersionAt, 2);
  char line[32];
  std::snprintf(line, sizeof line, " TR6000 v%c.%c", FrameBuffer[VersionAt], FrameBuffer[VersionAt + 1]);
  WriteOutput(line);
  NextRequest();

  answer = Ask(request, 'A');
  if (answer == ACK) answer = ReceiveDataFrame(FrameBuffer);
  if (answer != ACK) return answer;
  if (!Holds(DecimalsAt + 1)) return BadFormat;
  // Only the low two bits count, so PriceDecimals is 0 to 3.
  PriceDecimals = FrameBuffer[DecimalsAt] & 3;

  if (job == 'T' || job == 'U' || job == 'D') {
    NextRequest();
    answer = Ask(request, 'K');
    if (answer != ACK) return answer;
    for (int i = 0; i < 4; ++i) {
      answer = ReceiveDataFrame(FrameBuffer);
      if (answer != ACK) break;
      if (!Holds(VatRateAt + VatRateWidth)) return BadFormat;
      // Rates are five digits in thousandths, so "21000" gives 21.0.
      TaxRates[i] = LeadingDigits(FrameBuffer + VatRateAt, VatRateWidth) * 0.001;
    }
    // An EOT before four rates means the register sent all it had.
    if (answer == EOT) answer = ACK;
    if (answer != ACK) return answer;
  }

  for (int& flag : DepartmentFlags) flag = 0;
  DepartmentFlagsAnd = 0;

  // The job != 0 test is needed because strchr matches the terminator when job is 0.
  if (DeviceVersion >= 20 && std::strchr("Xabcd", job) && job != 0) {
    NextRequest();
    answer = Ask(request, 'T');
    if (answer != ACK) return answer;
    DepartmentFlagsAnd = 3;
    for (int department = 1;; ++department) {
      answer = ReceiveDataFrame(FrameBuffer);
      if (answer != ACK) break;
      // Frames past the 40th department are taken and ignored.
      if (department > Departments) continue;
      if (!Holds(DepartmentFlagAt + 1)) return BadFormat;
      // Bit 1 is always set, so DepartmentFlagsAnd, starting at 3, ends as 2 or 3; for example,
      // flags 3 and 2 give 2.
      const int flag = (FrameBuffer[DepartmentFlagAt] & 3) | 2;
      DepartmentFlags[department] = flag;
      DepartmentFlagsAnd &= flag;
    }
    if (answer == EOT) answer = ACK;
    if (answer != ACK) return answer;
  }

  EndTransfer();
  return answer;
}
