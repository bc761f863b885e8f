// Sales typed as keys: the keys of a sale record and the key frames on the
// wire.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "dbf/close4.h"
#include "dbf/context4.h"
#include "dbf/field4.h"
#include "dbf/mem4.h"
#include "dbf/record4.h"
#include "dbf/table4.h"
#include "frame/job_host.h"
#include "frame/program_profile.h"
#include "frame/report.h"
#include "frame/table_context.h"
#include "quarnel/job_request.h"
#include "quarnel/job_state.h"
#include "quarnel/keys/key_emulation.h"
#include "quarnel/link/port_glue.h"
#include "quarnel/link_state.h"
#include "quarnel/program.h"
#include "quarnel/settings.h"
#include "tests/sim/quarnel_sim.h"
#include "tests/support/job_tables.h"
#include "tests/support/temp_dir.h"

namespace {

using Codes = std::vector<int>;

// A sale record: each column's text as the table holds it; an empty text
// leaves the column out of the table.
struct Sale {
  const char* ean;
  const char* price;     // PC_S_DPH, N9.2 (N8 with price decimals 0)
  const char* quantity;  // PRED_MNOZ, N10.3
  const char* mode;      // MOD, C1
  const char* keys;      // C_KEY, C11
};

class KeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetJobState();
    testsupport::NoErrorFile(Settings);
    Setting("PLUSALE").value = 0;
    testsupport::OpenJobTables(false);
    std::memcpy(JobRequest + RequestMasterAt, "0101", 4);
    JobRequest[RequestJobAt] = 'D';
    JobRequest[RequestModeAt] = '1';
  }
  void TearDown() override {
    testsupport::CloseJobTables();
    ResetJobState();
  }

  // A table of the sale's columns holding `count` copies of it.
  db4table* SaleTable(const Sale& sale, int priceDecimals = 2, int count = 1,
                      db4field_info quantityColumn = {"PRED_MNOZ", 'N', 10, 3}) {
    std::vector<db4field_info> columns;
    if (*sale.ean) columns.push_back({"EAN_KOD", 'N', 13, 0});
    if (*sale.price) columns.push_back({"PC_S_DPH", 'N', static_cast<int16_t>(priceDecimals ? 9 : 8),
                                        static_cast<int16_t>(priceDecimals)});
    if (*sale.quantity) columns.push_back(quantityColumn);
    if (*sale.mode) columns.push_back({"MOD", 'C', 1, 0});
    if (*sale.keys) columns.push_back({"C_KEY", 'C', 11, 0});
    columns.push_back({"NAZOV", 'C', 12, 0});
    columns.push_back({nullptr, 0, 0, 0});
    db4table* table = tbl4create(&TableContext, dir_.File("SALE").c_str(), columns.data(), nullptr);
    EXPECT_NE(table, nullptr);
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(tbl4new_record(table, 0), 0);
      tbl4blank_record(table);
      Put(table, "EAN_KOD", sale.ean);
      Put(table, "PC_S_DPH", sale.price);
      Put(table, "PRED_MNOZ", sale.quantity);
      Put(table, "MOD", sale.mode);
      Put(table, "C_KEY", sale.keys);
      EXPECT_EQ(tbl4write_new_record(table), 0);
    }
    return table;
  }

  // Stores the text right-aligned in a number column, left-aligned in a
  // text column.
  static void Put(db4table* table, const char* name, const char* text) {
    db4field* field = tbl4field_by_name(table, name);
    if (!field || !*text) return;
    std::string value = text;
    const size_t width = static_cast<size_t>(fld4width(field));
    if (fld4type(field) == 'N') value.insert(0, width - value.size(), ' ');
    fld4put_text(field, value.c_str());
  }

  // The codes queued in the frame being built.
  static Codes Queued() {
    Codes codes;
    for (int slot = 0; slot < KeySlotCount; ++slot)
      codes.push_back(std::stoi(std::string(KeyBuffer + slot * KeySlotWidth, KeySlotWidth)));
    return codes;
  }

  testsupport::TempDir dir_{"quarnel-keys"};
};

// The keys a record presses, queued without reaching the register; none
// for a record refused (LinkNoStx).
struct SaleCase {
  const char* what;
  Sale sale;
  int priceDecimals;
  Codes codes;
};

class SaleKeyTest : public KeyTest {
 protected:
  template <size_t N>
  void ExpectKeys(const SaleCase (&cases)[N]) {
    for (const SaleCase& c : cases) {
      SCOPED_TRACE(c.what);
      db4table* table = SaleTable(c.sale, c.priceDecimals);
      ASSERT_NE(table, nullptr);
      ASSERT_EQ(tbl4read_record(table, 1), 0);
      KeyRequestSent = 1;  // no "ooo": the frame holds only the codes
      KeySlotCount = 0;
      LinkState.Errors = 0;
      EXPECT_EQ(SendSaleKeys(table, c.priceDecimals), ACK);
      EXPECT_EQ(Queued(), c.codes);
      EXPECT_EQ(LinkState.Errors, c.codes.empty() ? LinkNoStx : 0);
      db4close_all(&TableContext);
    }
    LinkState.Errors = 0;
  }
};

TEST_F(SaleKeyTest, KeysOfASaleRecord) {
  const SaleCase cases[] = {
      {"price, quantity, code", {"1203", "1.20", "2.500", "", ""}, 2,
       {1, 2, 10, 71, 2, 13, 5, 70, 1, 2, 10, 3, 15}},
      {"quantity 1 sends no quantity", {"1203", "1.20", "1.000", "", ""}, 2, {1, 2, 10, 71, 1, 2, 10, 3, 15}},
      {"price 0 sends no price", {"1203", "0.00", "2.500", "", ""}, 2, {2, 13, 5, 70, 1, 2, 10, 3, 15}},
      {"price decimals 0", {"1203", "15", "", "", ""}, 0, {1, 5, 71, 1, 2, 10, 3, 15}},
      {"three price decimals padded", {"7", "0.50", "", "", ""}, 3, {10, 5, 10, 10, 71, 7, 15}},
      {"quantity below 1", {"7", "", "0.250", "", ""}, 2, {10, 13, 2, 5, 70, 7, 15}},
      {"whole quantity keeps its point", {"7", "", "3.000", "", ""}, 2, {3, 13, 70, 7, 15}},
      {"mode S", {"7", "", "", "S", ""}, 2, {52, 7, 15}},
      {"mode R", {"7", "", "", "R", ""}, 2, {53, 7, 15}},
      {"other mode", {"7", "", "", "X", ""}, 2, {7, 15}},
      {"extra keys", {"7", "", "", "", "012015"}, 2, {7, 15, 12, 15}},
      {"extra key modulo 256", {"7", "", "", "", "300"}, 2, {7, 15, 44}},
      {"blank and zero groups send nothing", {"7", "", "", "", "   000099"}, 2, {7, 15, 99}},
      {"a short last group is ignored", {"7", "", "", "", "00400500102"}, 2, {7, 15, 4, 5, 1}},
      {"no code column: the record number", {"", "1.20", "", "", ""}, 2, {1, 15}},
  };
  ExpectKeys(cases);
}

// Numbers as other tools store them: read whole, or the sale sends no key
// at all.  Texts as wide as their column are stored as they stand.
TEST_F(SaleKeyTest, NumbersOfASaleAreReadWhole) {
  const SaleCase cases[] = {
      {"price with a plus", {"1203", "+1.20", "", "", ""}, 2, {1, 2, 10, 71, 1, 2, 10, 3, 15}},
      {"price left-aligned", {"1203", "1.20     ", "", "", ""}, 2, {1, 2, 10, 71, 1, 2, 10, 3, 15}},
      {"quantity with a plus", {"7", "", "+2.500", "", ""}, 2, {2, 13, 5, 70, 7, 15}},
      {"code left-aligned", {"1203         ", "", "", "", ""}, 2, {1, 2, 10, 3, 15}},
      {"price with a comma", {"1203", "1,20", "", "", ""}, 2, {}},
      {"price of marks", {"1203", "*********", "", "", ""}, 2, {}},
      {"quantity with a comma", {"7", "1.20", "2,500", "", ""}, 2, {}},
      {"quantity with an exponent", {"7", "", "2.5e1", "", ""}, 2, {}},
      {"code with a letter", {"12X3", "1.20", "", "", ""}, 2, {}},
  };
  ExpectKeys(cases);
}

// The keys have no minus and carry only the decimals they are given: a
// number they would type as another ends the sale at its record, before
// any of its keys.  Zero decimals beyond those are dropped as before.
TEST_F(SaleKeyTest, NumbersTheKeysCannotCarrySendNoKeyOfTheirSale) {
  const SaleCase cases[] = {
      {"negative price", {"7", "-1.20", "", "", ""}, 2, {}},
      {"negative quantity", {"1203", "1.20", "-2.5", "", ""}, 2, {}},
      {"negative whole quantity", {"7", "", "-2.000", "", ""}, 2, {}},
      {"negative quantity of one", {"7", "", "-1", "", ""}, 2, {}},
      {"negative code", {"-1203", "1.20", "2.500", "", ""}, 2, {}},
      {"code with a decimal", {"1203.5", "1.20", "", "", ""}, 2, {}},
      {"price with a third decimal", {"7", "1.205", "", "", ""}, 2, {}},
      {"price with a decimal, price decimals 0", {"7", "15.5", "", "", ""}, 0, {}},
      {"quantity with a fourth decimal", {"7", "", "2.5001", "", ""}, 2, {}},
      {"quantity just above one", {"7", "", "1.0001", "", ""}, 2, {}},
      {"quantity just above zero", {"7", "", "0.0004", "", ""}, 2, {}},
      {"code with zero decimals", {"1203.00", "1.20", "", "", ""}, 2, {1, 2, 10, 71, 1, 2, 10, 3, 15}},
      {"price with a zero third decimal", {"7", "1.200", "", "", ""}, 2, {1, 2, 10, 71, 7, 15}},
      {"price with a zero decimal, price decimals 0", {"7", "15.0", "", "", ""}, 0, {1, 5, 71, 7, 15}},
      {"quantity with a zero fourth decimal", {"7", "", "2.5000", "", ""}, 2, {2, 13, 5, 70, 7, 15}},
      // Not typed: the item went up with its price as a 'U' record.
      {"negative price of an item without code", {"0", "-1.20", "", "", ""}, 2, {1, 15}},
  };
  ExpectKeys(cases);
}

// A quantity is read from all its digits, in a column wider than a number
// text is read by too, and is 1 only when it is exactly 1.
TEST_F(SaleKeyTest, QuantityIsReadWhole) {
  struct Case {
    const char* quantity;
    db4field_info column;
    Codes codes;
  };
  const Case cases[] = {
      {"2.000", {"PRED_MNOZ", 'N', 60, 3}, {2, 13, 70, 7, 15}},
      {"1.000", {"PRED_MNOZ", 'N', 60, 3}, {7, 15}},
      {"1.00000000000000001", {"PRED_MNOZ", 'N', 20, 17}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.quantity) + " N" + std::to_string(c.column.length));
    db4table* table = SaleTable({"7", "", c.quantity, "", ""}, 2, 1, c.column);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(tbl4read_record(table, 1), 0);
    KeyRequestSent = 1;
    KeySlotCount = 0;
    LinkState.Errors = 0;
    EXPECT_EQ(SendSaleKeys(table, 2), ACK);
    EXPECT_EQ(Queued(), c.codes);
    EXPECT_EQ(LinkState.Errors, c.codes.empty() ? LinkNoStx : 0);
    db4close_all(&TableContext);
  }
  LinkState.Errors = 0;
}

TEST_F(KeyTest, ItemWithoutCodeIsTypedUnderItsUploadNumber) {
  Setting("PLUSALE").value = 500;
  db4table* table = SaleTable({"0", "1.20", "1.000", "", ""}, 2, 3);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(tbl4read_record(table, 3), 0);
  KeyRequestSent = 1;
  EXPECT_EQ(SendSaleKeys(table, 2), ACK);
  EXPECT_EQ(Queued(), (Codes{5, 10, 3, 15}));
}

TEST_F(KeyTest, ReportedMissingColumnEndsTheJobBeforeAnyKey) {
  db4table* table = SaleTable({"1203", "1.20", "2.500", "", ""});
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(tbl4read_record(table, 1), 0);
  SetRunningProgram(&QuarnelProfile);
  TableContext.report_unknown_field = 1;  // ALLFIELD=1: MOD and C_KEY are missing
  KeyRequestSent = 1;
  EXPECT_THROW(SendSaleKeys(table, 2), SilentAbort);
  SetRunningProgram(nullptr);
  JobStatus = 0;
  EXPECT_EQ(TableContext.error_code, -210);
  EXPECT_EQ(KeySlotCount, 0);
}

TEST_F(KeyTest, NumberKeysByFlags) {
  KeyRequestSent = 1;
  const struct {
    const char* text;
    int decimals, flags;
    Codes codes;
  } cases[] = {
      {"  12.340", 3, 0, {1, 2, 3, 4}},
      {"  12.340", 3, NumberKeysPoint, {1, 2, 13, 3, 4}},
      {"  12.340", 3, NumberKeysPad, {1, 2, 3, 4, 10}},
      {"  12.345", 2, NumberKeysPad, {1, 2, 3, 4}},
      {"  12.345", 0, NumberKeysPoint | NumberKeysPad, {1, 2}},
      {"12", 2, NumberKeysPoint | NumberKeysPad, {1, 2}},
      {"10.05", 2, NumberKeysPad, {1, 10, 10, 5}},
      {"1x5", 2, NumberKeysPad, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    KeySlotCount = 0;
    EXPECT_EQ(SendNumberKeys(c.text, c.decimals, c.flags), 1);
    EXPECT_EQ(Queued(), c.codes);
  }
  KeySlotCount = 0;
  EXPECT_EQ(SendIntegerKeys(4070, 0, 0), 1);
  EXPECT_EQ(Queued(), (Codes{4, 10, 7, 10}));
}

// Key frames against the simulated register.
class KeyFrameTest : public KeyTest {
 protected:
  void SetUp() override {
    KeyTest::SetUp();
    ASSERT_TRUE(sim.Ok());
    setenv("COM7", sim.SlavePath().c_str(), 1);
    ASSERT_EQ(OpenPortForJob(7, 9600), 0);
    sim.Start();
  }
  void TearDown() override {
    sim.Stop();
    KeyTest::TearDown();  // closes the port
  }

  std::vector<std::string> KeyFrames() { return sim.Written()['D']; }
  std::vector<sim::QuarnelRequest> Requests() { return sim.Requests(); }

  sim::QuarnelSim sim;
};

std::string Slots(int from, int to) {
  std::string text;
  char slot[8];
  for (int code = from; code <= to; ++code) {
    std::snprintf(slot, sizeof slot, "%03d", code);
    text += slot;
  }
  return text;
}

TEST_F(KeyFrameTest, FirstFrameHoldsTheMarkAnd47CodesTheNext48) {
  // Codes other than 20, which would end the frame early.
  for (int code = 101; code <= 146; ++code) ASSERT_EQ(SendKeyCode(static_cast<uint8_t>(code)), ACK);
  EXPECT_TRUE(Requests().empty());
  EXPECT_TRUE(KeyFrames().empty());
  EXPECT_EQ(SendKeyCode(147), ACK);
  ASSERT_EQ(Requests().size(), 1u);
  EXPECT_EQ(Requests()[0].text, "S0101D1" + std::string(27, '0') + "583017");
  EXPECT_EQ(KeyRequestSent, 1);
  EXPECT_EQ(KeySlotCount, 0);

  for (int code = 151; code <= 198; ++code) ASSERT_EQ(SendKeyCode(static_cast<uint8_t>(code)), ACK);
  EXPECT_EQ(Requests().size(), 1u);
  const std::vector<std::string> frames = KeyFrames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], "D01Dooo" + Slots(101, 147) + "000000");
  EXPECT_EQ(frames[1], "D01D" + Slots(151, 198) + "000000");
}

TEST_F(KeyFrameTest, FinishSendsTheLastFrameWithItsEndMark) {
  for (uint8_t code : {1, 2, 3}) ASSERT_EQ(SendKeyCode(code), ACK);
  EXPECT_EQ(FinishKeySale(), ACK);
  ASSERT_EQ(Requests().size(), 1u);
  EXPECT_EQ(Requests()[0].Job(), 'D');
  const std::vector<std::string> frames = KeyFrames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], "D01Dooo001002003036020" + std::string(43 * 3, '0') + "ppp");
  ASSERT_EQ(frames[0].size(), 4u + 150);
}

TEST_F(KeyFrameTest, RefusedRequestIsTheAnswerAndSendsNoFrame) {
  sim.Change([](sim::QuarnelState&, sim::QuarnelFaults& f) {
    f.refuseJob = 'D';
    f.refuseFrameAt = 0;
  });
  EXPECT_EQ(SendKeyCode(1), ACK);
  EXPECT_EQ(FinishKeySale(), NAK);
  EXPECT_EQ(KeyRequestSent, 1);
  EXPECT_TRUE(Requests().empty());
  EXPECT_TRUE(KeyFrames().empty());
}

TEST_F(KeyFrameTest, RefusedKeyFrameStopsTheSale) {
  sim.Change([](sim::QuarnelState&, sim::QuarnelFaults& f) {
    f.refuseJob = 'D';
    f.refuseFrameAt = 2;
  });
  // Code, PLU and three extra keys: 5 keys a record.  The first frame goes
  // with the 10th record, the second would go with the 19th.
  db4table* table = SaleTable({"7", "", "", "", "00100200304"}, 2, 20);
  ASSERT_NE(table, nullptr);
  int record = 1;
  uint8_t answer = ACK;
  for (; record <= 20 && answer == ACK; ++record) {
    ASSERT_EQ(tbl4read_record(table, record), 0);
    answer = SendSaleKeys(table, 2);
  }
  EXPECT_EQ(answer, NAK);
  EXPECT_EQ(record - 1, 19);
  // Nothing of the record after the refused frame was queued.
  EXPECT_EQ(KeySlotCount, 0);
  EXPECT_EQ(KeyFrames().size(), 1u);
  EXPECT_EQ(LinkState.Errors, 0);
}

}  // namespace
