/*
 * Exercises MakeUniqueName and JournalPath. MakeUniqueName checks a name relative to
 * JournalDirectory and, when that file exists, rewrites the name until a free one is found or the
 * variants run out. Its flag picks the scheme: true numbers the extension, false numbers the name
 * before .txt. JournalPath joins the root and a name. Each test resets the job state and points
 * JournalDirectory at a fresh temporary folder.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "dovremik/job_state.h"
#include "dovremik/journal/journal_files.h"
#include "dovremik/journal/journal_names.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class UniqueName : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetJobState();
    JournalDirectory = root_ + "/";
  }
  void TearDown() override { ResetJobState(); }
  void Touch(const std::string& rel) { testsupport::WriteFile(root_ + rel, "x"); }

  testsupport::TempDir temp_{"journal-names"};
  std::string root_ = temp_.Path();
};

TEST_F(UniqueName, FreeNameStaysAsBuilt) {
  std::string name = "/31-00001.txt";
  EXPECT_TRUE(MakeUniqueName(name, true));
  EXPECT_EQ(name, "/31-00001.txt");
  EXPECT_TRUE(MakeUniqueName(name, false));
  EXPECT_EQ(name, "/31-00001.txt");
}

TEST_F(UniqueName, NewerGenerationNumbersTheExtension) {
  Touch("/31-00001.txt");
  std::string name = "/31-00001.txt";
  EXPECT_TRUE(MakeUniqueName(name, true));
  EXPECT_EQ(name, "/31-00001.t01");

  Touch("/31-00001.t01");
  name = "/31-00001.txt";
  EXPECT_TRUE(MakeUniqueName(name, true));
  EXPECT_EQ(name, "/31-00001.t02");

  Touch("/05-00042.dat");
  name = "/05-00042.dat";
  EXPECT_TRUE(MakeUniqueName(name, true));
  EXPECT_EQ(name, "/05-00042.d01");
}

TEST_F(UniqueName, OlderGenerationNumbersTheNameBeforeTxt) {
  Touch("/31-00001.txt");
  std::string name = "/31-00001.txt";
  EXPECT_TRUE(MakeUniqueName(name, false));
  // The five-digit number goes up by one: 31-00001.txt becomes 31-00002.txt.
  EXPECT_EQ(name, "/31-00002.txt");
}

// With .txt and .t01 to .t98 all present the call fails, so 98 numbered variants are tried;
// freeing .t98 makes it the answer.
TEST_F(UniqueName, GivesUpWhenAllVariantsAreTaken) {
  Touch("/31-00001.txt");
  for (int i = 1; i <= 98; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/31-00001.t%02d", i);
    Touch(name);
  }
  std::string name = "/31-00001.txt";
  EXPECT_FALSE(MakeUniqueName(name, true));

  std::remove((root_ + "/31-00001.t98").c_str());
  name = "/31-00001.txt";
  EXPECT_TRUE(MakeUniqueName(name, true));
  EXPECT_EQ(name, "/31-00001.t98");
}

// A trailing slash on the root and the leading slash of the name are joined into one.
TEST(JournalPath, JoinsTheRootWithoutDoubleSlash) {
  JournalDirectory = "/data/journals/";
  EXPECT_EQ(JournalPath("/k2100-TX.P00/2024-12"), "/data/journals/k2100-TX.P00/2024-12");
  JournalDirectory = "/data/journals";
  EXPECT_EQ(JournalPath("/a"), "/data/journals/a");
  JournalDirectory.clear();
}

}  // namespace
