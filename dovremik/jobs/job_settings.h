// Checking the requested job, and fetching the register settings it needs.
#pragma once

// The job letter and mode against the job table: 0, 205 or 211; sets
// JobCommand.
int ValidateJob();

// Price decimals, VAT rates and the record count of indexed sales reads;
// returns JobStatus.
int PrepareJobSettings(char letter);
