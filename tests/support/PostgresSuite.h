// A PostgreSQL server shared by all tests of a suite.
#pragma once

#include "support/PostgresServer.h"

namespace testing {
class Environment;
}

namespace korrin::test {

// The one server of a suite, started before its first test and stopped after its last by the
// set-up a suite registers once, at static initialisation:
//   [[maybe_unused]] ::testing::Environment* const environment = addSuiteServerEnvironment();
PostgresServer& suiteServer();
::testing::Environment* addSuiteServerEnvironment();

}  // namespace korrin::test
