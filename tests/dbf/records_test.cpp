/*
 * Tests the record layer on PLU.DBF: appends and their bytes on disk, the record count taken from
 * the file length, and navigation with its position and start/end flags. It also covers when
 * buffered changes reach the file, record locks, and how a context holding an error code makes
 * calls refuse. Several tests edit the file bytes between a close and a reopen to stage what
 * another writer could leave. They then compare the whole file to show a call wrote nothing. Many
 * checks read the code field through Code, since MakeTable gives record i the code i*10.
 */
#include "tests/dbf/plu_table.h"
#include <cstring>

namespace {

int32_t Code(db4table* table) { return fld4get_long(tbl4field_at(table, 1)); }

}  // namespace

TEST_F(DbfRecords, AppendCloseAndReopen) {
  db4table* table = MakeTable(0);
  Append(table, 1, "CHLIEB", 1.29);
  Append(table, 2, "MLIEKO", 0.85);
  EXPECT_EQ(tbl4current_record(table), 2);
  EXPECT_EQ(tbl4record_count(table), 2);
  ASSERT_EQ(tbl4close(table), 0);

  const auto bytes = ReadBytes(Path("PLU.DBF"));
  // The header is 32 bytes, plus one 32-byte descriptor per field and the terminating byte, 129 in
  // all. A record is the deletion byte plus 6 + 12 + 9 field bytes, 28 in all.
  const int header_length = 32 * 3 + 33, record_length = 1 + 6 + 12 + 9;
  ASSERT_EQ(bytes.size(), static_cast<size_t>(header_length + 2 * record_length + 1));
  // Bytes 4 to 7 hold the record count little-endian, 2 here, and the file ends with the 0x1A end
  // byte.
  EXPECT_EQ(bytes[4], 2);
  EXPECT_EQ(bytes[5] | bytes[6] | bytes[7], 0);
  EXPECT_EQ(bytes.back(), 0x1A);
  const std::string first(reinterpret_cast<const char*>(&bytes[header_length]), record_length);
  // The record is the blank deletion byte, "     1", "CHLIEB" padded to 12, and "     1.29" in 9.
  EXPECT_EQ(first, "      1CHLIEB           1.29");

  // The header date bytes are an old date now: a close without writes must
  // not touch them.
  auto aged = bytes;
  // Bytes 1 to 3 are the last-update date as year, month and day. Set to values no write would
  // produce today, they let the comparison after the close show whether the close rewrote them.
  aged[1] = 99;
  aged[2] = 1;
  aged[3] = 2;
  WriteBytes(Path("PLU.DBF"), aged);
  table = tbl4open(&context, Path("plu").c_str());
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(tbl4first(table), 0);
  EXPECT_EQ(Code(table), 1);
  EXPECT_STREQ(fld4get_text(tbl4field_at(table, 2)), "CHLIEB      ");
  EXPECT_DOUBLE_EQ(fld4get_double(tbl4field_at(table, 3)), 1.29);
  // tbl4move moves relative to the current record, here from 1 to 2.
  ASSERT_EQ(tbl4move(table, 1), 0);
  EXPECT_EQ(Code(table), 2);
  EXPECT_DOUBLE_EQ(fld4get_double(tbl4field_at(table, 3)), 0.85);
  ASSERT_EQ(tbl4close(table), 0);
  EXPECT_EQ(ReadBytes(Path("PLU.DBF")), aged);
}

TEST_F(DbfRecords, AppendOverwritesTheEndByte) {
  db4table* table = MakeTable(3);
  const auto before = ReadBytes(Path("PLU.DBF"));
  Append(table, 40, "NOVA", 2);
  const auto after = ReadBytes(Path("PLU.DBF"));
  // The new 28-byte record starts where the end byte stood. All bytes before it are unchanged, its
  // first byte is the blank deletion byte, and a new 0x1A follows it.
  ASSERT_EQ(after.size(), before.size() + 28);
  EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.begin() + static_cast<long>(before.size()) - 1),
            std::vector<uint8_t>(before.begin(), before.end() - 1));
  EXPECT_EQ(after[before.size() - 1], ' ');
  EXPECT_EQ(after.back(), 0x1A);
  EXPECT_EQ(tbl4record_count(table), 4);
}

// Each step of a walk, with the position and flags it leaves.
TEST_F(DbfRecords, NavigationStates) {
  struct Step {
    const char* what;
    int (*op)(db4table*);
    int result, current, at_beginning, at_end, code;  // code 0: blank buffer
  };
  // Going past the end returns 3, puts the position one past the last record and blanks the
  // buffer. Going before the start returns 4 and reads record 1, while the end flag from the step
  // before stays set until a move 0 re-reads the record. A read of an absent record returns -70
  // and keeps the position and buffer.
  const Step three[] = {
      {"first", [](db4table* t) { return tbl4first(t); }, 0, 1, 0, 0, 10},
      {"move 2", [](db4table* t) { return tbl4move(t, 2); }, 0, 3, 0, 0, 30},
      {"move 1 past the end", [](db4table* t) { return tbl4move(t, 1); }, 3, 4, 0, 1, 0},
      {"move -10 before the start", [](db4table* t) { return tbl4move(t, -10); }, 4, 1, 1, 1, 10},
      {"move 0 re-reads", [](db4table* t) { return tbl4move(t, 0); }, 0, 1, 0, 0, 10},
      {"last", [](db4table* t) { return tbl4last(t); }, 0, 3, 0, 0, 30},
      {"go end", [](db4table* t) { return tbl4go_end(t); }, 3, 4, 0, 1, 0},
      {"read 2", [](db4table* t) { return tbl4read_record(t, 2); }, 0, 2, 0, 0, 20},
      {"read 9 is absent", [](db4table* t) { return tbl4read_record(t, 9); }, -70, 2, 0, 0, 20},
  };
  db4table* table = MakeTable(3);
  ASSERT_EQ(tbl4close(table), 0);
  table = tbl4open(&context, Path("plu").c_str());
  ASSERT_NE(table, nullptr);
  // Right after an open there is no current record.
  EXPECT_EQ(tbl4current_record(table), -1);
  for (const Step& s : three) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(s.op(table), s.result);
    EXPECT_EQ(tbl4current_record(table), s.current);
    // Cleared after each step, because a failing call leaves its code in the context, and calls
    // made while the context holds a code are refused with -1.
    context.error_code = 0;
    EXPECT_EQ(tbl4at_start(table), s.at_beginning);
    EXPECT_EQ(tbl4at_end(table), s.at_end);
    if (s.code) {
      EXPECT_EQ(Code(table), s.code);
    } else {
      EXPECT_EQ(std::string(tbl4record_buffer(table)), std::string(28, ' '));
    }
  }
}

TEST_F(DbfRecords, MoveByOneRightAfterOpenReadsTheFirstRecord) {
  db4table* table = MakeTable(2);
  tbl4close(table);
  table = tbl4open(&context, Path("plu").c_str());
  ASSERT_NE(table, nullptr);
  // With no current record, a move of 1 reads record 1 but returns 4 and sets the start flag.
  EXPECT_EQ(tbl4move(table, 1), 4);
  EXPECT_EQ(tbl4current_record(table), 1);
  EXPECT_EQ(tbl4at_start(table), 1);
  EXPECT_EQ(Code(table), 10);
}

TEST_F(DbfRecords, EmptyTableNavigation) {
  struct Step {
    const char* what;
    int (*op)(db4table*);
    int result;
  };
  // With no records, every call lands on position 1 with both flags set. Forward moves, tbl4first
  // and tbl4last return 3; a move back returns 4.
  const Step steps[] = {
      {"first", [](db4table* t) { return tbl4first(t); }, 3},
      {"move 1", [](db4table* t) { return tbl4move(t, 1); }, 3},
      {"move -1", [](db4table* t) { return tbl4move(t, -1); }, 4},
      {"last", [](db4table* t) { return tbl4last(t); }, 3},
  };
  db4table* table = MakeTable(0);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(s.op(table), s.result);
    EXPECT_EQ(tbl4current_record(table), 1);
    EXPECT_EQ(tbl4at_start(table), 1);
    EXPECT_EQ(tbl4at_end(table), 1);
  }
}

TEST_F(DbfRecords, ChangesAreWrittenOnLeavingARecordAndDroppedOnANewOne) {
  db4table* table = MakeTable(3);
  const auto before = ReadBytes(Path("PLU.DBF"));

  // A new record that is never appended is dropped by the next move.
  tbl4new_record(table, 0);
  fld4put_long(tbl4field_at(table, 1), 999);
  // The move discards the unwritten new record with its code 999, so the file and the count stay
  // as they were.
  EXPECT_EQ(tbl4first(table), 0);
  EXPECT_EQ(ReadBytes(Path("PLU.DBF")), before);
  EXPECT_EQ(tbl4record_count(table), 3);

  // A change on record 2 is written before record 3 is read.
  ASSERT_EQ(tbl4move(table, 1), 0);
  fld4put_long(tbl4field_at(table, 1), 222);
  EXPECT_EQ(table->changed, 1);
  // Leaving record 2 writes its buffer in place and marks the header changed. The file size is
  // unchanged because nothing was appended.
  ASSERT_EQ(tbl4move(table, 1), 0);
  EXPECT_EQ(table->header_changed, 1);
  EXPECT_EQ(Code(table), 30);
  ASSERT_EQ(tbl4read_record(table, 2), 0);
  EXPECT_EQ(Code(table), 222);
  EXPECT_EQ(ReadBytes(Path("PLU.DBF")).size(), before.size());
}

TEST_F(DbfRecords, NewRecordCopiesTheDeletionByte) {
  db4table* table = MakeTable(1);
  ASSERT_EQ(tbl4first(table), 0);
  tbl4mark_deleted(table);
  EXPECT_EQ(tbl4is_deleted(table), 1);
  // With 0, the new record keeps the buffer's deletion byte, so record 2 is written as deleted
  // too.
  tbl4new_record(table, 0);
  ASSERT_EQ(tbl4write_new_record(table), 0);
  ASSERT_EQ(tbl4read_record(table, 2), 0);
  EXPECT_EQ(tbl4is_deleted(table), 1);
  // The mark on record 1 was a change of a record left for a new one: it
  // was written.
  ASSERT_EQ(tbl4read_record(table, 1), 0);
  EXPECT_EQ(tbl4is_deleted(table), 1);
  tbl4unmark_deleted(table);
  EXPECT_EQ(tbl4is_deleted(table), 0);
}

TEST_F(DbfRecords, AppendBlankCachesTheCountUntilARecordLock) {
  db4table* table = MakeTable(2);
  ASSERT_EQ(tbl4append_blank(table), 0);
  EXPECT_EQ(tbl4current_record(table), 3);
  // After tbl4append_blank, the table holds the append lock and takes the record count from its
  // cache.
  EXPECT_EQ(tbl4append_locked(table), 1);
  EXPECT_STREQ(fld4get_text(tbl4field_at(table, 2)), "            ");
  // Another writer grows the file: the cached count does not see it.
  auto bytes = ReadBytes(Path("PLU.DBF"));
  // One 28-byte blank record goes in before the end byte, as another writer's append would leave
  // it.
  bytes.insert(bytes.end() - 1, 28, ' ');
  WriteBytes(Path("PLU.DBF"), bytes);
  EXPECT_EQ(tbl4record_count(table), 3);
  // The record lock replaces the append lock, and the count is then taken from the file again.
  ASSERT_EQ(tbl4read_record(table, 1), 0);  // takes a record lock
  EXPECT_EQ(tbl4append_locked(table), 0);
  EXPECT_EQ(tbl4record_count(table), 4);
}

TEST_F(DbfRecords, RecordCountComesFromTheFileLength) {
  db4table* table = MakeTable(3);
  tbl4close(table);
  auto bytes = ReadBytes(Path("PLU.DBF"));
  struct Case {
    const char* what;
    size_t length;
    int count;
  };
  const Case cases[] = {
      {"whole file", bytes.size(), 3},
      {"no end byte", bytes.size() - 1, 3},
      {"cut in the last record", bytes.size() - 10, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(Path("PLU.DBF"), std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(c.length)));
    table = tbl4open(&context, Path("plu").c_str());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(tbl4record_count(table), c.count);
    int walked = 0;
    // The walk stops at the first nonzero result, which shows that tbl4move never lands on the
    // partial record.
    for (int r = tbl4first(table); r == 0; r = tbl4move(table, 1)) ++walked;
    EXPECT_EQ(walked, c.count);
    tbl4close(table);
  }
}

// A walk through a table reads many records at once; what this process
// writes meanwhile, through the same table or another one on the file,
// must show on the records still to come.
TEST_F(DbfRecords, WalkSeesChangesMadeOnTheWay) {
  db4table* writer = MakeTable(3000);
  db4table* reader = tbl4open(&context, Path("plu").c_str());
  ASSERT_NE(reader, nullptr);
  ASSERT_EQ(tbl4first(reader), 0);
  int walked = 1;
  int32_t seen = 0;
  // walked is the record number the reader stands on. Record n holds n*10 unless one of the steps
  // below changed it.
  for (int r = tbl4move(reader, 1); r == 0; r = tbl4move(reader, 1)) {
    ++walked;
    const int32_t code = Code(reader);
    if (walked == 5) {
      // The other table changes the next record and adds one at the end.
      ASSERT_EQ(tbl4read_record(writer, 6), 0);
      fld4put_long(tbl4field_at(writer, 1), 999999);
      ASSERT_EQ(tbl4flush_record(writer), 0);
      Append(writer, 777777, "NOVA", 1);
    } else if (walked == 6) {
      EXPECT_EQ(code, 999999);
    } else if (walked == 10) {
      // This table's own change, written on leaving the record.
      fld4put_long(tbl4field_at(reader, 1), 123456);
    } else if (walked == 2000) {
      // The record before goes back through the walking table.
      ASSERT_EQ(tbl4move(reader, -1), 0);
      EXPECT_EQ(Code(reader), 19990);
      ASSERT_EQ(tbl4move(reader, 1), 0);
      EXPECT_EQ(Code(reader), 20000);
    } else if (walked != 3001) {
      EXPECT_EQ(code, walked * 10) << walked;
    }
    seen = code;
  }
  EXPECT_EQ(walked, 3001);
  EXPECT_EQ(seen, 777777);
  // The writer reads record 10 from the file and gets the reader's change, while record 11 keeps
  // its code 110.
  ASSERT_EQ(tbl4read_record(writer, 10), 0);
  EXPECT_EQ(Code(writer), 123456);
  ASSERT_EQ(tbl4read_record(reader, 11), 0);
  EXPECT_EQ(Code(reader), 110);
  tbl4close(reader);
  tbl4close(writer);
}

TEST_F(DbfRecords, RecordLocksKeepOnlyTheLastOne) {
  db4table* table = MakeTable(6);
  // Locking record 5 releases record 3, so a single record lock is held, and a group lock replaces
  // it in turn.
  ASSERT_EQ(tbl4lock_record(table, 3), 0);
  ASSERT_EQ(tbl4lock_record(table, 5), 0);
  EXPECT_EQ(table->locked_count, 1);
  EXPECT_EQ(tbl4record_locked(table, 3), 0);
  EXPECT_EQ(tbl4record_locked(table, 5), 1);
  const int32_t group[] = {1, 2, 4};
  ASSERT_EQ(tbl4lock_group(table, group, 3), 0);
  EXPECT_EQ(tbl4record_locked(table, 4), 1);
  EXPECT_EQ(tbl4record_locked(table, 5), 0);
  EXPECT_EQ(tbl4close(table), 0);
}

TEST_F(DbfRecords, CloseAllClosesEveryTableAndKeepsTheCode) {
  db4table* first = MakeTable(1);
  ASSERT_NE(first, nullptr);
  db4table* second = tbl4create(&context, Path("second").c_str(), plu_fields, nullptr);
  ASSERT_NE(second, nullptr);
  tbl4blank_record(second);
  Append(second, 7, "SIEDEM", 7);
  EXPECT_EQ(context.open_tables.count, 2);

  // The preset code makes tbl4first refuse with -1. db4close_all still closes both tables but
  // returns -1, and the context keeps -120 afterwards.
  context.error_code = -120;
  EXPECT_EQ(tbl4first(first), -1);
  EXPECT_EQ(db4close_all(&context), -1);
  EXPECT_EQ(context.error_code, -120);
  EXPECT_EQ(context.open_tables.count, 0);
  // The header was still rewritten: the code is set aside during a close.
  EXPECT_EQ(ReadBytes(Path("SECOND.DBF"))[4], 1);

  context.error_code = 0;
  // With no table left open and no error code, closing all returns 0.
  EXPECT_EQ(db4close_all(&context), 0);
}

TEST_F(DbfRecords, RefusedWhileTheContextHoldsAnError) {
  db4table* table = MakeTable(2);
  // Every call refuses with -1 or null and reports nothing, a create with no fields included. The
  // close returns the held code -60 and still leaves a header whose record count is 2.
  context.error_code = -60;
  EXPECT_EQ(tbl4record_count(table), -1);
  EXPECT_EQ(tbl4first(table), -1);
  EXPECT_EQ(tbl4move(table, 1), -1);
  EXPECT_EQ(tbl4write_new_record(table), -1);
  EXPECT_EQ(tbl4field_at(table, 1), nullptr);
  EXPECT_EQ(tbl4field_count(table), -1);
  EXPECT_EQ(tbl4find_alias(&context, "PLU"), nullptr);
  EXPECT_EQ(tbl4create(&context, Path("other").c_str(), plu_fields, nullptr), nullptr);
  const db4field_info no_fields[] = {{nullptr, 0, 0, 0}};
  EXPECT_EQ(tbl4create(&context, Path("empty").c_str(), no_fields, nullptr), nullptr);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(tbl4close(table), -60);
  EXPECT_EQ(context.error_code, -60);
  EXPECT_EQ(ReadBytes(Path("PLU.DBF"))[4], 2);
}

TEST_F(DbfRecords, AppendStopsAtTheFileLayersLimit) {
  db4table* table = MakeTable(0);
  const int32_t header = table->header.header_length;
  const int32_t width = tbl4record_width(table);
  tbl4close(table);
  // A sparse file whose next record would reach past 2 GiB.
  const int32_t records = (INT32_MAX - header) / width;
  const auto full = static_cast<std::uintmax_t>(header) + static_cast<std::uintmax_t>(records) * width;
  // resize_file extends the file with zero bytes, and only the record count and position are
  // checked on them.
  std::filesystem::resize_file(Path("PLU.DBF"), full);
  table = tbl4open(&context, Path("plu").c_str());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(tbl4record_count(table), records);
  EXPECT_EQ(tbl4last(table), 0);
  EXPECT_EQ(tbl4current_record(table), records);
  Reports().clear();
  // The append fails with e4write, reports the file name once and leaves the file size as it was.
  EXPECT_EQ(tbl4append_blank(table), e4write);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].code, e4write);
  EXPECT_EQ(Reports()[0].texts, std::vector<std::string>{table->file.name});
  EXPECT_EQ(std::filesystem::file_size(Path("PLU.DBF")), full);
  context.error_code = 0;
  tbl4close(table);

  // One byte more and the file cannot be measured at all.
  std::filesystem::resize_file(Path("PLU.DBF"), static_cast<std::uintmax_t>(INT32_MAX) + 1);
  table = tbl4open(&context, Path("plu").c_str());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(tbl4record_count(table), -1);
  EXPECT_EQ(context.error_code, e4length);
  context.error_code = 0;
  tbl4close(table);
}
