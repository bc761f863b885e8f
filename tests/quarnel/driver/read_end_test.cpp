#include "quarnel/driver/transfer_loops.h"
#include "tests/quarnel/driver/loop_fixture.h"

namespace {

int Rescales = 0;

int CountingRescale(db4table*, char*, char, int) {
  ++Rescales;
  return 255;
}

// A read of sold quantities from a version-2.0 register whose table already
// holds a record.
class ReadEnd : public RecordLoops {
 protected:
  void SetUp() override {
    RecordLoops::SetUp();
    Setting("TEXTFILE").value = 1;
    JobRecords.rescaleQuantities = CountingRescale;
    Rescales = 0;
    DeviceVersion = 20;
    MakeTable("SOLD", {{"N_PLU", 'N', 13, 0}, {"N_QTY", 'N', 10, 3}}, {5});
  }
};

TEST_F(ReadEnd, AbortedListIsNeitherRescaledNorExported) {
  SetLinkAbort();
  int result = 0;
  EXPECT_NE(ReadRecords(table_, 'X', result), EOT);
  EXPECT_EQ(Rescales, 0);
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(dir_.Exists("SOLD.TXT"));
  EXPECT_NE(LinkState.Errors & LinkAbort, 0);
}

}  // namespace
