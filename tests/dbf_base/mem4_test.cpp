/*
 * Tests the heap block calls and the pool allocator. heap4alloc hands out zeroed blocks aligned to
 * max_align_t, and heap4free accepts null but reports e4memory for each non-block tried here.
 * pool4create shares a pool between shared requests of the same unit size or makes a private one.
 * Pools grow in chunks, hand out units with pool4take and take them back with pool4give_back. The
 * pool lists are global, so BasePools resets them before each test and frees everything after.
 */
#include "dbf/error4.h"
#include "dbf/mem4.h"
#include "tests/support/reporter_log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>

namespace {

class BasePools : public ::testing::Test {
 protected:
  void SetUp() override {
    pool4reset_lists();
    testsupport::LogLibraryReports();
  }
  // Frees every pool so the next test's counts start from nothing.
  void TearDown() override { pool4free_all(); }
};

TEST(BaseHeap, BlocksAreZeroAlignedAndReleased) {
  testsupport::LogLibraryReports();
  // Size 0 still yields a non-null block.
  for (int size : {0, 1, 17, 4096}) {
    auto* block = static_cast<unsigned char*>(heap4alloc(size));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
    for (int i = 0; i < size; ++i) ASSERT_EQ(block[i], 0);
    heap4free(block);
  }
  // A negative size gives null without a report (checked below).
  EXPECT_EQ(heap4alloc(-1), nullptr);
  heap4free(nullptr);
  EXPECT_TRUE(reported_errors().empty());
}

TEST(BaseHeap, ReleasingWhatIsNotABlockIsTheMemoryError) {
  testsupport::LogLibraryReports();
  alignas(std::max_align_t) char local[64] = {};
  char* block = static_cast<char*>(heap4alloc(32));
  ASSERT_NE(block, nullptr);
  // Three bad releases: a stack array, an address inside a block, and the same block a second
  // time. The valid release between them makes no report, so four calls give three reports.
  heap4free(local);
  heap4free(block + 16);
  heap4free(block);
  heap4free(block);  // a second release
  const reported_error memory_error{true, e4memory, {"Memory Error"}};
  ASSERT_EQ(reported_errors().size(), 3u);
  for (const reported_error& report : reported_errors()) EXPECT_EQ(report, memory_error);
}

TEST_F(BasePools, SharedPoolRaisesCountsAndLivesUntilLastRelease) {
  // The arguments, as the checks below read them, are start count 3, unit size 40, expand count 2
  // and 0 for a shared pool.
  db4pool* first = pool4create(3, 40, 2, 0);
  ASSERT_NE(first, nullptr);
  db4pool* second = pool4create(5, 40, 1, 0);
  // A shared request with the same unit size returns the first pool, with the start count raised
  // to 5, the expand count kept at the larger 2, and use_count 2.
  EXPECT_EQ(second, first);
  EXPECT_EQ(first->start_count, 5);
  EXPECT_EQ(first->expand_count, 2);
  EXPECT_EQ(first->use_count, 2);
  // The first take makes the first chunk.
  ASSERT_NE(pool4take(first), nullptr);
  EXPECT_EQ(first->chunks.count, 1);

  // The first release only drops a use, and the pool and its chunk stay.
  pool4release(first);
  EXPECT_EQ(pool4live_pools.count, 1);
  EXPECT_EQ(first->chunks.count, 1);
  // The last release frees the chunks and puts the descriptor on the spare list.
  pool4release(first);
  EXPECT_EQ(pool4live_pools.count, 0);
  EXPECT_EQ(first->chunks.count, 0);
  EXPECT_EQ(ring4last(&pool4spare_descriptors), first);
  EXPECT_EQ(pool4create(1, 8, 1, 0), first);  // the released descriptor is reused
}

TEST_F(BasePools, PrivatePoolsAreNeverShared) {
  db4pool* mine = pool4create(2, 24, 2, 1);
  // A private pool has use_count -1.
  EXPECT_EQ(mine->use_count, -1);
  db4pool* other = pool4create(2, 24, 2, 1);
  db4pool* shared = pool4create(2, 24, 2, 0);
  EXPECT_NE(other, mine);
  EXPECT_NE(shared, mine);
  EXPECT_NE(shared, other);
  pool4release(mine);  // a private pool goes on its first release
  // other and shared remain.
  EXPECT_EQ(pool4live_pools.count, 2);
}

TEST_F(BasePools, ChunksOfStartThenExpandCount) {
  // With start count 5 and expand count 5, the sixth take opens a second chunk of 5, leaving 10 -
  // 6 = 4 units free.
  db4pool* pool = pool4create(5, 48, 5, 0);
  std::set<void*> units;
  void* previous = nullptr;
  for (int take = 1; take <= 6; ++take) {
    void* unit = pool4take(pool);
    ASSERT_NE(unit, nullptr);
    units.insert(unit);
    EXPECT_EQ(pool->chunks.count, take <= 5 ? 1 : 2) << "take " << take;
    // Only takes 2 to 5 are compared, since they all come from the first chunk.
    if (take >= 2 && take <= 5) {
      EXPECT_LT(unit, previous);  // highest address first
    }
    previous = unit;
    // Dirties each unit, so the check after give-back proves the unit comes back cleared.
    std::memset(unit, 0xAB, 48);
  }
  EXPECT_EQ(units.size(), 6u);
  EXPECT_EQ(pool->free_units.count, 4);

  // A unit given back is the next one taken, cleared.
  void* back = *units.begin();
  pool4give_back(pool, back);
  auto* again = static_cast<unsigned char*>(pool4take(pool));
  EXPECT_EQ(again, back);
  for (int i = 0; i < 48; ++i) ASSERT_EQ(again[i], 0);
}

TEST_F(BasePools, EleventhPoolTakesASecondDescriptorBlock) {
  // Ten distinct unit sizes, 16 to 160, so none share a pool and each needs its own descriptor;
  // one descriptor block holds exactly these ten.
  for (int i = 1; i <= 10; ++i) ASSERT_NE(pool4create(1, 16 * i, 1, 0), nullptr);
  EXPECT_EQ(pool4descriptor_blocks.count, 1);
  EXPECT_EQ(pool4spare_descriptors.count, 0);
  ASSERT_NE(pool4create(1, 1000, 1, 0), nullptr);
  // The eleventh pool needs a new block, whose nine other descriptors go to the spare list.
  EXPECT_EQ(pool4descriptor_blocks.count, 2);
  EXPECT_EQ(pool4spare_descriptors.count, 9);
  EXPECT_EQ(pool4live_pools.count, 11);
}

TEST_F(BasePools, TakeOrCreateFillsTheSlotOnce) {
  db4pool* slot = nullptr;
  // With the slot null, a pool is created and stored in the slot, and a unit is taken from it.
  void* unit = pool4take_or_create(&slot, 2, 32, 2, 0);
  ASSERT_NE(slot, nullptr);
  EXPECT_NE(unit, nullptr);
  db4pool* made = slot;
  // The second call finds the slot filled and takes from the same pool.
  EXPECT_NE(pool4take_or_create(&slot, 2, 32, 2, 0), nullptr);
  EXPECT_EQ(slot, made);
  EXPECT_EQ(pool4next_unit(nullptr), nullptr);
}

}  // namespace
