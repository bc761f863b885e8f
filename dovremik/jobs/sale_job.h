// The sale job: a table of receipt lines sent to the register as a fiscal receipt.
#pragma once

// Job F: every table record becomes one line of a fiscal receipt, sent as a
// command of its own; lines with a zero quantity are payments, signed
// amounts or lines without price.  Unless a payment came, a copy of the last
// line closes the receipt.  True on success; the result is in JobStatus.
bool SaleJob(char letter);

// The record in PacketBuffer as one complete command (0x12, p1 0, p2 0).
bool SendSaleItem(char letter, bool showMark);
