// ShowMessage: shown through the message service unless the setting hides every box.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QFile>

#include "common/Globals.h"
#include "common/Message.h"
#include "common/Settings.h"
#include "platform/registry/Registry.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestEnvironment.h"

#include <optional>

namespace korrin {
namespace {

// Gives each test its own registry directory and freshly reset globals, so
// HideMsgBoxErrorsDuringPresentation is missing until a test calls hide().
class MessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGlobals();
    saved_ = qgetenv("KORRIN_REGISTRY_DIR");
    qputenv("KORRIN_REGISTRY_DIR", QFile::encodeName(test::freshDir("message")));
  }
  void TearDown() override {
    qputenv("KORRIN_REGISTRY_DIR", saved_);
    ResetGlobals();
  }
  static void hide(const QString& value) {
    reg::writeValue(reg::Root::LocalMachine, modGlobalFunctions::SettingsKeyPath(),
                    "HideMsgBoxErrorsDuringPresentation", reg::Value::string(value));
  }
  // Needs a current ScriptedUi, since the pointer is dereferenced without a check.
  static ui::ScriptedUi& script() { return *ui::ScriptedUi::current(); }

  QByteArray saved_;
};

TEST_F(MessageTest, TheBoxIsShownAndItsAnswerReturnedUnlessTheSettingIsExactlyOne) {
  // The missing value has to come first: hide() overwrites the setting and no pass deletes it, so
  // later passes always find one. Blanks, a leading zero or "true" do not count as "1".
  const struct {
    std::optional<const char*> setting;
  } cases[] = {{std::nullopt}, {""}, {"0"}, {"true"}, {"True"}, {" 1"}, {"1 "}, {"01"}, {"-1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting.value_or("(missing)"));
    if (c.setting) hide(*c.setting);
    // Cancel is scripted because it differs from the 0 returned for a hidden box, which proves
    // that the answer came from the script.
    script().expectMessage(ui::vbCancel, "Could not open", 49);
    EXPECT_EQ(modGlobalFunctions::ShowMessage("Could not open the connection.", 49, "Korrin"), ui::vbCancel);
    ASSERT_EQ(script().messages().size(), 1u);
    EXPECT_EQ(script().messages()[0].title, "Korrin");
    // Also empties the recorded messages, so the next pass can expect exactly one again.
    script().verifyAndClear();
  }
}

TEST_F(MessageTest, WithTheSettingOneNothingIsShownAndZeroReturned) {
  hide("1");
  // The strict script would fail this test if a box were shown.
  EXPECT_EQ(modGlobalFunctions::ShowMessage("Do you want to see the log?", 52, "Korrin"), 0);
  EXPECT_TRUE(script().asked().empty());
}

// The second call follows the changed value within the same test, so a cached setting would fail
// here.
TEST_F(MessageTest, TheSettingIsReadAtEveryCall) {
  hide("1");
  EXPECT_EQ(modGlobalFunctions::ShowMessage("first", 48), 0);
  hide("0");
  script().expectMessage(ui::vbOK, "second");
  EXPECT_EQ(modGlobalFunctions::ShowMessage("second", 48), ui::vbOK);
}

// No setting is written, so the flag alone must hold the box back.
TEST_F(MessageTest, AnAutomationRunNeverWaitsForAUser) {
  gAutomationRunning = true;
  EXPECT_EQ(modGlobalFunctions::ShowMessage("Do you want to refresh the content?", 35), 0);
  EXPECT_TRUE(script().asked().empty());
}

TEST_F(MessageTest, AnUnscriptedBoxFailsTheTest) {
  // Starts at -1, which is neither 0 nor Cancel, so the last check shows that the call really
  // returned an answer.
  static std::int32_t answer = -1;
  // The macro catches the failure reported by the script and passes only if there is exactly one
  // with this text.
  EXPECT_NONFATAL_FAILURE(answer = modGlobalFunctions::ShowMessage("Unplanned", 52, "Korrin"),
                          "Unexpected message box \"Unplanned\"");
  EXPECT_EQ(answer, ui::vbCancel);
}

}  // namespace
}  // namespace korrin
