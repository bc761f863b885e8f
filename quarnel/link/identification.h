// Identifying the connected register before the job.
#pragma once
#include <cstdint>

// Asks the register for its version and price decimals, and for the jobs
// that need them its VAT rates or department flags (register_state.h).
// ACK when everything needed arrived, else the answer that stopped it.
// A reply too short for the characters read sets LinkNoStx (bad format)
// and answers 2.
uint8_t IdentifyRegister();
