// The map of indexes a write job has seen: room for indexes 1 to 80.

#include <gtest/gtest.h>

#include "dovremik/jobs/read_write_jobs.h"

namespace {

TEST(IndexSeenMap, HoldsIndexesOneToEighty) {
  EXPECT_TRUE(MarkIndex(0));
  EXPECT_FALSE(MarkIndex(-1));
  for (int n = 1; n <= 79; ++n) EXPECT_TRUE(MarkIndex(n)) << n;
  EXPECT_TRUE(MarkIndex(-79));
  EXPECT_FALSE(MarkIndex(-80));
  EXPECT_TRUE(MarkIndex(80));
  EXPECT_TRUE(MarkIndex(-80));
  // Beyond the map: never marked, never all seen.
  EXPECT_FALSE(MarkIndex(81));
  EXPECT_FALSE(MarkIndex(-81));
  EXPECT_FALSE(MarkIndex(800));
  EXPECT_FALSE(MarkIndex(-800));

  // Clearing forgets every index; a gap anywhere is seen.
  EXPECT_TRUE(MarkIndex(0));
  EXPECT_FALSE(MarkIndex(-1));
  for (int n = 1; n <= 80; ++n)
    if (n != 41) MarkIndex(n);
  EXPECT_TRUE(MarkIndex(-40));
  EXPECT_FALSE(MarkIndex(-41));
  EXPECT_FALSE(MarkIndex(-80));
  MarkIndex(0);
}

}  // namespace
