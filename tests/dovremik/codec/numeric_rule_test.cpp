// Scaling of numbers for the register and the VAT rate lookup.

#include <gtest/gtest.h>

#include <cstdint>

#include "dovremik/codec/record_codec.h"
#include "dovremik/job_state.h"
#include "dovremik/register_state.h"
#include "frame/job_host.h"

namespace {

struct ScaleCase {
  double value;
  int decimals;
  int bytes;
  int64_t scaled;  // -1 with fits false
  bool fits;
};

TEST(NumericRule, ScalesRoundsAndChecksTheRange) {
  const ScaleCase cases[] = {
      {12.34, 2, 4, 1234, true},
      {167772.17, 2, 4, 16777217, true},  // beyond single precision
      {99999999.99, 2, 4, 9999999999, false},
      {0.47, 2, 4, 47, true},
      {2.5, 0, 4, 3, true},               // halves away from zero
      {-2.5, 0, 4, -3, true},
      {0.005, 2, 2, 1, true},
      {655.35, 2, 2, 65535, true},
      {655.36, 2, 2, 0, false},
      {-327.68, 2, 2, -32768, true},
      {-327.69, 2, 2, 0, false},
      {42949672.95, 2, 4, 4294967295, true},
      {42949672.96, 2, 4, 0, false},
      {-21474836.48, 2, 4, -2147483648LL, true},
      {-21474836.49, 2, 4, 0, false},
      {1e300, 3, 4, 0, false},
  };
  for (const ScaleCase& c : cases) {
    JobStatus = 0;
    int64_t scaled = -1;
    bool fits = ScaleToDevice(c.value, c.decimals, c.bytes, &scaled);
    EXPECT_EQ(fits, c.fits) << c.value;
    EXPECT_EQ(JobStatus, c.fits ? 0 : 214) << c.value;
    if (c.fits) {
      EXPECT_EQ(scaled, c.scaled) << c.value;
    }
  }
  JobStatus = 0;
}

TEST(TaxLevel, MatchesARateWithinHalfAHundredth) {
  TaxRates = {-1, 19.5, 10, 0, 0, 0, 0, 0};
  const struct {
    double rate;
    int levels;
    int level;
  } cases[] = {
      {19.5, 4, 1},  {19.504, 4, 1}, {19.494, 4, -1}, {-1, 4, 0},  {0, 4, 3},  {10.00499, 4, 2},
      {10, 2, -1},   {0, 8, 3},      {0, 20, 3},      {7, 20, -1}, {20, 4, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(FindTaxLevel(c.rate, c.levels), c.level) << c.rate << " " << c.levels;
  ResetJobState();
}

}  // namespace
