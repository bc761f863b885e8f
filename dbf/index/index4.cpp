/*
 * Gives every index and tag entry point a body that returns at once. Opening and creating give
 * null, and every other call answers 0. So no index is ever attached, and the table layer's tag
 * walks find none.
 */
#include "dbf/index/index4.h"

// Null here means the table's index list stays empty.
db4ndx* ndx4open(db4table*, const char*) { return nullptr; }
db4ndx* ndx4create(db4table*, const char*, const void*) { return nullptr; }
int ndx4close(db4ndx*) { return 0; }
int ndx4lock(db4ndx*) { return 0; }
int ndx4unlock(db4ndx*) { return 0; }
int ndx4rebuild(db4ndx*) { return 0; }
int ndx4flush(db4ktag*) { return 0; }

int tags4first(db4ktag*) { return 0; }
int tags4last(db4ktag*) { return 0; }
int tags4at_end(db4ktag*) { return 0; }
int32_t tags4record_number(db4ktag*) { return 0; }
int tags4seek(db4ktag*, const char*, int32_t) { return 0; }
int tags4check_position(db4ktag*) { return 0; }
int32_t tags4move(db4ktag*, int32_t) { return 0; }
int tags4flush(db4ktag*) { return 0; }
int tags4add_record(db4ktag*, int32_t) { return 0; }
int tags4remove_record(db4ktag*, int32_t) { return 0; }
int tags4add_key(db4ktag*, const char*, int32_t) { return 0; }
int tags4remove_key(db4ktag*, const char*, int32_t) { return 0; }
