// Key emulation: sales sent to the register as the keys a cashier would press.
#pragma once
#include <cstdint>

struct db4field;
struct db4table;

// Sales typed on the register: every record of the sale table becomes the
// keys a cashier would press, packed into key frames of three-digit slots.
// The register learns of the job ('D') from a request sent just before the
// first key frame.

// Keys the program presses itself; C_KEY columns may add any other code.
constexpr uint8_t KeyDigitZero = 10;    // digits 1 to 9 are codes 1 to 9
constexpr uint8_t KeyDecimalPoint = 13;
constexpr uint8_t KeyPlu = 15;          // the digits before it are the item code
constexpr uint8_t KeyEndOfSequence = 20;  // sends the frame at once
constexpr uint8_t KeyCloseSale = 36;    // once, after the last sale
constexpr uint8_t KeyModeS = 52;        // MOD beginning with 'S'
constexpr uint8_t KeyModeR = 53;        // MOD beginning with 'R'
constexpr uint8_t KeyQuantity = 70;
constexpr uint8_t KeyPrice = 71;

// A key frame: 'D', the slave register number, 'D', then 50 slots of three
// characters.  At most 48 slots are filled; the first frame of the job
// opens with "ooo", the frame that ends the sequence closes with "ppp" in
// its last slot, and an empty slot holds "000".
constexpr int KeySlots = 50;
constexpr int KeySlotWidth = 3;
constexpr int KeySlotsFilled = 48;

extern char KeyBuffer[KeySlots * KeySlotWidth + 1];
// Slots filled in the frame being built.
extern int KeySlotCount;
// 1 once the request for job 'D' went out.
extern int KeyRequestSent;

// The frame, the counts and the last key's answer back to how the program
// starts.
void ResetKeyEmulation();

// Number keys: `NumberKeysPoint` presses the decimal point, `NumberKeysPad`
// fills the decimals up to `decimals` with zero keys.
constexpr int NumberKeysPoint = 1;
constexpr int NumberKeysPad = 2;

// Queues one key; a full frame, or code 20, goes to the register.  ACK
// when the key was only queued, else the answer of the request or of the
// frame.
uint8_t SendKeyCode(uint8_t code);

// The digits of a number as keys: the whole part, and with a point and
// decimals > 0 at most `decimals` significant decimals.  1, or 0 when a key
// frame was not acknowledged.
int SendNumberKeys(const char* text, int decimals, int flags);
// The field's number read whole (no blanks, no '+'); 0 with LinkNoStx set,
// and no key, when its text is not a number, is below zero or has decimals
// other than zeros beyond `decimals`.
int SendFieldKeys(db4field* field, int decimals, int flags);
int SendIntegerKeys(unsigned long number, int decimals, int flags);

// The keys of the table's current record: mode, price, quantity, item code
// and PLU, then the C_KEY codes.  ACK, or the answer of the request or key
// frame that the register did not acknowledge (nothing more is sent then).
// An EAN_KOD, PRED_MNOZ or PC_S_DPH that is not a number as a whole, and
// one to be typed that is below zero or has more decimals than its keys
// carry (EAN_KOD none, PC_S_DPH the price decimals, PRED_MNOZ 3) but for
// zeros, sends none of the record's keys and sets LinkNoStx.
uint8_t SendSaleKeys(db4table* table, int priceDecimals);

// Closes the sale after the last record (keys 36 and 20, which sends the
// last frame); the last answer.
uint8_t FinishKeySale();
