/*
 * Checks the intrusive ring list. Each Item carries its db4link as first member, so the pointers
 * the ring functions take and return are the Items themselves, and walk casts them back. walk goes
 * forward with ring4next and backward with ring4prev from a null start, and requires both orders,
 * the count and the closing links to agree. The tests then append, insert, pop and remove,
 * including the cases that move list.last and list.selected.
 */
#include "dbf/list4.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// db4link must stay the first member: the tests pass &item where a link is meant and compare
// list.selected with &b.link, which only works while both share one address.
struct Item {
  db4link link;
  char name;
};

// The members first to last, checking the ring's links and the count.
std::string walk(const db4list& list) {
  std::string forward;
  // A null position starts from the first member, and null comes back after the last.
  for (void* p = ring4next(&list, nullptr); p; p = ring4next(&list, p)) forward += static_cast<Item*>(p)->name;
  std::string backward;
  // Inserting each name at the front makes the backward walk read in forward order, so equal
  // strings mean the prev links mirror the next links.
  for (void* p = ring4prev(&list, nullptr); p; p = ring4prev(&list, p)) backward.insert(0, 1, static_cast<Item*>(p)->name);
  EXPECT_EQ(forward, backward);
  EXPECT_EQ(static_cast<size_t>(list.count), forward.size());
  // The closing links, last to first and first back to last, exist only when the list has members.
  if (list.last) {
    EXPECT_EQ(list.last->next, ring4first(&list));
    EXPECT_EQ(static_cast<db4link*>(ring4first(&list))->prev, list.last);
  }
  return forward;
}

TEST(BaseRing, EmptyListGivesNull) {
  db4list list{};
  EXPECT_EQ(ring4first(&list), nullptr);
  EXPECT_EQ(ring4last(&list), nullptr);
  EXPECT_EQ(ring4next(&list, nullptr), nullptr);
  EXPECT_EQ(ring4prev(&list, nullptr), nullptr);
  // Pop on an empty list gives null and leaves count at 0.
  EXPECT_EQ(ring4pop(&list), nullptr);
  EXPECT_EQ(list.count, 0);
}

TEST(BaseRing, AppendWalkAndPop) {
  Item a{{}, 'A'}, b{{}, 'B'}, c{{}, 'C'};
  db4list list{};
  ring4append(&list, &a);
  ring4append(&list, &b);
  ring4append(&list, &c);
  EXPECT_EQ(walk(list), "ABC");
  EXPECT_EQ(ring4first(&list), &a);
  EXPECT_EQ(ring4next(&list, &a), &b);
  EXPECT_EQ(ring4next(&list, &c), nullptr);
  EXPECT_EQ(ring4prev(&list, &a), nullptr);
  // Pop takes the last member, C.
  EXPECT_EQ(ring4pop(&list), &c);
  EXPECT_EQ(walk(list), "AB");
}

TEST(BaseRing, InsertBeforeFirstAndAfterLast) {
  Item a{{}, 'A'}, b{{}, 'B'}, x{{}, 'X'}, y{{}, 'Y'}, z{{}, 'Z'};
  db4list list{};
  ring4insert_before(&list, nullptr, &a);  // empty: the anchor is not looked at
  ring4append(&list, &b);
  ring4insert_before(&list, &a, &x);
  EXPECT_EQ(walk(list), "XAB");
  EXPECT_EQ(ring4last(&list), &b);
  ring4insert_after(&list, &b, &y);
  EXPECT_EQ(walk(list), "XABY");
  EXPECT_EQ(ring4last(&list), &y);
  ring4insert_after(&list, &a, &z);
  EXPECT_EQ(walk(list), "XAZBY");
  EXPECT_EQ(ring4last(&list), &y);
}

TEST(BaseRing, RemoveMovesSelectionAndLast) {
  Item a{{}, 'A'}, b{{}, 'B'}, c{{}, 'C'};
  db4list list{};
  for (Item* item : {&a, &b, &c}) ring4append(&list, item);

  list.selected = &b.link;
  // Removing the selected member moves the selection to its predecessor, A.
  ring4remove(&list, &b);
  EXPECT_EQ(list.selected, &a.link);
  EXPECT_EQ(walk(list), "AC");

  list.selected = &a.link;  // the first member's predecessor is the last
  ring4remove(&list, &a);
  EXPECT_EQ(list.selected, &c.link);
  EXPECT_EQ(walk(list), "C");

  // A null member is ignored, and order and count stay.
  ring4remove(&list, nullptr);
  EXPECT_EQ(walk(list), "C");

  // Removing the only member empties the list, so last and the selection become null.
  ring4remove(&list, &c);
  EXPECT_EQ(list.last, nullptr);
  EXPECT_EQ(list.selected, nullptr);
  EXPECT_EQ(list.count, 0);

  ring4append(&list, &a);
  ring4append(&list, &b);
  ring4remove(&list, &b);  // the last member: last moves back
  EXPECT_EQ(ring4last(&list), &a);
  EXPECT_EQ(walk(list), "A");
}

}  // namespace
