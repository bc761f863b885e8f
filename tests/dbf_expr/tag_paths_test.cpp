// The table layer's tag paths run the evaluator.  No index can be attached
// by the library, so the tests hang one by hand on the table: its entry
// points answer 0 to everything.
#include "tests/dbf_expr/expr_fixture.h"
#include <cstring>

class TagPaths : public ExprTable {
 protected:
  void TearDown() override {
    table->indexes.selected = nullptr;
    if (table->indexes.count > 0) ring4remove(&table->indexes, &index);
    for (db4expr* expression : expressions) e4release(expression);
    ExprTable::TearDown();
  }

  db4expr* Load(const CodeWords& code) {
    db4expr* expression = e4load(table, code.data(), code.size(), 0);
    expressions.push_back(expression);
    return expression;
  }

  void Attach(const CodeWords& key, const CodeWords* filter = nullptr) {
    tag.key_expression = Load(key);
    tag.filter_expression = filter ? Load(*filter) : nullptr;
    tag.index = &index;
    ring4append(&index.tags, &tag);
    ring4append(&table->indexes, &index);
  }

  // The CITY field of record 1 as the file holds it.
  std::string StoredCity() {
    const std::vector<uint8_t> bytes = ReadBytes(table->file.name);
    const size_t at = table->header.header_length + static_cast<size_t>(City()->offset);
    return std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 5);
  }

  db4ndx index{};
  db4ktag tag{};
  std::vector<db4expr*> expressions;
};

TEST_F(TagPaths, KeyUpdateRunsTheKeyOnTheNewAndTheStoredRecord) {
  Attach(CodeWords().Field(0, City()).End());
  char* buffer = table->record;
  fld4put_text(City(), "Praha");
  ASSERT_EQ(tbl4write_record(table, 1), 0);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(StoredCity(), "Praha");
  EXPECT_EQ(table->record, buffer);
  EXPECT_EQ(e4result_type(tag.key_expression), 'C');
  // The stored record's key was the last one taken.
  EXPECT_EQ(std::string(e4work_buffer, 5), "Nitra");
}

TEST_F(TagPaths, FailingKeyStopsTheWrite) {
  Attach(CodeWords().Op(75).End());
  char* buffer = table->record;
  fld4put_text(City(), "Praha");
  EXPECT_EQ(tbl4write_record(table, 1), -1);
  EXPECT_EQ(Reports(), (std::vector<LoggedReport>{{false, -480, {}}}));
  EXPECT_EQ(table->record, buffer);
  context.error_code = 0;
  EXPECT_EQ(StoredCity(), "Nitra");
}

TEST_F(TagPaths, UnchangedRecordRunsNoKey) {
  Attach(CodeWords().Op(75).End());
  table->changed = 1;
  EXPECT_EQ(tbl4write_record(table, 1), 0);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(TagPaths, FilterMustBeLogical) {
  const CodeWords filter = CodeWords().Field(0, Name()).End();
  Attach(CodeWords().Field(0, City()).End(), &filter);
  fld4put_text(City(), "Praha");
  EXPECT_EQ(tbl4write_record(table, 1), -1);
  EXPECT_EQ(Reports(), (std::vector<LoggedReport>{{false, -950, {"e4true()", "Expecting logical result."}}}));
  context.error_code = 0;
  EXPECT_EQ(StoredCity(), "Nitra");
}

// A logical is true when it is not 0, also when it is negative: only a
// reported failure stops the update.
TEST_F(TagPaths, NegativeLogicalFilterIsNoFailure) {
  const CodeWords filter = CodeWords().Text("A").Text("C").Op(row::hash).End();
  Attach(CodeWords().Field(0, City()).End(), &filter);
  fld4put_text(City(), "Praha");
  EXPECT_EQ(tbl4write_record(table, 1), 0);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(StoredCity(), "Praha");
}

TEST_F(TagPaths, MoveInTagOrderFollowsTheTag) {
  Attach(CodeWords().Field(5, Amount()).End());
  // An attached index without a selected tag leaves the order to the
  // record numbers.
  ASSERT_EQ(tbl4move(table, 1), 0);
  EXPECT_EQ(tbl4current_record(table), 2);
  ASSERT_EQ(tbl4first(table), 0);

  tbl4select_tag(table, &tag);
  // The tag moves no entry: forward is the end, backward the beginning.
  EXPECT_EQ(tbl4move(table, 1), 3);
  EXPECT_EQ(tbl4at_end(table), 1);
  EXPECT_EQ(e4result_type(tag.key_expression), 'N');
  EXPECT_EQ(tbl4move(table, -1), 4);
  EXPECT_EQ(tbl4at_start(table), 1);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(TagPaths, MoveInTagOrderStopsOnAFailingKey) {
  Attach(CodeWords().Field(2, Born()).Op(row::upper).End());
  tbl4select_tag(table, &tag);
  EXPECT_EQ(tbl4move(table, 1), -1);
  EXPECT_EQ(Reports(), (std::vector<LoggedReport>{{false, -460, {}}}));
  EXPECT_EQ(tbl4current_record(table), 1);
}
