#pragma once

#include "Database.h"

namespace kelmirad::test {

// The PostgreSQL server that the test script starts (KELMIRAD_TEST_PG, "host=... port=... user=...")
// with its maintenance database; tests and benchmarks make databases of their own on it.
ConnectionSettings postgresTestServer();

} // namespace kelmirad::test
