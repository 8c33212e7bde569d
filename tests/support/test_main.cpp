// Test main: every suite runs with a QApplication on the offscreen platform, in a sandbox
// of its own, with the locale pinned (tests that need another locale pin it themselves).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>

#include "support/TestEnvironment.h"

int main(int argc, char** argv) {
  korrin::test::setUpProcessEnvironment();
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
