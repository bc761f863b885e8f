#include "quarnel/driver/transfer_loops.h"
#include "tests/quarnel/driver/loop_fixture.h"

namespace {

int Rescales = 0;

// A rescaling asks on this link: it counts the requests and refuses them.
RescaleLink CountingLink() {
  RescaleLink link = JobRescaleLink();
  link.sendCommand = [](const char*) -> uint8_t {
    ++Rescales;
    return NAK;
  };
  return link;
}

// A read of sold quantities from a version-2.0 register whose table already
// holds a record; its departments differ in decimals, so a rescaling would
// ask the register.
class ReadEnd : public RecordLoops {
 protected:
  void SetUp() override {
    RecordLoops::SetUp();
    Setting("TEXTFILE").value = 1;
    JobRecords.rescaleLink = CountingLink;
    Rescales = 0;
    DeviceVersion = 20;
    DepartmentFlags[1] = 2;
    DepartmentFlags[2] = 3;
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
