/*
 * Defines the shared table-library context, zero-initialised at program start.
 */
#include "frame/table_context.h"

db4context TableContext{};
