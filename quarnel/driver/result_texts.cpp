/*
 * Holds the job's result texts and picks a single result from the link's error bits, the
 * transfer's result and the last answer. DecideResult checks for a register error frame first,
 * then for success, then for setup and general errors. Only after that does it map the link bits
 * to codes 128..136.
 */
#include "quarnel/driver/result_texts.h"

#include "quarnel/link_state.h"

// Indexed by the register's error number 0..16; numbers 0 and 15 have empty texts.
const char* const DeviceErrorTexts[17] = {
    "",
    "Chybná značka",
    "Číslo MASTER pokladnice je chybné",
    "Číslo pokladnice je nesprávne",
    "Chybný kód úlohy",
    "Nesprávny typ prenosu pre túto úlohu",
    "Chybná dĺžka bloku dát",
    "Prekročený limit hodnoty",
    "Nesprávna hodnota",
    "Pokladnica je plná (nie je voľná pamäť pre ďalšie PLU)",
    "PLU sa nenašlo",
    "Na pokladnici prebieha programovanie",
    "Pokladnica tlačí Z-uzávierku",
    "Pokladnica sa používa (je rozblokovaný bloček)",
    "Nemožno vymazať",
    "",
    "Pokladnica tlačí X-uzávierku",
};

// Indexed by the link code minus 128.
const char* const LinkErrorTexts[9] = {
    "Pokladnica neodovedá",
    "Pokladnica nie je pripojená",
    "Chyba pri vysielaní znaku",
    "Nesprávny formát údajov",
    "Pokladnica sa práve používa (je rozblokovaný bloček)",
    "Príjmový buffer je plný",
    "Prerušenie komunikácie obsluhou",
    "Nedefinované percento DPH",
    "Príliš veľká numerická hodnota v poli",
};

const char* const SetupErrorTexts[5] = {
    "INI súbor sa nenašiel",
    "INI: pokladnica nie jedefinovaná",
    "INI: chybné číslo sériového portu",
    "INI: chybný kód prenosovej rýchlosti",
    "INI: chybná hodnota parametra",
};

const char GeneralErrorText[] = "General error";

namespace {

// Link bits in the order they decide, with their results.
struct LinkBit {
  int bit;
  int code;
};
// When several bits are set, the first match wins, so LinkBusy together with LinkAbort gives 132.
constexpr LinkBit LinkBits[] = {
    {LinkSendFailed, 129}, {LinkNoStx, 131},  {LinkBusy, 132},     {LinkOverrun, 133},
    {LinkAbort, 134},      {LinkNoVatLevel, 135}, {LinkOverflow, 136},
};

}  // namespace

JobOutcome DecideResult(int result, int errors, uint8_t lastAnswer, int deviceError) {
  if (errors & LinkErrorFrame) {
    // A number outside 0..16 keeps its code but gets an empty text.
    const bool known = deviceError >= 0 && deviceError <= 16;
    return {deviceError, known ? DeviceErrorTexts[deviceError] : ""};
  }
  // Success needs a zero result, no error bits, and ACK or EOT as the last answer.
  if (result == 0 && errors == 0 && (lastAnswer == ACK || lastAnswer == EOT)) return {0, ""};
  if (result >= 200) {
    if (result == GeneralError) return {result, GeneralErrorText};
    // For example, 202 gives SetupErrorTexts[2], while 205..254 keep their code with an empty
    // text.
    if (result <= 204) return {result, SetupErrorTexts[result - 200]};
    return {result, ""};
  }
  // Silence, a refused frame, an unexpected answer, and any bit that names
  // no link result.
  int code = 128;
  // With no matching bit, the code stays 128 and the text is LinkErrorTexts[0].
  for (const LinkBit& b : LinkBits) {
    if (errors & b.bit) {
      code = b.code;
      break;
    }
  }
  return {code, LinkErrorTexts[code - 128]};
}
