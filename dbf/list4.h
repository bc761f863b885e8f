// Circular, doubly linked, intrusive lists of the table library.
#pragma once
#include <cstdint>

// Link at the very start of every list member.
struct db4link {
  db4link* next;
  db4link* prev;
};

// Circular, doubly linked, intrusive list that only knows its last member.
// An all-zero header is an empty list.
struct db4list {
  db4link* last;
  db4link* selected;
  int32_t count;
};

// Members are passed and returned as the addresses of their link, which is
// also the address of the member record itself.
void* ring4first(const db4list* list);
void* ring4last(const db4list* list);
void* ring4next(const db4list* list, const void* member);
void* ring4prev(const db4list* list, const void* member);
void ring4insert_after(db4list* list, void* anchor, void* member);
void ring4insert_before(db4list* list, void* anchor, void* member);
void ring4append(db4list* list, void* member);
void ring4remove(db4list* list, void* member);
void* ring4pop(db4list* list);
