/*
 * Describes, per job letter, the table columns of a register record, and builds the column list a
 * job uses. Each letter from the at sign on indexes JobLayouts, whose entry names one or more
 * field arrays that are joined in order. SelectJobLayout copies them into the shared
 * CurrentLayout, then adjusts widths and decimals for the register version, the job mode and the
 * price decimals, and closes the list with a null-named row. The pointer it returns stays valid
 * only until the next call clears and refills CurrentLayout.
 */
#include "quarnel/records/job_layouts.h"

#include <cstring>

#include "quarnel/register_state.h"

namespace {

// Marks a column whose decimals are not fixed: SelectJobLayout gives it the job's price decimals
// and one more character for the point.
constexpr int16_t Price = PriceColumn;
// A row with a null name ends each field array; every loop below stops at it.
constexpr db4field_info End = {nullptr, 0, 0, 0};

}  // namespace

// Each row gives a column's name, type letter, width and decimals; '@' has one count column and
// two runs of 32 two-digit columns.
constexpr db4field_info LayoutAt[] = {
    {"Q_ECR", 'N', 2, 0}, {"N_ECR_01", 'N', 2, 0}, {"N_ECR_02", 'N', 2, 0}, {"N_ECR_03", 'N', 2, 0},
    {"N_ECR_04", 'N', 2, 0}, {"N_ECR_05", 'N', 2, 0}, {"N_ECR_06", 'N', 2, 0}, {"N_ECR_07", 'N', 2, 0},
    {"N_ECR_08", 'N', 2, 0}, {"N_ECR_09", 'N', 2, 0}, {"N_ECR_10", 'N', 2, 0}, {"N_ECR_11", 'N', 2, 0},
    {"N_ECR_12", 'N', 2, 0}, {"N_ECR_13", 'N', 2, 0}, {"N_ECR_14", 'N', 2, 0}, {"N_ECR_15", 'N', 2, 0},
    {"N_ECR_16", 'N', 2, 0}, {"N_ECR_17", 'N', 2, 0}, {"N_ECR_18", 'N', 2, 0}, {"N_ECR_19", 'N', 2, 0},
    {"N_ECR_20", 'N', 2, 0}, {"N_ECR_21", 'N', 2, 0}, {"N_ECR_22", 'N', 2, 0}, {"N_ECR_23", 'N', 2, 0},
    {"N_ECR_24", 'N', 2, 0}, {"N_ECR_25", 'N', 2, 0}, {"N_ECR_26", 'N', 2, 0}, {"N_ECR_27", 'N', 2, 0},
    {"N_ECR_28", 'N', 2, 0}, {"N_ECR_29", 'N', 2, 0}, {"N_ECR_30", 'N', 2, 0}, {"N_ECR_31", 'N', 2, 0},
    {"N_ECR_32", 'N', 2, 0}, {"F_ECR_01", 'N', 2, 0}, {"F_ECR_02", 'N', 2, 0}, {"F_ECR_03", 'N', 2, 0},
    {"F_ECR_04", 'N', 2, 0}, {"F_ECR_05", 'N', 2, 0}, {"F_ECR_06", 'N', 2, 0}, {"F_ECR_07", 'N', 2, 0},
    {"F_ECR_08", 'N', 2, 0}, {"F_ECR_09", 'N', 2, 0}, {"F_ECR_10", 'N', 2, 0}, {"F_ECR_11", 'N', 2, 0},
    {"F_ECR_12", 'N', 2, 0}, {"F_ECR_13", 'N', 2, 0}, {"F_ECR_14", 'N', 2, 0}, {"F_ECR_15", 'N', 2, 0},
    {"F_ECR_16", 'N', 2, 0}, {"F_ECR_17", 'N', 2, 0}, {"F_ECR_18", 'N', 2, 0}, {"F_ECR_19", 'N', 2, 0},
    {"F_ECR_20", 'N', 2, 0}, {"F_ECR_21", 'N', 2, 0}, {"F_ECR_22", 'N', 2, 0}, {"F_ECR_23", 'N', 2, 0},
    {"F_ECR_24", 'N', 2, 0}, {"F_ECR_25", 'N', 2, 0}, {"F_ECR_26", 'N', 2, 0}, {"F_ECR_27", 'N', 2, 0},
    {"F_ECR_28", 'N', 2, 0}, {"F_ECR_29", 'N', 2, 0}, {"F_ECR_30", 'N', 2, 0}, {"F_ECR_31", 'N', 2, 0},
    {"F_ECR_32", 'N', 2, 0}, End,
};
// 'A': 39 two-digit numeric columns.
constexpr db4field_info LayoutA[] = {
    {"F01", 'N', 2, 0}, {"F02", 'N', 2, 0}, {"F03", 'N', 2, 0}, {"F04", 'N', 2, 0},
    {"F05", 'N', 2, 0}, {"F06", 'N', 2, 0}, {"F07", 'N', 2, 0}, {"F08", 'N', 2, 0},
    {"F09", 'N', 2, 0}, {"F10", 'N', 2, 0}, {"F11", 'N', 2, 0}, {"F12", 'N', 2, 0},
    {"F13", 'N', 2, 0}, {"F14", 'N', 2, 0}, {"F15", 'N', 2, 0}, {"F16", 'N', 2, 0},
    {"F17", 'N', 2, 0}, {"F18", 'N', 2, 0}, {"F19", 'N', 2, 0}, {"F20", 'N', 2, 0},
    {"F21", 'N', 2, 0}, {"F22", 'N', 2, 0}, {"F23", 'N', 2, 0}, {"F24", 'N', 2, 0},
    {"F25", 'N', 2, 0}, {"F26", 'N', 2, 0}, {"F27", 'N', 2, 0}, {"F28", 'N', 2, 0},
    {"F29", 'N', 2, 0}, {"F30", 'N', 2, 0}, {"F31", 'N', 2, 0}, {"F32", 'N', 2, 0},
    {"F33", 'N', 2, 0}, {"F34", 'N', 2, 0}, {"F35", 'N', 2, 0}, {"F36", 'N', 2, 0},
    {"F37", 'N', 2, 0}, {"F38", 'N', 2, 0}, {"F39", 'N', 2, 0}, End,
};
// 'B': a three-digit number, a code and a two-digit character column.
constexpr db4field_info LayoutB[] = {{"N", 'N', 3, 0}, {"N_CODE", 'N', 3, 0}, {"N_CHAR", 'N', 2, 0}, End};
// 'C': a three-digit number and an 18-character text.
constexpr db4field_info LayoutC[] = {{"N", 'N', 3, 0}, {"C_TEXT", 'C', 18, 0}, End};
// Used for both 'D' and 'U'; PC_S_DPH is a price column and PER_DPH keeps one decimal.
constexpr db4field_info LayoutItem[] = {
    {"N_MOD", 'N', 1, 0}, {"EAN_KOD", 'N', 13, 0}, {"NAZOV", 'C', 12, 0}, {"C_TS", 'N', 2, 0},
    {"PC_S_DPH", 'N', 8, Price}, {"N_HLT", 'N', 2, 0}, {"STATUS", 'N', 6, 0}, {"PER_DPH", 'N', 4, 1},
    {"N_GRP", 'N', 2, 0}, {"N_GRP2", 'N', 4, 0}, End,
};
// 'E': a single four-digit column.
constexpr db4field_info LayoutE[] = {{"N_RCPT", 'N', 4, 0}, End};
// 'F': a single four-digit column.
constexpr db4field_info LayoutF[] = {{"N_PSW", 'N', 4, 0}, End};
// 'G': a one-digit number and eight 18-character lines.
constexpr db4field_info LayoutG[] = {
    {"N", 'N', 1, 0}, {"C_LOGO1", 'C', 18, 0}, {"C_LOGO2", 'C', 18, 0}, {"C_LOGO3", 'C', 18, 0},
    {"C_LOGO4", 'C', 18, 0}, {"C_LOGO5", 'C', 18, 0}, {"C_LOGO6", 'C', 18, 0}, {"C_LOGO7", 'C', 18, 0},
    {"C_LOGO8", 'C', 18, 0}, End,
};
// 'H': a one-digit number and five 18-character lines.
constexpr db4field_info LayoutH[] = {
    {"N", 'N', 1, 0}, {"C_NOTE1", 'C', 18, 0}, {"C_NOTE2", 'C', 18, 0}, {"C_NOTE3", 'C', 18, 0},
    {"C_NOTE4", 'C', 18, 0}, {"C_NOTE5", 'C', 18, 0}, End,
};
// 'I': N_AMT is a price column, 8 characters before the point is added.
constexpr db4field_info LayoutI[] = {{"N", 'N', 2, 0}, {"N_AMT", 'N', 8, Price}, End};
// 'J': four 8-character text columns.
constexpr db4field_info LayoutJ[] = {
    {"C_CSHR_A", 'C', 8, 0}, {"C_CSHR_B", 'C', 8, 0}, {"C_CSHR_D", 'C', 8, 0}, {"C_CSHR_E", 'C', 8, 0}, End,
};
// 'K': PER_DPH has three decimals in six characters.
constexpr db4field_info LayoutK[] = {
    {"N", 'N', 1, 0}, {"N_MOD", 'N', 1, 0}, {"PER_DPH", 'N', 6, 3}, {"N_MIN", 'N', 4, 0}, End,
};
// 'L': the five columns ending in F are six digits wide here; SelectJobLayout narrows them to two
// for version 12 and later.
constexpr db4field_info LayoutL[] = {
    {"N_GNP", 'N', 5, 2}, {"N_GNHI", 'N', 5, 2}, {"N_GNF", 'N', 6, 0}, {"N_GPP", 'N', 5, 2},
    {"N_GPHI", 'N', 5, 2}, {"N_GPF", 'N', 6, 0}, {"N_NNP", 'N', 5, 2}, {"N_NNHI", 'N', 5, 2},
    {"N_NNF", 'N', 6, 0}, {"N_INP", 'N', 5, 2}, {"N_INHI", 'N', 5, 2}, {"N_INF", 'N', 6, 0},
    {"N_NPP", 'N', 5, 2}, {"N_NPHI", 'N', 5, 2}, {"N_NPF", 'N', 6, 0}, End,
};
// 'M': four numbered groups and an N group, each an amount, a two-digit column and a six-digit
// column.
constexpr db4field_info LayoutM[] = {
    {"N_1AMT", 'N', 8, Price}, {"N_1HLT", 'N', 2, 0}, {"N_1F", 'N', 6, 0},
    {"N_2AMT", 'N', 8, Price}, {"N_2HLT", 'N', 2, 0}, {"N_2F", 'N', 6, 0},
    {"N_3AMT", 'N', 8, Price}, {"N_3HLT", 'N', 2, 0}, {"N_3F", 'N', 6, 0},
    {"N_4AMT", 'N', 8, Price}, {"N_4HLT", 'N', 2, 0}, {"N_4F", 'N', 6, 0},
    {"N_NAMT", 'N', 8, Price}, {"N_NHLT", 'N', 2, 0}, {"N_NF", 'N', 6, 0}, End,
};
// 'N': 21 two-digit columns.
constexpr db4field_info LayoutN[] = {
    {"N_TCSH", 'N', 2, 0}, {"N_TCHK", 'N', 2, 0}, {"N_TCHG", 'N', 2, 0}, {"N_TCD1", 'N', 2, 0},
    {"N_TCD2", 'N', 2, 0}, {"N_TCD3", 'N', 2, 0}, {"N_TCD4", 'N', 2, 0}, {"N_TRA", 'N', 2, 0},
    {"N_TPO", 'N', 2, 0}, {"N_FCSH", 'N', 2, 0}, {"N_FCHK", 'N', 2, 0}, {"N_FCHG", 'N', 2, 0},
    {"N_FCD1", 'N', 2, 0}, {"N_FCD2", 'N', 2, 0}, {"N_FCD3", 'N', 2, 0}, {"N_FCD4", 'N', 2, 0},
    {"N_FRA", 'N', 2, 0}, {"N_FPO", 'N', 2, 0}, {"N_FEC", 'N', 2, 0}, {"N_FVOID", 'N', 2, 0},
    {"N_", 'N', 2, 0}, End,
};
// 'O': five columns with four decimals in seven characters.
constexpr db4field_info LayoutO[] = {
    {"N_FC1", 'N', 7, 4}, {"N_FC2", 'N', 7, 4}, {"N_FC3", 'N', 7, 4}, {"N_FC4", 'N', 7, 4},
    {"N_FC5", 'N', 7, 4}, End,
};
// 'P': four 24-digit columns.
constexpr db4field_info LayoutP[] = {
    {"N_X1CHAIN", 'N', 24, 0}, {"N_X2CHAIN", 'N', 24, 0}, {"N_Z1CHAIN", 'N', 24, 0},
    {"N_Z2CHAIN", 'N', 24, 0}, End,
};
// 'Q': four one-digit columns.
constexpr db4field_info LayoutQ[] = {
    {"N_DRWA", 'N', 1, 0}, {"N_DRWB", 'N', 1, 0}, {"N_DRWD", 'N', 1, 0}, {"N_DRWE", 'N', 1, 0}, End,
};
// 'R': a number, a one-digit column, a four-digit group and its 12-character name.
constexpr db4field_info LayoutR[] = {
    {"N", 'N', 2, 0}, {"N_F", 'N', 1, 0}, {"N_GRP", 'N', 4, 0}, {"C_GRP", 'C', 12, 0}, End,
};
// 'S': a number, a six-digit column and an 8-character name.
constexpr db4field_info LayoutS[] = {{"N", 'N', 2, 0}, {"N_CLERK", 'N', 6, 0}, {"C_CLERK", 'C', 8, 0}, End};
// 'T' below version 20; from 20 on SelectJobLayout takes LayoutT20, which adds N_QF after STATUS.
constexpr db4field_info LayoutT[] = {
    {"C_TS", 'N', 2, 0}, {"N_TS", 'C', 12, 0}, {"N_AMT", 'N', 8, Price}, {"N_HLT", 'N', 2, 0},
    {"STATUS", 'N', 6, 0}, {"PER_DPH", 'N', 4, 1}, {"N_GRP", 'N', 2, 0}, End,
};
// Registers of version 20 and later send the quantity flag too.
constexpr db4field_info LayoutT20[] = {
    {"C_TS", 'N', 2, 0}, {"N_TS", 'C', 12, 0}, {"N_AMT", 'N', 8, Price}, {"N_HLT", 'N', 2, 0},
    {"STATUS", 'N', 6, 0}, {"N_QF", 'N', 2, 0}, {"PER_DPH", 'N', 4, 1}, {"N_GRP", 'N', 2, 0}, End,
};
// 'V': two 13-digit columns.
constexpr db4field_info LayoutV[] = {{"N_PLU", 'N', 13, 0}, {"N_LNK", 'N', 13, 0}, End};
// 'W': number, key and five PLU columns; from version 25 SelectJobLayout cuts the list after
// N_PLU2.
constexpr db4field_info LayoutW[] = {
    {"N", 'N', 3, 0}, {"N_KEY", 'N', 3, 0}, {"N_PLU1", 'N', 13, 0}, {"N_PLU2", 'N', 13, 0},
    {"N_PLU3", 'N', 13, 0}, {"N_PLU4", 'N', 13, 0}, {"N_PLU5", 'N', 13, 0}, End,
};
// 'X': N_QTY's width and decimals here hold for every mode but '1', which rewrites them.
constexpr db4field_info LayoutX[] = {{"N_PLU", 'N', 13, 0}, {"N_QTY", 'N', 10, 3}, End};
// 'Y': five columns with two decimals and six one-digit columns.
constexpr db4field_info LayoutY[] = {
    {"N_TM1", 'N', 5, 2}, {"N_TM2", 'N', 5, 2}, {"N_TM3", 'N', 5, 2}, {"N_TM4", 'N', 5, 2},
    {"N_TM5", 'N', 5, 2}, {"N_SH1", 'N', 1, 0}, {"N_SH2", 'N', 1, 0}, {"N_SH3", 'N', 1, 0},
    {"N_SH4", 'N', 1, 0}, {"N_SH5", 'N', 1, 0}, {"N_SH", 'N', 1, 0}, End,
};
// 'Z': a sequence number and a 120-character data column.
constexpr db4field_info LayoutZ[] = {{"N_SEQ", 'N', 4, 0}, {"C_DATA", 'C', 120, 0}, End};
// Shared by 'a' and 'b'.
constexpr db4field_info LayoutDepartmentSales[] = {
    {"N_DPT", 'N', 2, 0}, {"N_QTY", 'N', 10, 3}, {"N_AMT", 'N', 10, Price}, End,
};
// Shared by 'c' and 'd'.
constexpr db4field_info LayoutItemSales[] = {
    {"EAN_KOD", 'N', 13, 0}, {"PRED_MNOZ", 'N', 10, 3}, {"PRED_HODN", 'N', 10, Price}, End,
};
// Shared by 'g' and 'h'.
constexpr db4field_info LayoutMedia[] = {
    {"N", 'N', 6, 0}, {"A_NET", 'N', 6, 0}, {"Q_NETL", 'N', 6, 0}, {"A_NETL", 'N', 10, Price},
    {"Q_CASH", 'N', 6, 0}, {"A_CASH", 'N', 10, Price}, {"Q_CHCK", 'N', 6, 0}, {"A_CHCK", 'N', 10, Price},
    {"Q_CHRG", 'N', 6, 0}, {"A_CHRG", 'N', 10, Price}, {"Q_CARD", 'N', 6, 0}, {"A_CARD", 'N', 10, Price},
    {"Q_FOOD", 'N', 6, 0}, {"A_FOOD", 'N', 10, Price}, {"Q_NOSL", 'N', 6, 0}, End,
};
// 'm': quantities with three decimals and price amounts.
constexpr db4field_info LayoutTotals[] = {
    {"Q_PLU_DAY", 'N', 11, 3}, {"A_PLU_DAY", 'N', 10, Price}, {"Q_DPT_DAY", 'N', 11, 3},
    {"A_DPT_DAY", 'N', 10, Price}, {"Q_PLU_ACC", 'N', 11, 3}, {"A_PLU_ACC", 'N', 10, Price},
    {"Q_DPT_ACC", 'N', 11, 3}, {"A_DPT_ACC", 'N', 10, Price}, End,
};
// Shared by 'n' and 'o'.
constexpr db4field_info LayoutNet[] = {{"A_NET", 'N', 10, Price}, End};
// Shared by 'k' and 'l': a quantity and a price amount for each hour from 00 to 23, 48 columns in
// all.
constexpr db4field_info LayoutHours[] = {
    {"Q_00", 'N', 6, 0}, {"A_00", 'N', 10, Price}, {"Q_01", 'N', 6, 0}, {"A_01", 'N', 10, Price},
    {"Q_02", 'N', 6, 0}, {"A_02", 'N', 10, Price}, {"Q_03", 'N', 6, 0}, {"A_03", 'N', 10, Price},
    {"Q_04", 'N', 6, 0}, {"A_04", 'N', 10, Price}, {"Q_05", 'N', 6, 0}, {"A_05", 'N', 10, Price},
    {"Q_06", 'N', 6, 0}, {"A_06", 'N', 10, Price}, {"Q_07", 'N', 6, 0}, {"A_07", 'N', 10, Price},
    {"Q_08", 'N', 6, 0}, {"A_08", 'N', 10, Price}, {"Q_09", 'N', 6, 0}, {"A_09", 'N', 10, Price},
    {"Q_10", 'N', 6, 0}, {"A_10", 'N', 10, Price}, {"Q_11", 'N', 6, 0}, {"A_11", 'N', 10, Price},
    {"Q_12", 'N', 6, 0}, {"A_12", 'N', 10, Price}, {"Q_13", 'N', 6, 0}, {"A_13", 'N', 10, Price},
    {"Q_14", 'N', 6, 0}, {"A_14", 'N', 10, Price}, {"Q_15", 'N', 6, 0}, {"A_15", 'N', 10, Price},
    {"Q_16", 'N', 6, 0}, {"A_16", 'N', 10, Price}, {"Q_17", 'N', 6, 0}, {"A_17", 'N', 10, Price},
    {"Q_18", 'N', 6, 0}, {"A_18", 'N', 10, Price}, {"Q_19", 'N', 6, 0}, {"A_19", 'N', 10, Price},
    {"Q_20", 'N', 6, 0}, {"A_20", 'N', 10, Price}, {"Q_21", 'N', 6, 0}, {"A_21", 'N', 10, Price},
    {"Q_22", 'N', 6, 0}, {"A_22", 'N', 10, Price}, {"Q_23", 'N', 6, 0}, {"A_23", 'N', 10, Price},
    End,
};
// Parts of the report letters 'e', 'f', 'i' and 'j'.
constexpr db4field_info ReportPart1[] = {
    {"N", 'N', 1, 0}, {"A_NET", 'N', 10, Price}, {"Q_TXTL", 'N', 6, 0}, {"A_TXTL", 'N', 10, Price},
    {"Q_TXMN", 'N', 6, 0}, {"A_TXMN", 'N', 10, Price}, {"Q_PNP", 'N', 6, 0}, {"A_PNP", 'N', 10, Price},
    {"Q_PGP", 'N', 6, 0}, {"A_PGP", 'N', 10, Price}, {"A_TTL", 'N', 10, Price}, {"A_GTL", 'N', 10, Price},
    End,
};
// Second part of all four report letters 'e', 'f', 'i' and 'j'.
constexpr db4field_info ReportPart2[] = {
    {"Q_VOID", 'N', 6, 0}, {"A_VOID", 'N', 10, Price}, {"Q_ERCR", 'N', 6, 0}, {"A_ERCR", 'N', 10, Price},
    {"Q_RET", 'N', 6, 0}, {"A_RET", 'N', 10, Price}, {"Q_N", 'N', 6, 0}, {"A_N", 'N', 10, Price},
    {"Q_PNN", 'N', 6, 0}, {"A_PNN", 'N', 10, Price}, {"Q_PNI", 'N', 6, 0}, {"A_PNI", 'N', 10, Price},
    {"Q_PGN", 'N', 6, 0}, {"A_PGN", 'N', 10, Price}, {"Q_1", 'N', 6, 0}, {"A_1", 'N', 10, Price},
    {"Q_2", 'N', 6, 0}, {"A_2", 'N', 10, Price}, {"Q_3", 'N', 6, 0}, {"A_3", 'N', 10, Price},
    {"Q_4", 'N', 6, 0}, {"A_4", 'N', 10, Price}, {"Q_NETL", 'N', 6, 0}, {"A_NETL", 'N', 10, Price},
    End,
};
// Third part of all four report letters.
constexpr db4field_info ReportPart3[] = {
    {"Q_CASH", 'N', 6, 0}, {"A_CASH", 'N', 10, Price}, {"Q_CHCK", 'N', 6, 0}, {"A_CHCK", 'N', 10, Price},
    {"Q_CHRG", 'N', 6, 0}, {"A_CHRG", 'N', 10, Price}, {"Q_CARD", 'N', 6, 0}, {"A_CARD", 'N', 10, Price},
    {"Q_FOOD", 'N', 6, 0}, {"A_FOOD", 'N', 10, Price}, {"Q_NVOID", 'N', 6, 0}, {"A_NVOID", 'N', 10, Price},
    {"Q_NERCR", 'N', 6, 0}, {"A_NERCR", 'N', 10, Price}, {"Q_NRET", 'N', 6, 0}, {"A_NRET", 'N', 10, Price},
    {"Q_NTTL", 'N', 6, 0}, {"A_NTTL", 'N', 10, Price}, {"Q_NTAX", 'N', 6, 0}, {"A_NTAX", 'N', 10, Price},
    {"Q_NOSL", 'N', 6, 0}, {"Q_CUST", 'N', 6, 0}, End,
};
// Fourth part of 'e' and 'f'.
constexpr db4field_info ReportPart4[] = {
    {"Q_RA", 'N', 6, 0}, {"A_RA", 'N', 10, Price}, {"Q_PO", 'N', 6, 0}, {"A_PO", 'N', 10, Price},
    {"A_CASH_IN", 'N', 10, Price}, {"A_CHCK_IN", 'N', 10, Price}, {"A_CARD_IN", 'N', 10, Price}, {"A_FOOD_IN", 'N', 10, Price},
    {"A_FC1_IN", 'N', 10, Price}, {"A_FC2_IN", 'N', 10, Price}, {"A_FC3_IN", 'N', 10, Price}, {"A_FC4_IN", 'N', 10, Price},
    {"A_FC5_IN", 'N', 10, Price}, End,
};
// Fifth part of 'e' and 'i'.
constexpr db4field_info ReportPart5[] = {
    {"A_CASH_D", 'N', 10, Price}, {"A_CHCK_D", 'N', 10, Price}, {"A_CARD_D", 'N', 10, Price}, {"A_FOOD_D", 'N', 10, Price},
    {"A_FC1_D", 'N', 10, Price}, {"A_FC2_D", 'N', 10, Price}, {"A_FC3_D", 'N', 10, Price}, {"A_FC4_D", 'N', 10, Price},
    {"A_FC5_D", 'N', 10, Price}, End,
};
// First part of 'i' and 'j', where 'e' and 'f' use ReportPart1.
constexpr db4field_info ReportPart6[] = {
    {"GT1", 'N', 14, Price}, {"GT2", 'N', 14, Price}, {"GT3", 'N', 14, Price}, {"A_NET", 'N', 10, Price},
    {"A_TXA1", 'N', 10, Price}, {"A_TXA2", 'N', 10, Price}, {"A_TXA3", 'N', 10, Price}, {"A_TXA4", 'N', 10, Price},
    {"Q_TX1", 'N', 6, 0}, {"A_TX1", 'N', 10, Price}, {"Q_TX2", 'N', 6, 0}, {"A_TX2", 'N', 10, Price},
    {"Q_TX3", 'N', 6, 0}, {"A_TX3", 'N', 10, Price}, {"Q_TX4", 'N', 6, 0}, {"A_TX4", 'N', 10, Price},
    {"Q_TXMN", 'N', 6, 0}, {"A_TXMN", 'N', 10, Price}, {"Q_PNP", 'N', 6, 0}, {"A_PNP", 'N', 10, Price},
    {"Q_PGP", 'N', 6, 0}, {"A_PGP", 'N', 10, Price}, {"A_TTL", 'N', 10, Price}, {"A_GTL", 'N', 10, Price},
    End,
};
// Fourth part of 'i' and 'j'.
constexpr db4field_info ReportPart7[] = {
    {"Q_CASH_RA", 'N', 6, 0}, {"A_CASH_RA", 'N', 10, Price}, {"Q_CHCK_RA", 'N', 6, 0}, {"A_CHCK_RA", 'N', 10, Price},
    {"Q_CARD_RA", 'N', 6, 0}, {"A_CARD_RA", 'N', 10, Price}, {"Q_CASH_PO", 'N', 6, 0}, {"A_CASH_PO", 'N', 10, Price},
    {"Q_CHCK_PO", 'N', 6, 0}, {"A_CHCK_PO", 'N', 10, Price}, {"A_CASH_IN", 'N', 10, Price}, {"A_CHCK_IN", 'N', 10, Price},
    {"Q_CRD1_IN", 'N', 10, Price}, {"Q_CRD2_IN", 'N', 10, Price}, {"Q_CRD3_IN", 'N', 10, Price}, {"Q_CRD4_IN", 'N', 10, Price},
    {"A_FOOD_IN", 'N', 10, Price}, {"A_FC1_IN", 'N', 10, Price}, {"A_FC2_IN", 'N', 10, Price}, {"A_FC3_IN", 'N', 10, Price},
    {"A_FC4_IN", 'N', 10, Price}, {"A_FC5_IN", 'N', 10, Price}, End,
};
// Sixth part, for 'i' only.
constexpr db4field_info ReportPart8[] = {
    {"Q_ZCTR", 'N', 4, 0}, End,
};

// In character order from the at sign; the gap between 'Z' and 'a' has none.
constexpr JobLayoutEntry JobLayouts[JobLetterCount] = {
    {{LayoutAt}}, {{LayoutA}}, {{LayoutB}}, {{LayoutC}}, {{LayoutItem}}, {{LayoutE}},   // @ A-E
    {{LayoutF}}, {{LayoutG}}, {{LayoutH}}, {{LayoutI}}, {{LayoutJ}}, {{LayoutK}},       // F-K
    {{LayoutL}}, {{LayoutM}}, {{LayoutN}}, {{LayoutO}}, {{LayoutP}}, {{LayoutQ}},       // L-Q
    {{LayoutR}}, {{LayoutS}}, {{LayoutT}}, {{LayoutItem}}, {{LayoutV}}, {{LayoutW}},    // R-W
    {{LayoutX}}, {{LayoutY}}, {{LayoutZ}},                                              // X-Z
    {}, {}, {}, {}, {}, {},                                                             // [ \ ] ^ _ `
    {{LayoutDepartmentSales}}, {{LayoutDepartmentSales}},                               // a b
    {{LayoutItemSales}}, {{LayoutItemSales}},                                           // c d
    {{ReportPart1, ReportPart2, ReportPart3, ReportPart4, ReportPart5}},                // e
    {{ReportPart1, ReportPart2, ReportPart3, ReportPart4}},                             // f
    {{LayoutMedia}}, {{LayoutMedia}},                                                   // g h
    {{ReportPart6, ReportPart2, ReportPart3, ReportPart7, ReportPart5, ReportPart8}},   // i
    {{ReportPart6, ReportPart2, ReportPart3, ReportPart7}},                             // j
    {{LayoutHours}}, {{LayoutHours}},                                                   // k l
    {{LayoutTotals}},                                                                   // m
    {{LayoutNet}}, {{LayoutNet}},                                                       // n o
};

// Refilled by each SelectJobLayout call; the pointer it returns points into this vector, so it
// holds only until the next call.
std::vector<db4field_info> CurrentLayout;

namespace {

// Exact, case-sensitive comparison; row.name must not be null, which holds for every row the loops
// below reach, as the closing End row is added only after them.
bool Named(const db4field_info& row, const char* name) { return std::strcmp(row.name, name) == 0; }

// Version 12 keeps the five flag columns of 'L' in two digits.
constexpr const char* ShortFlagColumns[] = {"N_GNF", "N_GPF", "N_NNF", "N_INF", "N_NPF"};

}  // namespace

// Returns null, with CurrentLayout left empty, for a letter outside FirstJobLetter..LastJobLetter
// or one whose entry has no parts, such as '[' to '`'. Example: 'E' gives N_RCPT followed by the
// End row.
const db4field_info* SelectJobLayout(char letter, char mode, int priceDecimals,
                                     int departmentFlagsAnd) {
  // Cleared first so that a null return leaves no columns of the previous job.
  CurrentLayout.clear();
  if (letter < FirstJobLetter || letter > LastJobLetter) return nullptr;
  const JobLayoutEntry& entry = JobLayouts[letter - FirstJobLetter];
  if (entry.parts[0] == nullptr) return nullptr;

  // From version 20, 'T' uses this local entry in place of the table's; it serves only the copy
  // loop below.
  const JobLayoutEntry quantityFlag = {{LayoutT20}};
  const JobLayoutEntry& parts = (letter == 'T' && DeviceVersion >= 20) ? quantityFlag : entry;
  // Parts are read up to the first null part pointer and rows up to a null name; those End rows
  // are not copied, so one End is added at the close.
  for (const db4field_info* const* part = parts.parts; *part != nullptr; ++part) {
    for (const db4field_info* row = *part; row->name != nullptr; ++row) CurrentLayout.push_back(*row);
  }

  // Example: N_GNF goes from width 6 to 2 for version 12 or later; the other columns of 'L' keep
  // their widths.
  if (letter == 'L' && DeviceVersion >= 12) {
    for (db4field_info& row : CurrentLayout) {
      for (const char* name : ShortFlagColumns) {
        if (Named(row, name)) row.length = 2;
      }
    }
  }
  // In mode '1', departmentFlagsAnd becomes N_QTY's decimals, and its width is 9 when that is
  // nonzero, else 6. Example: 3 gives width 9 with 3 decimals; 0 gives width 6 and none.
  if (letter == 'X' && mode == '1') {
    for (db4field_info& row : CurrentLayout) {
      if (!Named(row, "N_QTY")) continue;
      row.decimals = static_cast<int16_t>(departmentFlagsAnd);
      row.length = departmentFlagsAnd != 0 ? 9 : 6;
    }
  }
  // Keeps the rows up to and including N_PLU2 and drops N_PLU3 to N_PLU5; without N_PLU2 nothing
  // is cut.
  if (letter == 'W' && DeviceVersion >= 25) {
    for (size_t i = 0; i < CurrentLayout.size(); ++i) {
      if (Named(CurrentLayout[i], "N_PLU2")) {
        CurrentLayout.resize(i + 1);
        break;
      }
    }
  }
  // Runs after every other change, so LayoutT20 is covered too. Example: N_AMT (8, Price) with
  // priceDecimals 2 becomes width 9 with 2 decimals; with 0 it stays width 8 with none.
  for (db4field_info& row : CurrentLayout) {
    if (row.decimals != PriceColumn) continue;
    row.decimals = static_cast<int16_t>(priceDecimals);
    if (priceDecimals != 0) ++row.length;  // room for the point
  }
  // The closing End row lets callers read the result like the static arrays, up to a null name.
  CurrentLayout.push_back(End);
  return CurrentLayout.data();
}
