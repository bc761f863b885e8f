// Memory of the table library: zero-filled heap blocks and pools of fixed-size units.
#pragma once
#include "dbf/list4.h"
#include <cstdint>

// Zero-filled block of n bytes; null when n is negative or memory is short.
// Reports nothing: each caller reports -920 its own way.
void* heap4alloc(int n);
// Releases a block of heap4alloc; null does nothing.  Anything that is not a
// live block is reported as the severe error -920 "Memory Error".
void heap4free(void* block);

// A set of fixed-size units handed out from chunks of several units.
struct db4pool {
  db4link link;       // in pool4live_pools or pool4spare_descriptors
  db4list chunks;
  db4list free_units; // a stack: added and taken at the end
  int32_t start_count;
  int32_t unit_size;
  int32_t expand_count;
  int32_t use_count;  // users of a shared pool; -1 for a private pool
};

// Bookkeeping of every pool of the process, shared by all contexts.
extern db4list pool4spare_descriptors;
extern db4list pool4live_pools;
extern db4list pool4descriptor_blocks;

db4pool* pool4create(int start_count, int unit_size, int expand_count, int is_private);
void* pool4take(db4pool* pool);
void* pool4next_unit(db4pool* pool);
void* pool4grow(db4pool* pool);
void pool4give_back(db4pool* pool, void* unit);
void pool4release(db4pool* pool);
void* pool4take_or_create(db4pool** slot, int start_count, int unit_size, int expand_count,
                          int is_private);
void pool4free_all();
void pool4reset_lists();
