/*
 * Defines the field layout of each job's register record as constant db4field_info arrays, each
 * ended by a row with a null name whose length and decimals give the zero-test range. The job
 * table points its rows at these arrays, and the byte sizes it states follow from the widths and
 * type letters here. Fitting to the register changes only per-run copies, so these built-in widths
 * never change. The static assertions at the end pin the field counts of the longest layouts.
 */
#include "dovremik/tables/job_layouts.h"

// Six 24-character text lines make 6 * 24 = 144 bytes, the size of the 'L' row using this layout;
// the nine-line variant gives 216.
constexpr db4field_info LayoutHeader6[] = {
    {"C_TEXT1", 'C', 24, 0}, {"C_TEXT2", 'C', 24, 0}, {"C_TEXT3", 'C', 24, 0},
    {"C_TEXT4", 'C', 24, 0}, {"C_TEXT5", 'C', 24, 0}, {"C_TEXT6", 'C', 24, 0}, {nullptr, 0, 0, 0}};
constexpr db4field_info LayoutHeader9[] = {
    {"C_TEXT1", 'C', 24, 0}, {"C_TEXT2", 'C', 24, 0}, {"C_TEXT3", 'C', 24, 0},
    {"C_TEXT4", 'C', 24, 0}, {"C_TEXT5", 'C', 24, 0}, {"C_TEXT6", 'C', 24, 0},
    {"C_TEXT7", 'C', 24, 0}, {"C_TEXT8", 'C', 24, 0}, {"C_TEXT9", 'C', 24, 0}, {nullptr, 0, 0, 0}};
// The leading 'B' field N adds one byte before the text, so six lines take 1 + 144 = 145 bytes and
// LayoutHeaderN9 takes 217.
constexpr db4field_info LayoutHeaderN6[] = {
    {"N", 'B', 1, 0}, {"C_TEXT1", 'C', 24, 0}, {"C_TEXT2", 'C', 24, 0}, {"C_TEXT3", 'C', 24, 0},
    {"C_TEXT4", 'C', 24, 0}, {"C_TEXT5", 'C', 24, 0}, {"C_TEXT6", 'C', 24, 0}, {nullptr, 0, 0, 0}};
constexpr db4field_info LayoutHeaderN9[] = {
    {"N", 'B', 1, 0}, {"C_TEXT1", 'C', 24, 0}, {"C_TEXT2", 'C', 24, 0}, {"C_TEXT3", 'C', 24, 0},
    {"C_TEXT4", 'C', 24, 0}, {"C_TEXT5", 'C', 24, 0}, {"C_TEXT6", 'C', 24, 0},
    {"C_TEXT7", 'C', 24, 0}, {"C_TEXT8", 'C', 24, 0}, {"C_TEXT9", 'C', 24, 0}, {nullptr, 0, 0, 0}};
// Five lines after N: 1 + 5 * 24 = 121 bytes, the size of the 'B' row.
constexpr db4field_info LayoutHeaderN5[] = {
    {"N", 'B', 1, 0}, {"C_TEXT1", 'C', 24, 0}, {"C_TEXT2", 'C', 24, 0}, {"C_TEXT3", 'C', 24, 0},
    {"C_TEXT4", 'C', 24, 0}, {"C_TEXT5", 'C', 24, 0}, {nullptr, 0, 0, 0}};
// Clerk records are slot records, so NU takes no bytes and the record is the 10-byte name alone,
// as in the 'C' row.
constexpr db4field_info LayoutClerk[] = {
    {"NU", 'I', 1, 0}, {"C_CLERK", 'C', 10, 0}, {nullptr, 0, 0, 0}};
// The end row tests fields 3 to 6, the day and month counts and amounts; the 34-byte size is a
// 10-byte name, two 32-bit counts and two doubles.
constexpr db4field_info LayoutClerkReport[] = {
    {"NU", 'I', 1, 0}, {"C_CLERK", 'C', 10, 0}, {"N_CUST_D", 'Q', 8, 0}, {"N_AMT_D", 'A', 12, 2},
    {"N_CUST_M", 'Q', 8, 0}, {"N_AMT_M", 'A', 12, 2}, {nullptr, 0, 3, 6}};
constexpr db4field_info LayoutVat[] = {
    {"NU", 'I', 1, 0}, {"C_TAX", 'C', 10, 0}, {"P_TAX", 'N', 5, 2}, {nullptr, 0, 0, 0}};
// The zero test spans fields 4 to 11; 10 + 2 + 6 * 8 + 2 * 4 = 68 bytes, the received size of the
// 't' rows.
constexpr db4field_info LayoutVatReport[] = {
    {"NU", 'I', 1, 0}, {"C_TAX", 'C', 10, 0}, {"P_TAX", 'N', 5, 2}, {"N_AMT_D", 'A', 12, 2},
    {"N_NET_D", 'A', 12, 2}, {"N_TAX_D", 'A', 12, 2}, {"N__1", 'Q', 8, 0}, {"N_AMT_M", 'A', 12, 2},
    {"N_NET_M", 'A', 12, 2}, {"N_TAX_M", 'A', 12, 2}, {"N__2", 'Q', 8, 0}, {nullptr, 0, 4, 11}};
constexpr db4field_info LayoutVatReportShort[] = {
    {"NU", 'I', 1, 0}, {"C_TAX", 'C', 10, 0}, {"P_TAX", 'N', 5, 2}, {"N_AMT_D", 'A', 12, 2},
    {"N_NET_D", 'A', 12, 2}, {"N_TAX_D", 'A', 12, 2}, {nullptr, 0, 4, 6}};
// Fitting replaces the 14-character N_TS width by the register's name length and sends that length
// plus 6, so the built-in 20 bytes are 14 + 6.
constexpr db4field_info LayoutDepartment[] = {
    {"C_TS", 'I', 2, 0}, {"N_TS", 'C', 14, 0}, {"PER_DPH", 'T', 5, 2}, {"STATUS", 'F', 5, 0},
    {"PC_S_DPH", 'P', 10, 3}, {nullptr, 0, 0, 0}};
constexpr db4field_info LayoutDepartmentReport[] = {
    {"C_TS", 'I', 2, 0}, {"N_TS", 'C', 14, 0}, {"PER_DPH", 'T', 5, 2}, {"STATUS", 'F', 5, 0},
    {"PC_S_DPH", 'P', 10, 3}, {"N_QTY_D", 'W', 12, 3}, {"N_AMT_D", 'A', 12, 2},
    {"N_QTY_M", 'W', 12, 3}, {"N_AMT_M", 'A', 12, 2}, {nullptr, 0, 6, 9}};
// As written: 2 index bytes, 7 bytes of packed EAN ((14 + 1) / 2), 14 name bytes, a 4-byte price
// and 3 flag bytes make the job table's 30; the end row tests fields 2 and 3, EAN_KOD and NAZOV.
constexpr db4field_info LayoutPlu[] = {
    {"PLU", 'I', 5, 0}, {"EAN_KOD", 'E', 14, 0}, {"NAZOV", 'C', 14, 0}, {"C_TS", '#', 2, 0},
    {"PER_DPH", 'T', 5, 2}, {"STATUS", 'F', 7, 0}, {"N_F2", 'F', 7, 0}, {"PC_S_DPH", 'P', 11, 3},
    {nullptr, 0, 2, 3}};
// N_LNK adds a 16-bit field, so the linked variant is 2 bytes longer: 32 sent, 34 received.
constexpr db4field_info LayoutPluLinked[] = {
    {"PLU", 'I', 5, 0}, {"EAN_KOD", 'E', 14, 0}, {"NAZOV", 'C', 14, 0}, {"C_TS", '#', 2, 0},
    {"PER_DPH", 'T', 5, 2}, {"STATUS", 'F', 7, 0}, {"N_F2", 'F', 7, 0}, {"N_LNK", 'N', 5, 0},
    {"PC_S_DPH", 'P', 11, 3}, {nullptr, 0, 2, 3}};
// MNOZSTVO adds a 32-bit quantity, 34 bytes sent, and the zero test covers that field alone; the
// linked stock layout tests field 10 for the same reason.
constexpr db4field_info LayoutPluStock[] = {
    {"PLU", 'I', 5, 0}, {"EAN_KOD", 'E', 14, 0}, {"NAZOV", 'C', 14, 0}, {"C_TS", '#', 2, 0},
    {"PER_DPH", 'T', 5, 2}, {"STATUS", 'F', 7, 0}, {"N_F2", 'F', 7, 0}, {"PC_S_DPH", 'P', 11, 3},
    {"MNOZSTVO", 'Q', 12, 3}, {nullptr, 0, 9, 9}};
constexpr db4field_info LayoutPluLinkedStock[] = {
    {"PLU", 'I', 5, 0}, {"EAN_KOD", 'E', 14, 0}, {"NAZOV", 'C', 14, 0}, {"C_TS", '#', 2, 0},
    {"PER_DPH", 'T', 5, 2}, {"STATUS", 'F', 7, 0}, {"N_F2", 'F', 7, 0}, {"N_LNK", 'N', 5, 0},
    {"PC_S_DPH", 'P', 11, 3}, {"MNOZSTVO", 'Q', 12, 3}, {nullptr, 0, 10, 10}};
// The zero test spans the three sale fields, 9 to 11 here and 10 to 12 when linked; received with
// command 0x1F the 2 index bytes give 30 + 8 + 4 + 4 = 46 bytes, 44 without them.
constexpr db4field_info LayoutPluSales[] = {
    {"PLU", 'I', 5, 0}, {"EAN_KOD", 'E', 14, 0}, {"NAZOV", 'C', 14, 0}, {"C_TS", '#', 2, 0},
    {"PER_DPH", 'T', 5, 2}, {"STATUS", 'F', 7, 0}, {"N_F2", 'F', 7, 0}, {"PC_S_DPH", 'P', 11, 3},
    {"PRED_HODN", 'A', 12, 2}, {"PRED_MNOZ", 'Q', 12, 3}, {"MNOZSTVO", 'Q', 12, 3},
    {nullptr, 0, 9, 11}};
constexpr db4field_info LayoutPluLinkedSales[] = {
    {"PLU", 'I', 5, 0}, {"EAN_KOD", 'E', 14, 0}, {"NAZOV", 'C', 14, 0}, {"C_TS", '#', 2, 0},
    {"PER_DPH", 'T', 5, 2}, {"STATUS", 'F', 7, 0}, {"N_F2", 'F', 7, 0}, {"N_LNK", 'N', 5, 0},
    {"PC_S_DPH", 'P', 11, 3}, {"PRED_HODN", 'A', 12, 2}, {"PRED_MNOZ", 'Q', 12, 3},
    {"MNOZSTVO", 'Q', 12, 3}, {nullptr, 0, 10, 12}};
// The sale record job 'F' sends: 14 + 1 + 2 (VAT rate) + 4 + 4 + 2 + 1 = 28 bytes, C_TS adding no
// byte of its own.
constexpr db4field_info LayoutSale[] = {
    {"NAZOV", 'C', 14, 0}, {"N_UNIT", 'B', 1, 0}, {"C_TS", '#', 2, 0}, {"PER_DPH", 'T', 5, 2},
    {"PC_S_DPH", 'P', 12, 3}, {"PRED_MNOZ", 'Q', 12, 3}, {"N_PLU", 'N', 5, 0}, {"MOD", 'M', 1, 0},
    {nullptr, 0, 0, 0}};
constexpr db4field_info LayoutUnit[] = {
    {"NU", 'I', 1, 0}, {"C_TEXT", 'C', 3, 0}, {nullptr, 0, 0, 0}};
// Sixteen one-byte key codes after the 10-character name: 10 + 16 = 26 bytes per slot record.
constexpr db4field_info LayoutKey[] = {
    {"N_KEY", 'I', 2, 0}, {"C_KEY", 'C', 10, 0}, {"N_K0", 'B', 3, 0}, {"N_K1", 'B', 3, 0},
    {"N_K2", 'B', 3, 0}, {"N_K3", 'B', 3, 0}, {"N_K4", 'B', 3, 0}, {"N_K5", 'B', 3, 0},
    {"N_K6", 'B', 3, 0}, {"N_K7", 'B', 3, 0}, {"N_K8", 'B', 3, 0}, {"N_K9", 'B', 3, 0},
    {"N_KA", 'B', 3, 0}, {"N_KB", 'B', 3, 0}, {"N_KC", 'B', 3, 0}, {"N_KD", 'B', 3, 0},
    {"N_KE", 'B', 3, 0}, {"N_KF", 'B', 3, 0}, {nullptr, 0, 0, 0}};
// 1 + 24 + 24 + 1 + 1 + 4 = 55 bytes, the size job 'V' sends.
constexpr db4field_info LayoutCashMove[] = {
    {"N_POUT", 'B', 1, 0}, {"C_NAME", 'C', 24, 0}, {"C_NOTE", 'C', 24, 0}, {"N_CUR2", 'B', 1, 0},
    {"N_CHECK", 'B', 1, 0}, {"N_AMOUNT", 'P', 12, 2}, {nullptr, 0, 0, 0}};
constexpr db4field_info LayoutParameters[] = {
    {"C_CC", 'C', 3, 0}, {"C_NAME", 'C', 10, 0}, {"C_PRN", 'C', 3, 0}, {"C_DISP", 'C', 4, 0},
    {"C_FISCAL", 'C', 12, 0}, {"N_FIRMVER", 'N', 5, 3}, {"N_COMMVER", 'N', 4, 2},
    {"N_CLERK", 'N', 3, 0}, {"N_PLU", 'N', 5, 0}, {"N_DPT", 'N', 3, 0}, {"N_TAX", 'N', 2, 0},
    {"N_PLULEN", 'N', 2, 0}, {"N_DPTLEN", 'N', 2, 0}, {"N_EANLEN", 'N', 2, 0}, {"F_JRN", 'N', 1, 0},
    {"N_JRNSIZE", 'Q', 8, 0}, {"F_JRNFREE", 'Q', 8, 0}, {"N_FISVER", 'N', 6, 3},
    {"N_MODEL", 'N', 2, 0}, {nullptr, 0, 0, 0}};
constexpr db4field_info LayoutText24[] = {
    {"NU", 'I', 2, 0}, {"C_TEXT", 'C', 24, 0}, {nullptr, 0, 0, 0}};
constexpr db4field_info LayoutClosing[] = {
    {"N_ZREP", 'B', 1, 0}, {nullptr, 0, 0, 0}};
constexpr db4field_info LayoutGrandTotals[] = {
    {"GT1", 'A', 13, 2}, {"GT2", 'A', 13, 2}, {"GT3", 'A', 13, 2}, {nullptr, 0, 0, 0}};
constexpr db4field_info LayoutJournalSizes[] = {
    {"N_REPB", 'Q', 8, 0}, {"N_REPTL", 'Q', 8, 0}, {nullptr, 0, 0, 0}};
constexpr db4field_info LayoutPluCount[] = {
    {"N_REPPLU", 'N', 5, 0}, {nullptr, 0, 0, 0}};
// 34 double amounts and 29 32-bit counts: 34 * 8 + 29 * 4 = 388 bytes, the received size of job
// 'f' on models 16 to 31.
constexpr db4field_info LayoutDailyReport[] = {
    {"A_SALE", 'A', 12, 2}, {"Q_SALE", 'Q', 8, 0}, {"A_NETSALE", 'A', 12, 2}, {"A_TAX", 'A', 12, 2},
    {"A_VOID", 'A', 12, 2}, {"Q_VOID", 'Q', 8, 0}, {"A_VSUB", 'A', 12, 2}, {"Q_VSUB", 'Q', 8, 0},
    {"A_REFN", 'A', 12, 2}, {"Q_REFN", 'Q', 8, 0}, {"A_CASH_RA", 'A', 12, 2},
    {"Q_CASH_RA", 'Q', 8, 0}, {"A_EURO_RA", 'A', 12, 2}, {"Q_EURO_RA", 'Q', 8, 0},
    {"A_CASH_PO", 'A', 12, 2}, {"Q_CASH_PO", 'Q', 8, 0}, {"A_EURO_PO", 'A', 12, 2},
    {"Q_EURO_PO", 'Q', 8, 0}, {"A_CHCK_RA", 'A', 12, 2}, {"Q_CHCK_RA", 'Q', 8, 0},
    {"A_CEUR_RA", 'A', 12, 2}, {"Q_CEUR_RA", 'Q', 8, 0}, {"A_CHCK_PO", 'A', 12, 2},
    {"Q_CHCK_PO", 'Q', 8, 0}, {"A_CEUR_PO", 'A', 12, 2}, {"Q_CEUR_PO", 'Q', 8, 0},
    {"A_DISC", 'A', 12, 2}, {"Q_DISC", 'Q', 8, 0}, {"A_CHRG", 'A', 12, 2}, {"Q_CHRG", 'Q', 8, 0},
    {"A__4", 'A', 12, 2}, {"Q__5", 'Q', 8, 0}, {"A__6", 'A', 12, 2}, {"Q__7", 'Q', 8, 0},
    {"A_CASH", 'A', 12, 2}, {"Q_CASH", 'Q', 8, 0}, {"A_EURO", 'A', 12, 2}, {"Q_EURO", 'Q', 8, 0},
    {"A_CHCK", 'A', 12, 2}, {"Q_CHCK", 'Q', 8, 0}, {"A_CEUR", 'A', 12, 2}, {"Q_CEUR", 'Q', 8, 0},
    {"A_CRED", 'A', 12, 2}, {"Q_CRED", 'Q', 8, 0}, {"A__8", 'A', 12, 2}, {"Q__9", 'Q', 8, 0},
    {"A_CASH_DRW", 'A', 12, 2}, {"A_EURO_DRW", 'A', 12, 2}, {"A_CHCK_DRW", 'A', 12, 2},
    {"A_CEUR_DRW", 'A', 12, 2}, {"A_CRED_DRW", 'A', 12, 2}, {"A__A", 'A', 12, 2},
    {"A_SALT", 'A', 12, 2}, {"Q_SALT", 'Q', 8, 0}, {"A_REFT", 'A', 12, 2}, {"Q_REFT", 'Q', 8, 0},
    {"A_VREF", 'A', 12, 2}, {"Q_VREF", 'Q', 8, 0}, {"Q_RCPT", 'Q', 8, 0}, {"Q_RCPF", 'Q', 8, 0},
    {"Q_XCHG", 'Q', 8, 0}, {"A_TRAINING", 'A', 12, 2}, {"Q_TRAINING", 'Q', 8, 0},
    {nullptr, 0, 0, 0}};

// The field list of a job holds at most 63 fields and its end.
static_assert(LayoutFieldCount(LayoutDailyReport) == 63);
static_assert(LayoutFieldCount(LayoutKey) == 18);
static_assert(LayoutFieldCount(LayoutParameters) == 19);
static_assert(LayoutFieldCount(LayoutPluLinkedSales) == 12);
