#include "tests/dbf/table_fixture.h"
