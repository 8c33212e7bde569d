// The suite's server and the set-up that starts and stops it.
#include "support/PostgresSuite.h"

#include <gtest/gtest.h>

namespace korrin::test {

namespace {

class SuiteServerEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    try {
      suiteServer().start();
    } catch (const std::exception& e) {
      FAIL() << "the test server did not start: " << e.what();
    }
  }
  void TearDown() override { suiteServer().stop(); }
};

}  // namespace

PostgresServer& suiteServer() {
  static PostgresServer instance;
  return instance;
}

::testing::Environment* addSuiteServerEnvironment() {
  return ::testing::AddGlobalTestEnvironment(new SuiteServerEnvironment);
}

}  // namespace korrin::test
