// The scripted ui every test process runs with: answers in order, and fails the test on
// anything unscripted instead of waiting.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/ui/InputBox.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/ScriptedUi.h"

using namespace korrin::ui;

namespace {
// Exercises the script that answers message boxes, pickers and input boxes in place of a user.
// Expectations are queued by the expect calls and used up in order as MsgBox, the pickers and
// askText ask; a question that does not fit records a non-fatal failure and gets the cancel
// answer. The script returned here is shared by the process, and a ScriptedUi made inside a test
// takes its place until it is destroyed.
ScriptedUi& script() { return *ScriptedUi::current(); }
}  // namespace

TEST(ScriptedUi, EveryTestProcessRunsWithAStrictScript) {
  ASSERT_NE(ScriptedUi::current(), nullptr);
  // Nothing may be left over from a test that ran earlier in the same process.
  EXPECT_EQ(script().pending(), 0);
}

TEST(ScriptedUi, AnswersMessagesInOrderAndRecordsThem) {
  // The text need only be part of the prompt: "refresh" fits "Do you want to refresh the
  // content?".
  script()
      .expectMessage(vbYes, "refresh", vbYesNo | vbQuestion)
      .expectMessage(vbCancel, "", -1);
  EXPECT_EQ(MsgBox("Do you want to refresh the content?", vbYesNo | vbQuestion, "Korrin"), vbYes);
  EXPECT_EQ(MsgBox("Could not open.", vbOKCancel | vbExclamation), vbCancel);
  const auto shown = script().messages();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].title, "Korrin");
  // icon() and buttonSet() take one style number apart, so vbOKCancel | vbExclamation is checked
  // as two values.
  EXPECT_EQ(shown[0].icon(), vbQuestion);
  EXPECT_EQ(shown[1].buttonSet(), vbOKCancel);
  EXPECT_EQ(shown[1].icon(), vbExclamation);
}

TEST(ScriptedUi, AnUnexpectedMessageBoxFailsTheTestAndAnswersCancel) {
  static std::int32_t answer = 0;
  EXPECT_NONFATAL_FAILURE(answer = MsgBox("Surprise", vbYesNoCancel), "Unexpected message box \"Surprise\"");
  // The answer started at 0, so vbCancel can only have come from the call.
  EXPECT_EQ(answer, vbCancel);
}

TEST(ScriptedUi, AMismatchFailsAndKeepsTheExpectation) {
  const struct {
    const char* why;
    std::int32_t buttons;
    const char* prompt;
  } cases[] = {
      {"other text", vbYesNo, "Delete the connection?"},
      {"other buttons", vbOKCancel, "Save the changes?"},
  };
  for (const auto& c : cases) {
    // Queued afresh for each row; the matching call at the end of the loop uses it up, so the next
    // row starts with an empty queue.
    script().expectMessage(vbYes, "Save", vbYesNo);
    static std::int32_t answer = 0;
    static const char* prompt = nullptr;
    static std::int32_t buttons = 0;
    // A static is initialised once, so each row has to assign its values here.
    prompt = c.prompt;
    buttons = c.buttons;
    SCOPED_TRACE(c.why);
    EXPECT_NONFATAL_FAILURE(answer = MsgBox(prompt, buttons), "the script expected a message box");
    EXPECT_EQ(answer, vbCancel);
    EXPECT_EQ(script().pending(), 1) << c.why;
    EXPECT_EQ(MsgBox("Save the changes?", vbYesNo), vbYes);
  }
}

TEST(ScriptedUi, AnAnswerTheBoxCannotGiveFails) {
  script().expectMessage(vbYes);
  // Yes is queued, but an OK-only box has no button that could give it.
  EXPECT_NONFATAL_FAILURE(MsgBox("Done.", vbOKOnly | vbInformation), "has no such button");
}

TEST(ScriptedUi, ThePickerOrInputOfTheWrongKindFails) {
  script().expectPick(PickKind::Folder, "/data");
  static QString got;
  EXPECT_NONFATAL_FAILURE(got = pickOpenFile(nullptr, "Open workbook"),
                          "Unexpected open-file picker \"Open workbook\"; the script expected a folder picker");
  EXPECT_TRUE(got.isEmpty());
  // The expectation survived the open-file request above and now answers the picker it was meant
  // for.
  EXPECT_EQ(pickFolder(nullptr, "Choose"), "/data");
}

TEST(ScriptedUi, PickersAndInputBoxesAnswerOrCancel) {
  script()
      .expectPick(PickKind::OpenFile, "/data/book.xlsx", "workbook")
      .expectPick(PickKind::SaveFile, "")
      .expectPick(PickKind::Folder, "/srv/share/")
      .expectPick(PickKind::Folder, "/")
      .expectInput(QString("PC-07"), "Computer")
      .expectInput(std::nullopt);
  EXPECT_EQ(pickOpenFile(nullptr, "Open workbook", {}, "Workbooks (*.xlsx)"), "/data/book.xlsx");
  EXPECT_EQ(pickSaveFile(nullptr, "Save as"), "");
  EXPECT_EQ(pickFolder(nullptr, "Folder"), "/srv/share") << "no trailing slash";
  EXPECT_EQ(pickFolder(nullptr, "Folder"), "/") << "except for the root";
  EXPECT_EQ(askText(nullptr, "Browse", "Computer name"), std::optional<QString>("PC-07"));
  // std::nullopt marks a cancelled box, which keeps it apart from any text the user could enter.
  EXPECT_EQ(askText(nullptr, "Browse", "Computer name"), std::nullopt);
}

TEST(ScriptedUi, ScriptedAnswersNeverAskedForAreReported) {
  ScriptedUi inner;  // a script of its own, so the process's stays clean
  inner.expectMessage(vbOK, "never shown").expectPick(PickKind::Folder, "/x");
  EXPECT_EQ(ScriptedUi::current(), &inner);
  // The report lists what is left in the order it was queued, then empties the queue, as the
  // pending count below confirms.
  EXPECT_NONFATAL_FAILURE(inner.verifyAndClear(),
                          "never asked for: a message box containing \"never shown\"; a folder picker.");
  EXPECT_EQ(inner.pending(), 0);
}

TEST(ScriptedUi, AnInnerScriptGivesTheServicesBackWhenItEnds) {
  ScriptedUi* outer = ScriptedUi::current();
  {
    ScriptedUi inner;
    // Answered within the block, so the inner script has nothing outstanding when it is destroyed.
    inner.expectMessage(vbNo);
    EXPECT_EQ(MsgBox("Inner?", vbYesNo), vbNo);
  }
  EXPECT_EQ(ScriptedUi::current(), outer);
  outer->expectMessage(vbOK);
  // The outer script must answer again, not merely be the current one.
  EXPECT_EQ(MsgBox("Outer."), vbOK);
}
