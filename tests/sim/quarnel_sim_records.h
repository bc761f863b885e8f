// The simulated register's records: the fixed-width texts of each job
// letter, field by field, the records its identification answers with, and
// the cut of a long record into frames that carry whole fields.
#pragma once

#include <string>
#include <vector>

namespace sim {

// Characters of each field of a job letter's record text, in order, on a
// register of this version: a number takes its width (less one when it has
// decimals: the point is not sent), a text two hex digits per character,
// PER_DPH nothing (but in job 'K'), PRED_MNOZ 6 below version 20 and 8 from
// it.  Empty for a letter without records.
std::vector<int> RecordFieldWidths(char letter, int version);

// Characters of a whole record text of the letter.
int RecordLength(char letter, int version);

// A record that the register holds for a job letter: field k (from 1) of
// record n holds the number n * 100 + k in its digits (its last digits when
// the field is narrower), a text field "n-k" blank-filled, in hex.  The
// item codes of 'X', 'c' and 'd' are those of the items of 'U' (n * 100 + 2).
std::string StockRecord(char letter, int n, int version);

// The texts of record ids of the identification, as whole records of their
// job letters.  'Z': sequence 0001 and the text "POK", the version's two
// digits in the fourth character's place, blanks.  'A': 39 two-digit flags,
// the price decimals in the second digit of the 13th.
std::string VersionRecord(int version);
std::string DecimalsRecord(int priceDecimals);
// 'K': the level number 1 to 4, mode 1, the rate in thousandths of a
// percent (5 digits), N_MIN 0000.
std::string VatRecord(int level, double percent);
// 'T': department number, its name "ODDELENIE nn" in hex, zero amount,
// STATUS of the first VAT level, from version 20 the quantity flag (01 for
// flag 3, three decimals; 00 for flag 2), group 01.
std::string DepartmentRecord(int department, int flag, int version = 20);
// Payload of an error frame for its number.
std::string ErrorRecord(int number);

// Most characters a register frame carries: 256 bytes less STX, the
// 4-character header, the end byte and the check.
constexpr size_t FramePayloadLimit = 249;

// The payloads that carry one record: cut after every `fieldsPerFrame`
// fields (0: not cut for that), and wherever the next field would no longer
// fit FramePayloadLimit.  Characters past the letter's fields go with the
// last piece; a text with no known fields is cut at the limit.
std::vector<std::string> RecordFrames(const std::string& record, char letter, int version,
                                      int fieldsPerFrame);

}  // namespace sim
