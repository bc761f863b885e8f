/*
 * Keeps circular, doubly linked rings whose header points only at the last member, so the first
 * member is last->next and an empty ring has a null last. Walks use null as the position before
 * the first and after the last member, so ring4next and ring4prev can both start and end a loop.
 * Insertion and removal keep count, last and selected in step with the links.
 */
#include "dbf/list4.h"

namespace {

// Members are cast straight to their link, so every member type must begin with a db4link.
db4link* link_of(const void* member) { return static_cast<db4link*>(const_cast<void*>(member)); }

}  // namespace

void* ring4first(const db4list* list) { return list->last ? list->last->next : nullptr; }

void* ring4last(const db4list* list) { return list->last; }

void* ring4next(const db4list* list, const void* member) {
  // A null member starts the walk at the first member.
  if (member == nullptr) return ring4first(list);
  if (member == list->last) return nullptr;
  return link_of(member)->next;
}

void* ring4prev(const db4list* list, const void* member) {
  if (member == nullptr) return list->last;
  if (member == ring4first(list)) return nullptr;
  return link_of(member)->prev;
}

namespace {

// The first member of an empty list is its own neighbour.
bool insert_alone(db4list* list, db4link* item) {
  if (list->last != nullptr) return false;
  item->next = item;
  item->prev = item;
  list->last = item;
  list->count = 1;
  return true;
}

}  // namespace

void ring4insert_after(db4list* list, void* anchor, void* member) {
  db4link* item = link_of(member);
  if (insert_alone(list, item)) return;
  db4link* at = link_of(anchor);
  item->prev = at;
  item->next = at->next;
  at->next->prev = item;
  at->next = item;
  if (at == list->last) list->last = item;
  ++list->count;
}

void ring4insert_before(db4list* list, void* anchor, void* member) {
  db4link* item = link_of(member);
  if (insert_alone(list, item)) return;
  db4link* at = link_of(anchor);
  item->next = at;
  item->prev = at->prev;
  at->prev->next = item;
  at->prev = item;
  ++list->count;
}

void ring4append(db4list* list, void* member) { ring4insert_after(list, list->last, member); }

void ring4remove(db4list* list, void* member) {
  if (member == nullptr) return;
  db4link* item = link_of(member);
  const bool only = item->next == item;
  // The selected member steps back to its predecessor; removing the only member clears it.
  if (list->selected == item) list->selected = only ? nullptr : item->prev;
  item->prev->next = item->next;
  item->next->prev = item->prev;
  if (list->last == item) list->last = only ? nullptr : item->prev;
  --list->count;
}

void* ring4pop(db4list* list) {
  db4link* item = list->last;
  ring4remove(list, item);
  return item;
}
