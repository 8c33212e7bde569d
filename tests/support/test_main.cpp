// Test main: every suite runs with a QApplication on the offscreen platform, in a sandbox
// of its own, with the locale pinned (tests that need another locale pin it themselves), and
// with a strict script for the ui: a message box, picker or dialog that a test did not
// script fails that test and is answered with Cancel, so nothing waits for a person.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>

#include "platform/ui/ScriptedUi.h"
#include "platform/ui/UiFailure.h"
#include "platform/ui/WidgetDefaults.h"
#include "support/TestEnvironment.h"

namespace {

// After each test: every scripted answer must have been used; then the script starts empty.
class ScriptChecker : public ::testing::EmptyTestEventListener {
 public:
  explicit ScriptChecker(korrin::ui::ScriptedUi& script) : script_(script) {}
  void OnTestEnd(const ::testing::TestInfo&) override { script_.verifyAndClear(); }

 private:
  korrin::ui::ScriptedUi& script_;
};

}  // namespace

int main(int argc, char** argv) {
  korrin::test::setUpProcessEnvironment();
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  ::testing::InitGoogleTest(&argc, argv);

  // Qt's box behind the script, as in the program with windows.
  korrin::ui::InstallWidgetDefaults();
  korrin::ui::setFailureHandler([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
  korrin::ui::ScriptedUi strictScript;
  // The checker runs before the result printer, so its failures show under the right test.
  ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
  ::testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
  listeners.Append(new ScriptChecker(strictScript));
  if (printer) listeners.Append(printer);

  return RUN_ALL_TESTS();
}
