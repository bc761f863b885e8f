// Job layouts by letter and their adjustments to the connected register.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quarnel/job_state.h"
#include "quarnel/records/job_layouts.h"
#include "quarnel/register_state.h"

namespace {

// A column as the tables of the job list write it: "N8", "N5.2", "C12".
std::string Column(const db4field_info& row) {
  // Adds the decimals only when they are nonzero: {"N_AMT",'N',11,2} gives "N_AMT N11.2", while a
  // 3-wide field with 0 decimals gives "N N3".
  std::string text = std::string(row.name) + ' ' + row.type + std::to_string(row.length);
  if (row.decimals != 0) text += '.' + std::to_string(row.decimals);
  return text;
}

std::vector<std::string> Columns(const db4field_info* layout) {
  std::vector<std::string> columns;
  // Stops at the row whose name is null, which ends a layout; a null layout gives an empty list.
  for (; layout != nullptr && layout->name != nullptr; ++layout) columns.push_back(Column(*layout));
  return columns;
}

// The defaults are read mode '0', two price decimals and flags 0, which is the baseline that
// LetterCases lists.
std::vector<std::string> Select(char letter, char mode = '0', int priceDecimals = 2, int flagsAnd = 0) {
  return Columns(SelectJobLayout(letter, mode, priceDecimals, flagsAnd));
}

class Layouts : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetJobState();
    // Layouts depend on DeviceVersion. Every test starts at 20, and the tests that need another
    // version set it themselves.
    DeviceVersion = 20;
  }
  void TearDown() override { ResetJobState(); }
};

struct LetterCase {
  char letter;
  std::vector<std::string> columns;
};

// Price decimals 2, version 20, read.
const LetterCase LetterCases[] = {
    {'B', {"N N3", "N_CODE N3", "N_CHAR N2"}},
    {'C', {"N N3", "C_TEXT C18"}},
    {'D', {"N_MOD N1", "EAN_KOD N13", "NAZOV C12", "C_TS N2", "PC_S_DPH N9.2", "N_HLT N2",
           "STATUS N6", "PER_DPH N4.1", "N_GRP N2", "N_GRP2 N4"}},
    {'U', {"N_MOD N1", "EAN_KOD N13", "NAZOV C12", "C_TS N2", "PC_S_DPH N9.2", "N_HLT N2",
           "STATUS N6", "PER_DPH N4.1", "N_GRP N2", "N_GRP2 N4"}},
    {'E', {"N_RCPT N4"}},
    {'F', {"N_PSW N4"}},
    {'G', {"N N1", "C_LOGO1 C18", "C_LOGO2 C18", "C_LOGO3 C18", "C_LOGO4 C18", "C_LOGO5 C18",
           "C_LOGO6 C18", "C_LOGO7 C18", "C_LOGO8 C18"}},
    {'H', {"N N1", "C_NOTE1 C18", "C_NOTE2 C18", "C_NOTE3 C18", "C_NOTE4 C18", "C_NOTE5 C18"}},
    {'I', {"N N2", "N_AMT N9.2"}},
    {'J', {"C_CSHR_A C8", "C_CSHR_B C8", "C_CSHR_D C8", "C_CSHR_E C8"}},
    {'K', {"N N1", "N_MOD N1", "PER_DPH N6.3", "N_MIN N4"}},
    {'M', {"N_1AMT N9.2", "N_1HLT N2", "N_1F N6", "N_2AMT N9.2", "N_2HLT N2", "N_2F N6",
           "N_3AMT N9.2", "N_3HLT N2", "N_3F N6", "N_4AMT N9.2", "N_4HLT N2", "N_4F N6",
           "N_NAMT N9.2", "N_NHLT N2", "N_NF N6"}},
    {'N', {"N_TCSH N2", "N_TCHK N2", "N_TCHG N2", "N_TCD1 N2", "N_TCD2 N2", "N_TCD3 N2",
           "N_TCD4 N2", "N_TRA N2", "N_TPO N2", "N_FCSH N2", "N_FCHK N2", "N_FCHG N2",
           "N_FCD1 N2", "N_FCD2 N2", "N_FCD3 N2", "N_FCD4 N2", "N_FRA N2", "N_FPO N2",
           "N_FEC N2", "N_FVOID N2", "N_ N2"}},
    {'O', {"N_FC1 N7.4", "N_FC2 N7.4", "N_FC3 N7.4", "N_FC4 N7.4", "N_FC5 N7.4"}},
    {'P', {"N_X1CHAIN N24", "N_X2CHAIN N24", "N_Z1CHAIN N24", "N_Z2CHAIN N24"}},
    {'Q', {"N_DRWA N1", "N_DRWB N1", "N_DRWD N1", "N_DRWE N1"}},
    {'R', {"N N2", "N_F N1", "N_GRP N4", "C_GRP C12"}},
    {'S', {"N N2", "N_CLERK N6", "C_CLERK C8"}},
    {'V', {"N_PLU N13", "N_LNK N13"}},
    {'X', {"N_PLU N13", "N_QTY N10.3"}},
    {'Y', {"N_TM1 N5.2", "N_TM2 N5.2", "N_TM3 N5.2", "N_TM4 N5.2", "N_TM5 N5.2", "N_SH1 N1",
           "N_SH2 N1", "N_SH3 N1", "N_SH4 N1", "N_SH5 N1", "N_SH N1"}},
    {'Z', {"N_SEQ N4", "C_DATA C120"}},
    {'a', {"N_DPT N2", "N_QTY N10.3", "N_AMT N11.2"}},
    {'b', {"N_DPT N2", "N_QTY N10.3", "N_AMT N11.2"}},
    {'c', {"EAN_KOD N13", "PRED_MNOZ N10.3", "PRED_HODN N11.2"}},
    {'d', {"EAN_KOD N13", "PRED_MNOZ N10.3", "PRED_HODN N11.2"}},
    {'g', {"N N6", "A_NET N6", "Q_NETL N6", "A_NETL N11.2", "Q_CASH N6", "A_CASH N11.2",
           "Q_CHCK N6", "A_CHCK N11.2", "Q_CHRG N6", "A_CHRG N11.2", "Q_CARD N6", "A_CARD N11.2",
           "Q_FOOD N6", "A_FOOD N11.2", "Q_NOSL N6"}},
    {'h', {"N N6", "A_NET N6", "Q_NETL N6", "A_NETL N11.2", "Q_CASH N6", "A_CASH N11.2",
           "Q_CHCK N6", "A_CHCK N11.2", "Q_CHRG N6", "A_CHRG N11.2", "Q_CARD N6", "A_CARD N11.2",
           "Q_FOOD N6", "A_FOOD N11.2", "Q_NOSL N6"}},
    {'m', {"Q_PLU_DAY N11.3", "A_PLU_DAY N11.2", "Q_DPT_DAY N11.3", "A_DPT_DAY N11.2",
           "Q_PLU_ACC N11.3", "A_PLU_ACC N11.2", "Q_DPT_ACC N11.3", "A_DPT_ACC N11.2"}},
    {'n', {"A_NET N11.2"}},
    {'o', {"A_NET N11.2"}},
};

TEST_F(Layouts, EachLetterHasItsColumnsInOrder) {
  // Vector equality checks the count, the order and each name, type, length and decimals together.
  for (const LetterCase& c : LetterCases) {
    EXPECT_EQ(Select(c.letter), c.columns) << "job " << c.letter;
  }
}

TEST_F(Layouts, LongLettersCountAndEnds) {
  struct Case {
    char letter;
    size_t count;
    const char* first;
    const char* last;
  };
  const Case cases[] = {
      {'@', 65, "Q_ECR N2", "F_ECR_32 N2"}, {'A', 39, "F01 N2", "F39 N2"},
      {'k', 48, "Q_00 N6", "A_23 N11.2"},   {'l', 48, "Q_00 N6", "A_23 N11.2"},
      {'e', 80, "N N1", "A_FC5_D N11.2"},   {'f', 71, "N N1", "A_FC5_IN N11.2"},
      {'i', 102, "GT1 N15.2", "Q_ZCTR N4"}, {'j', 92, "GT1 N15.2", "A_FC5_IN N11.2"},
  };
  for (const Case& c : cases) {
    // These layouts are too long to list in full, so only the count and the two ends are checked,
    // with ASSERT stopping before front or back of a short list.
    const std::vector<std::string> columns = Select(c.letter);
    ASSERT_EQ(columns.size(), c.count) << "job " << c.letter;
    EXPECT_EQ(columns.front(), c.first) << "job " << c.letter;
    EXPECT_EQ(columns.back(), c.last) << "job " << c.letter;
  }
  // Spot checks inside the long layouts catch columns that are shifted while the count and the
  // ends still hold.
  EXPECT_EQ(Select('@')[1], "N_ECR_01 N2");
  EXPECT_EQ(Select('@')[33], "F_ECR_01 N2");
  EXPECT_EQ(Select('k')[2], "Q_01 N6");
}

TEST_F(Layouts, ReportPartsJoinInTheirOrder) {
  // 'e' is parts 1 to 5: part 2 starts after the 12 columns of part 1.
  const std::vector<std::string> e = Select('e');
  EXPECT_EQ(e[1], "A_NET N11.2");
  EXPECT_EQ(e[11], "A_GTL N11.2");
  EXPECT_EQ(e[12], "Q_VOID N6");
  EXPECT_EQ(e[35], "A_NETL N11.2");
  EXPECT_EQ(e[36], "Q_CASH N6");
  EXPECT_EQ(e[57], "Q_CUST N6");
  EXPECT_EQ(e[58], "Q_RA N6");
  EXPECT_EQ(e[71], "A_CASH_D N11.2");
  // 'i' is parts 6, 2, 3, 7, 5, 8; part 7 has its card counts as amounts.
  const std::vector<std::string> i = Select('i');
  // The indices are offsets into the joined parts, so a part with a wrong length moves every later
  // index.
  EXPECT_EQ(i[3], "A_NET N11.2");
  EXPECT_EQ(i[24], "Q_VOID N6");
  EXPECT_EQ(i[70], "Q_CASH_RA N6");
  EXPECT_EQ(i[82], "Q_CRD1_IN N11.2");
  EXPECT_EQ(i[92], "A_CASH_D N11.2");
}

TEST_F(Layouts, NoLayoutOutsideTheLettersOrInTheGap) {
  // The letters between 'Z' and 'a' form the gap. For each of these letters the test expects a
  // null layout and CurrentLayout left empty.
  for (char letter : {'p', '[', '\\', ']', '^', '_', '`', '?', '0'}) {
    EXPECT_EQ(SelectJobLayout(letter, '0', 2, 0), nullptr) << "job " << letter;
    EXPECT_TRUE(CurrentLayout.empty());
  }
}

TEST_F(Layouts, PriceColumnsFollowThePriceDecimals) {
  // The test expects 2 decimals to give N9.2, 0 to give N8 with no point, and 3 to give N9.3; GT1
  // of 'i' likewise drops from N15.2 to N14.
  EXPECT_EQ(Select('U', '0', 2)[4], "PC_S_DPH N9.2");
  EXPECT_EQ(Select('U', '0', 0)[4], "PC_S_DPH N8");
  EXPECT_EQ(Select('U', '0', 3)[4], "PC_S_DPH N9.3");
  EXPECT_EQ(Select('i', '0', 0)[0], "GT1 N14");
}

TEST_F(Layouts, QuantityFlagFromVersion20) {
  DeviceVersion = 19;
  // Version 19 has seven columns. Version 20 inserts N_QF N2 between STATUS and PER_DPH.
  EXPECT_EQ(Select('T'), (std::vector<std::string>{"C_TS N2", "N_TS C12", "N_AMT N9.2", "N_HLT N2",
                                                    "STATUS N6", "PER_DPH N4.1", "N_GRP N2"}));
  DeviceVersion = 20;
  EXPECT_EQ(Select('T'),
            (std::vector<std::string>{"C_TS N2", "N_TS C12", "N_AMT N9.2", "N_HLT N2", "STATUS N6",
                                      "N_QF N2", "PER_DPH N4.1", "N_GRP N2"}));
}

TEST_F(Layouts, QuantityOfAWrittenXFollowsTheDepartments) {
  // In write mode '1', the flags set the quantity: 0 gives N6, 2 gives N9.2 and 3 gives N9.3. Read
  // mode '0' keeps N10.3 whatever the flags.
  EXPECT_EQ(Select('X', '1', 2, 0)[1], "N_QTY N6");
  EXPECT_EQ(Select('X', '1', 2, 2)[1], "N_QTY N9.2");
  EXPECT_EQ(Select('X', '1', 2, 3)[1], "N_QTY N9.3");
  EXPECT_EQ(Select('X', '0', 2, 3)[1], "N_QTY N10.3");
  EXPECT_EQ(Select('X', '0', 2, 0)[1], "N_QTY N10.3");
}

TEST_F(Layouts, KeysEndAfterTheSecondItemFromVersion25) {
  // Version 24 still has seven columns, and from version 25 the list stops at N_PLU2.
  DeviceVersion = 24;
  EXPECT_EQ(Select('W').size(), 7u);
  DeviceVersion = 25;
  EXPECT_EQ(Select('W'), (std::vector<std::string>{"N N3", "N_KEY N3", "N_PLU1 N13", "N_PLU2 N13"}));
}

TEST_F(Layouts, FlagColumnsOfLShortFromVersion12) {
  // The count stays at 15 across the version change. Only the flag columns go from N6 at version
  // 11 to N2 at version 12.
  DeviceVersion = 11;
  const std::vector<std::string> old = Select('L');
  ASSERT_EQ(old.size(), 15u);
  EXPECT_EQ(old[0], "N_GNP N5.2");
  EXPECT_EQ(old[2], "N_GNF N6");
  EXPECT_EQ(old[14], "N_NPF N6");
  DeviceVersion = 12;
  const std::vector<std::string> now = Select('L');
  EXPECT_EQ(now, (std::vector<std::string>{
                     "N_GNP N5.2", "N_GNHI N5.2", "N_GNF N2", "N_GPP N5.2", "N_GPHI N5.2",
                     "N_GPF N2", "N_NNP N5.2", "N_NNHI N5.2", "N_NNF N2", "N_INP N5.2",
                     "N_INHI N5.2", "N_INF N2", "N_NPP N5.2", "N_NPHI N5.2", "N_NPF N2"}));
}

TEST_F(Layouts, SelectedLayoutIsTheCurrentOne) {
  const db4field_info* layout = SelectJobLayout('V', '0', 2, 0);
  // The returned pointer is CurrentLayout's own storage. 'V' has two columns plus a terminating
  // row with a null name and type 0, hence size 3.
  ASSERT_EQ(layout, CurrentLayout.data());
  ASSERT_EQ(CurrentLayout.size(), 3u);
  EXPECT_EQ(CurrentLayout[2].name, nullptr);
  EXPECT_EQ(CurrentLayout[2].type, 0);
}

}  // namespace
