/*
 * Provides checked heap blocks and pools of fixed-size units built on them. heap4alloc puts a
 * header with a check value and the size before each zero-filled block and records the block in a
 * mutex-guarded set; heap4free releases only blocks that are in the set and still carry the check,
 * and anything else is a severe error. Pools carve chunks from heap4alloc into units threaded on a
 * free ring and hand them out last in, first out. Pool descriptors come ten to a heap block and
 * move between the spare and live rings, which all contexts share.
 */
#include "dbf/mem4.h"
#include "dbf/error4.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <unordered_set>

namespace {

// In front of every block: a check value and the size, padded so that the
// caller's bytes keep the strictest alignment.
struct alignas(std::max_align_t) block_header {
  uint64_t check;
  size_t size;
};
constexpr uint64_t block_check = 0x6462346865617034ull;

// Live blocks, so that a release of anything else is caught before its
// memory is touched.
std::mutex blocks_lock;
std::unordered_set<const void*>& live_blocks() {
  static std::unordered_set<const void*> blocks;
  return blocks;
}

}  // namespace

void* heap4alloc(int n) {
  if (n < 0) return nullptr;
  // calloc gives the zero fill; the header takes the first sizeof(block_header) bytes and the
  // caller gets the address just past it.
  void* raw = std::calloc(1, sizeof(block_header) + static_cast<size_t>(n));
  if (raw == nullptr) return nullptr;
  auto* header = static_cast<block_header*>(raw);
  header->check = block_check;
  header->size = static_cast<size_t>(n);
  void* block = header + 1;
  // Inserting into the set can throw when memory is short; the raw block is then freed and the
  // caller sees null, as for any failed allocation.
  try {
    std::lock_guard<std::mutex> guard(blocks_lock);
    live_blocks().insert(block);
  } catch (...) {
    std::free(raw);
    return nullptr;
  }
  return block;
}

void heap4free(void* block) {
  if (block == nullptr) return;
  {
    std::lock_guard<std::mutex> guard(blocks_lock);
    auto found = live_blocks().find(block);
    block_header* header = static_cast<block_header*>(block) - 1;
    // The set and the check value must both agree; the && keeps the header from being read for an
    // address the set does not know.
    if (found != live_blocks().end() && header->check == block_check) {
      live_blocks().erase(found);
      header->check = 0;
      std::free(header);
      return;
    }
  }
  db4fatal(e4memory, "Memory Error", nullptr);
}

db4list pool4spare_descriptors;
db4list pool4live_pools;
db4list pool4descriptor_blocks;

namespace {

constexpr int descriptors_per_block = 10;

// A chunk's link comes first, then its units.
struct chunk_header {
  db4link link;
};

// Units are laid out at a stride that keeps them aligned and large enough
// to hold their free-list link.
size_t unit_stride(int unit_size) {
  // Example where max_align_t aligns to 16 and a link is 16 bytes: unit_size 20 rounds up to 32,
  // and unit_size 4 is first raised to 16, which is already aligned.
  size_t stride = static_cast<size_t>(unit_size);
  if (stride < sizeof(db4link)) stride = sizeof(db4link);
  const size_t align = alignof(std::max_align_t);
  return (stride + align - 1) / align * align;
}

// The units start after the chunk's link, rounded up so that the first unit is aligned like the
// rest.
constexpr size_t chunk_units_offset =
    (sizeof(chunk_header) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
    alignof(std::max_align_t);

}  // namespace

db4pool* pool4create(int start_count, int unit_size, int expand_count, int is_private) {
  if (is_private == 0) {
    for (void* p = ring4first(&pool4live_pools); p; p = ring4next(&pool4live_pools, p)) {
      auto* pool = static_cast<db4pool*>(p);
      // Only shared pools can match, since private pools carry -1; a match keeps the larger of the
      // old and new start and expand counts.
      if (pool->unit_size == unit_size && pool->use_count > 0) {
        if (start_count > pool->start_count) pool->start_count = start_count;
        if (expand_count > pool->expand_count) pool->expand_count = expand_count;
        ++pool->use_count;
        return pool;
      }
    }
  }
  if (pool4spare_descriptors.last == nullptr) {
    // The block's own link comes first, padded to db4pool's alignment, so the block can sit in
    // pool4descriptor_blocks while its ten descriptors sit in the spare ring.
    const size_t offset = (sizeof(db4link) + alignof(db4pool) - 1) / alignof(db4pool) * alignof(db4pool);
    auto* block = static_cast<char*>(heap4alloc(static_cast<int>(offset + descriptors_per_block * sizeof(db4pool))));
    if (block == nullptr) return nullptr;
    auto* descriptors = reinterpret_cast<db4pool*>(block + offset);
    for (int i = 0; i < descriptors_per_block; ++i) ring4append(&pool4spare_descriptors, &descriptors[i]);
    ring4append(&pool4descriptor_blocks, block);
  }
  auto* pool = static_cast<db4pool*>(ring4pop(&pool4spare_descriptors));
  std::memset(pool, 0, sizeof *pool);
  ring4append(&pool4live_pools, pool);
  pool->start_count = start_count;
  pool->unit_size = unit_size;
  pool->expand_count = expand_count;
  pool->use_count = is_private ? -1 : 1;
  return pool;
}

void* pool4grow(db4pool* pool) {
  // The first chunk holds start_count units and each later chunk holds expand_count units.
  const int count = pool->chunks.count == 0 ? pool->start_count : pool->expand_count;
  if (count <= 0 || pool->unit_size < 0) return nullptr;
  const size_t stride = unit_stride(pool->unit_size);
  const size_t bytes = chunk_units_offset + static_cast<size_t>(count) * stride;
  // heap4alloc takes an int, so larger chunks are refused rather than truncated.
  if (bytes > static_cast<size_t>(std::numeric_limits<int>::max())) return nullptr;
  auto* chunk = static_cast<char*>(heap4alloc(static_cast<int>(bytes)));
  if (chunk == nullptr) return nullptr;
  ring4append(&pool->chunks, chunk);
  for (int i = 0; i < count; ++i) ring4append(&pool->free_units, chunk + chunk_units_offset + i * stride);
  return chunk;
}

void* pool4next_unit(db4pool* pool) {
  if (pool == nullptr) return nullptr;
  if (pool->free_units.last == nullptr && pool4grow(pool) == nullptr) return nullptr;
  return ring4pop(&pool->free_units);
}

void* pool4take(db4pool* pool) {
  void* unit = pool4next_unit(pool);
  if (unit != nullptr) std::memset(unit, 0, static_cast<size_t>(pool->unit_size));
  return unit;
}

void pool4give_back(db4pool* pool, void* unit) { ring4append(&pool->free_units, unit); }

void pool4release(db4pool* pool) {
  if (pool == nullptr) return;
  // A shared pool is freed only when its last user releases it; a private pool, at -1, is freed at
  // once.
  if (pool->use_count > 0 && --pool->use_count > 0) return;
  while (void* chunk = ring4pop(&pool->chunks)) heap4free(chunk);
  // The free units lived in the chunks just freed, so the ring is emptied rather than walked.
  pool->free_units = db4list{};
  ring4remove(&pool4live_pools, pool);
  ring4append(&pool4spare_descriptors, pool);
}

void* pool4take_or_create(db4pool** slot, int start_count, int unit_size, int expand_count,
                          int is_private) {
  if (*slot == nullptr) {
    *slot = pool4create(start_count, unit_size, expand_count, is_private);
    if (*slot == nullptr) return nullptr;
  }
  return pool4take(*slot);
}

void pool4free_all() {
  for (void* p = ring4first(&pool4live_pools); p; p = ring4next(&pool4live_pools, p)) {
    auto* pool = static_cast<db4pool*>(p);
    while (void* chunk = ring4pop(&pool->chunks)) heap4free(chunk);
  }
  while (void* block = ring4pop(&pool4descriptor_blocks)) heap4free(block);
  // The rings' links pointed into freed blocks, so the headers are set back to empty lists.
  pool4reset_lists();
}

void pool4reset_lists() {
  pool4spare_descriptors = db4list{};
  pool4live_pools = db4list{};
  pool4descriptor_blocks = db4list{};
}
