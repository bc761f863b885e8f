// Job 'D': items without a code go up as 'U' records, then every sale is
// typed on the register as key frames.

#include <string>
#include <vector>

#include "tests/quarnel/e2e/quarnel_fixture.h"
#include "tests/support/dbf_writer.h"

namespace quarnel_e2e {
namespace {

using testsupport::DbfColumn;
using testsupport::WriteDbf;

const std::vector<DbfColumn> SaleColumns = {
    {"EAN_KOD", 'N', 13, 0}, {"NAZOV", 'C', 12, 0}, {"PC_S_DPH", 'N', 9, 2},
    {"PRED_MNOZ", 'N', 10, 3}, {"MOD", 'C', 1, 0},  {"C_KEY", 'C', 6, 0},
};

std::string Letters(const std::vector<sim::QuarnelRequest>& requests) {
  std::string letters;
  for (const sim::QuarnelRequest& r : requests) letters += r.Job();
  return letters;
}

TEST_F(QuarnelRun, SaleUploadsItemsWithoutCodeThenTypesTheSales) {
  WriteIni("01=10", "ALLFIELD=0\nPLUSALE=500\n");
  WriteDbf(dir.File("SALE.DBF"), SaleColumns,
           {{"0", "ROZOK", "0.15", "", "", ""},
            {"1203", "MLIEKO", "1.20", "2.500", "S", "012015"},
            {"0", "CHLIEB", "0.89", "1.000", "", ""}});
  // Records 2 and 3 are sold; record 1 is uploaded all the same.
  const RunResult run = Run({"01", "D1", "2", "3", dir.File("SALE")});
  EXPECT_TRUE(Has(run.out, Utf8(u8".P01->01:  Zápis úlohy [D] ... OK.")));

  const std::vector<sim::QuarnelRequest> requests = sim.Requests();
  EXPECT_EQ(Letters(requests), "ZAKUD");
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_EQ(requests[3].Mode(), '1');
  EXPECT_EQ(requests[4].text, std::string("S0101D1") + "0000000000002" + "0000000000003" + "1" + "583017");

  // Mode, the code from the record number, the name in hex, department 01,
  // the price with two decimals, the rest zeros.
  EXPECT_EQ(Written('U'),
            (std::vector<std::string>{
                std::string("D01U") + "0" + "0000000000501" + "524f5a4f4b20202020202020" + "01" + "00000015" +
                    "00" + "000000" + "00" + "0000",
                std::string("D01U") + "0" + "0000000000503" + "43484c494542202020202020" + "01" + "00000089" +
                    "00" + "000000" + "00" + "0000"}));

  // Record 2: S mode, price 1.20, quantity 2.5, code 1203 and PLU, the
  // extra keys 12 and 15; record 3: the uploaded code 503 and PLU; then
  // 36 and 20, which send the frame with its end mark: 23 slots filled.
  const std::string keys = std::string("ooo") + "052" + "001002010071" + "002013005070" + "001002010003015" +
                           "012015" + "005010003015" + "036020";
  EXPECT_EQ(Written('D'), (std::vector<std::string>{"D01D" + keys + std::string(26 * 3, '0') + "ppp"}));
}

// A number that is not one ends the sale at its record: none of that
// record's keys goes out, and no item goes up under a stand-in code.
TEST_F(QuarnelRun, SaleWithANumberThatIsNotOneEndsAtItsRecord) {
  WriteIni("01=10", "ALLFIELD=0\n");
  struct Case {
    const char* what;
    std::vector<std::vector<std::string>> rows;
    const char8_t* report;
    const char* file;  // code page 895
  };
  const std::vector<std::string> good = {"1203", "MLIEKO", "1.20", "2.500", "", ""};
  // Each ends at its record, the second.
  const char8_t* refused = u8"*E131/R00002: Nesprávny formát údajov";
  const char* refusedFile = "E131\r\nNespr\xA0vny form\xA0t \xA3" "dajov\r\nR2";
  const Case cases[] = {
      {"a quantity with a comma", {good, {"1203", "MLIEKO", "1.20", "2,500", "", ""}},
       refused, refusedFile},
      {"a price with a comma", {good, {"1203", "MLIEKO", "1,20", "1.000", "", ""}},
       refused, refusedFile},
      {"an item code of marks", {good, {"*************", "ROZOK", "0.15", "1.000", "", ""}},
       refused, refusedFile},
      // The keys have no minus and only the decimals they are given.
      {"a negative quantity", {good, {"1203", "MLIEKO", "1.20", "-2.5", "", ""}},
       refused, refusedFile},
      {"a negative price", {good, {"1203", "MLIEKO", "-1.20", "2.500", "", ""}},
       refused, refusedFile},
      {"a negative item code", {good, {"-1203", "MLIEKO", "1.20", "2.500", "", ""}},
       refused, refusedFile},
      {"an item code with a decimal", {good, {"1203.5", "MLIEKO", "1.20", "2.500", "", ""}},
       refused, refusedFile},
      {"a price with a third decimal", {good, {"1203", "MLIEKO", "1.205", "2.500", "", ""}},
       refused, refusedFile},
      {"a quantity with a fourth decimal", {good, {"1203", "MLIEKO", "1.20", "2.5001", "", ""}},
       refused, refusedFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim.Change([](sim::QuarnelState& state, sim::QuarnelFaults&) {
      state.written.clear();
      state.requests.clear();
    });
    WriteDbf(dir.File("SALE.DBF"), SaleColumns, c.rows);
    const RunResult run = Run({"01", "D1", "0", "0", dir.File("SALE")});
    EXPECT_TRUE(Has(run.out, Utf8(c.report)));
    EXPECT_TRUE(Lacks(run.out, "OK."));
    EXPECT_EQ(ErrorFile(), c.file);
    // The first record's keys were only queued: no key frame went.
    EXPECT_TRUE(Written('D').empty());
    EXPECT_TRUE(Written('U').empty());
    EXPECT_TRUE(RequestsFor('D').empty());
  }
}

TEST_F(QuarnelRun, RefusedKeyFrameEndsTheSaleWithItsLinkResult) {
  WriteIni("01=10", "ALLFIELD=0\n");
  // 13 keys a record: the first frame goes during record 4, the second
  // during record 8.
  const std::vector<std::string> sale = {"1203", "MLIEKO", "1.20", "2.500", "", ""};
  WriteDbf(dir.File("SALE.DBF"), SaleColumns, std::vector<std::vector<std::string>>(10, sale));
  sim.Change([](sim::QuarnelState&, sim::QuarnelFaults& f) {
    f.refuseJob = 'D';
    f.refuseFrameAt = 2;
  });
  const RunResult run = Run({"01", "D1", "0", "0", dir.File("SALE")});
  EXPECT_TRUE(Has(run.out, Utf8(u8"*E128/R00008: Pokladnica neodovedá")));
  EXPECT_TRUE(Lacks(run.out, "OK."));
  EXPECT_EQ(Written('D').size(), 1u);
  EXPECT_TRUE(Written('U').empty());
  EXPECT_EQ(ErrorFile(), "E128\r\nPokladnica neodoved\xA0\r\nR8");
}

TEST_F(QuarnelRun, RefusedRequestForTheKeysEndsTheSale) {
  WriteIni("01=10", "ALLFIELD=0\n");
  WriteDbf(dir.File("SALE.DBF"), SaleColumns, {{"1203", "MLIEKO", "1.20", "", "", ""}});
  sim.Change([](sim::QuarnelState&, sim::QuarnelFaults& f) {
    f.refuseJob = 'D';
    f.refuseFrameAt = 0;
  });
  const RunResult run = Run({"01", "D1", "0", "0", dir.File("SALE")});
  EXPECT_TRUE(Has(run.out, Utf8(u8"*E128/R00001: Pokladnica neodovedá")));
  EXPECT_TRUE(Lacks(run.out, "OK."));
  EXPECT_TRUE(RequestsFor('D').empty());
  EXPECT_TRUE(Written('D').empty());
}

}  // namespace
}  // namespace quarnel_e2e
