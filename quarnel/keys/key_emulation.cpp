#include "quarnel/keys/key_emulation.h"

#include <algorithm>

#include <cstdio>
#include <cstring>

#include "dbf/conv4.h"
#include "dbf/field4.h"
#include "dbf/record4.h"
#include "dbf/table4.h"
#include "frame/report.h"
#include "quarnel/job_request.h"
#include "quarnel/link/frame_protocol.h"
#include "quarnel/link_state.h"
#include "quarnel/records/field_number.h"
#include "quarnel/records/record_mapping.h"
#include "quarnel/settings.h"

char KeyBuffer[KeySlots * KeySlotWidth + 1];
int KeySlotCount = 0;
int KeyRequestSent = 0;

namespace {

constexpr int KeyTextLength = KeySlots * KeySlotWidth;
// Decimals of a quantity that its keys carry.
constexpr int QuantityDecimals = 3;
// 'D', the slave register number, the job letter.
constexpr int KeyHeaderLength = 4;

// The answer of the last key that went out, so a sale can hand back the
// answer that stopped it.
constexpr uint8_t NoKeyAnswerYet = ACK;
uint8_t LastKeyAnswer = NoKeyAnswerYet;

void PutSlot(int slot, const char* text) {
  std::memcpy(KeyBuffer + slot * KeySlotWidth, text, KeySlotWidth);
}

uint8_t SendKeyFrame() {
  if (KeyRequestSent == 0) {
    KeyRequestSent = 1;
    JobRequest[RequestJobAt] = 'D';
    const uint8_t answer = SendCommand(JobRequest);
    if (answer != ACK) return answer;
  }
  FrameBuffer[0] = 'D';
  FrameBuffer[1] = JobRequest[RequestSlaveAt];
  FrameBuffer[2] = JobRequest[RequestSlaveAt + 1];
  FrameBuffer[3] = 'D';
  std::memcpy(FrameBuffer + KeyHeaderLength, KeyBuffer, KeyTextLength);
  FrameBuffer[KeyHeaderLength + KeyTextLength] = '\0';
  return SendDataFrame(FrameBuffer, ETX);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool SendDigit(char c) { return SendKeyCode(c == '0' ? KeyDigitZero : static_cast<uint8_t>(c - '0')) == ACK; }

bool SendKey(uint8_t code) { return SendKeyCode(code) == ACK; }

// The extra keys of a C_KEY text: three digits a code, taken modulo 256;
// zero codes and a short last group are passed over.
bool SendExtraKeys(const char* text) {
  for (size_t left = std::strlen(text); left >= KeySlotWidth; left -= KeySlotWidth, text += KeySlotWidth) {
    const auto code = static_cast<uint8_t>(conv4text_to_long(text, KeySlotWidth) % 256);
    if (code != 0 && !SendKey(code)) return false;
  }
  return true;
}

// An item without a code went to the register under its record number
// plus PLUSALE (the upload refuses a code that does not fit).
unsigned long UploadedCode(db4table* table) {
  return static_cast<unsigned long>(int64_t{tbl4current_record(table)} + Setting("PLUSALE").value);
}

// The keys have no minus and type at most `decimals` decimals: a number
// they would type as another is not theirs to carry.
bool KeysCarry(const PlainNumber& number, int decimals) {
  return !IsBelowZero(number) && !HasDecimalsBeyond(number, decimals);
}

bool KeysCarry(db4field* field, int decimals) {
  PlainNumber number;
  return ReadFieldNumber(field, number) && KeysCarry(number, decimals);
}

// A quantity of 0 or 1 is typed as none.  Exactly: 1.0000001 is typed (and
// refused for its decimals) however close a double holds it to 1.
bool IsNoneOrOne(db4field* quantity) {
  PlainNumber number;
  if (!ReadFieldNumber(quantity, number) || IsBelowZero(number) || HasDecimalsBeyond(number, 0)) return false;
  const size_t significant = std::min(number.whole.find_first_not_of('0'), number.whole.size());
  const std::string_view whole = number.whole.substr(significant);
  return whole.empty() || whole == "1";
}

bool SendSale(db4table* table, int priceDecimals) {
  db4field* ean = tbl4field_by_name(table, "EAN_KOD");
  db4field* quantity = tbl4field_by_name(table, "PRED_MNOZ");
  db4field* mode = tbl4field_by_name(table, "MOD");
  db4field* price = tbl4field_by_name(table, "PC_S_DPH");
  db4field* extra = tbl4field_by_name(table, "C_KEY");
  // A missing column that ALLFIELD has reported ends the job before any of
  // the sale's keys goes out.
  AbortOnLibraryError(table->context);
  // So does a number that cannot be read whole.
  PlainNumber number;
  for (db4field* field : {ean, quantity, price}) {
    if (field != nullptr && !ReadFieldNumber(field, number)) {
      RefuseNumberText();
      return false;
    }
  }

  const bool withoutCode = IsZeroField(ean) != 0;
  const bool typesPrice = !withoutCode && IsZeroField(price) == 0;
  const bool typesQuantity = quantity != nullptr && !IsNoneOrOne(quantity);
  // And so does a number that the keys would type as another.
  if ((!withoutCode && !KeysCarry(ean, 0)) || (typesPrice && !KeysCarry(price, priceDecimals)) ||
      (typesQuantity && !KeysCarry(quantity, QuantityDecimals))) {
    RefuseNumberText();
    return false;
  }

  const int modeChar = mode ? fld4get_char(mode) : ' ';
  if (modeChar == 'S' && !SendKey(KeyModeS)) return false;
  if (modeChar == 'R' && !SendKey(KeyModeR)) return false;

  if (typesPrice) {
    if (!SendFieldKeys(price, priceDecimals, NumberKeysPad) || !SendKey(KeyPrice)) return false;
  }

  if (typesQuantity) {
    if (!SendFieldKeys(quantity, QuantityDecimals, NumberKeysPoint) || !SendKey(KeyQuantity)) return false;
  }

  const int sent = withoutCode ? SendIntegerKeys(UploadedCode(table), 0, 0) : SendFieldKeys(ean, 0, 0);
  if (!sent || !SendKey(KeyPlu)) return false;

  return extra == nullptr || SendExtraKeys(fld4get_text(extra));
}

}  // namespace

void ResetKeyEmulation() {
  std::memset(KeyBuffer, 0, sizeof KeyBuffer);
  KeySlotCount = 0;
  KeyRequestSent = 0;
  LastKeyAnswer = NoKeyAnswerYet;
}

uint8_t SendKeyCode(uint8_t code) {
  if (KeySlotCount == 0) {
    std::memset(KeyBuffer, '0', KeyTextLength);
    KeyBuffer[KeyTextLength] = '\0';
    if (KeyRequestSent == 0) {
      PutSlot(0, "ooo");
      KeySlotCount = 1;
    }
  }
  char digits[8];
  std::snprintf(digits, sizeof digits, "%03u", static_cast<unsigned>(code));
  PutSlot(KeySlotCount, digits);
  ++KeySlotCount;
  if (KeySlotCount < KeySlotsFilled && code != KeyEndOfSequence) return LastKeyAnswer = ACK;

  KeySlotCount = 0;
  if (code == KeyEndOfSequence) PutSlot(KeySlots - 1, "ppp");
  return LastKeyAnswer = SendKeyFrame();
}

int SendNumberKeys(const char* text, int decimals, int flags) {
  while (*text == ' ') ++text;
  for (; IsDigit(*text); ++text)
    if (!SendDigit(*text)) return 0;
  if (*text != '.' || decimals <= 0) return 1;
  ++text;
  if ((flags & NumberKeysPoint) && !SendKey(KeyDecimalPoint)) return 0;

  // Trailing zeros of the decimals are dropped.
  int significant = 0;
  for (int i = 0; IsDigit(text[i]); ++i)
    if (text[i] != '0') significant = i + 1;
  int sent = 0;
  for (; sent < significant && sent < decimals; ++sent)
    if (!SendDigit(text[sent])) return 0;
  if (flags & NumberKeysPad) {
    for (; sent < decimals; ++sent)
      if (!SendKey(KeyDigitZero)) return 0;
  }
  return 1;
}

int SendFieldKeys(db4field* field, int decimals, int flags) {
  PlainNumber number;
  if (!ReadFieldNumber(field, number) || !KeysCarry(number, decimals)) {
    RefuseNumberText();
    return 0;
  }
  return SendNumberKeys(NumberText(number).c_str(), decimals, flags);
}

int SendIntegerKeys(unsigned long number, int decimals, int flags) {
  char text[32];
  std::snprintf(text, sizeof text, "%lu", number);
  return SendNumberKeys(text, decimals, flags);
}

uint8_t SendSaleKeys(db4table* table, int priceDecimals) {
  return SendSale(table, priceDecimals) ? ACK : LastKeyAnswer;
}

uint8_t FinishKeySale() {
  uint8_t answer = SendKeyCode(KeyCloseSale);
  if (answer == ACK) answer = SendKeyCode(KeyEndOfSequence);
  return answer;
}
