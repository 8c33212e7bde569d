// What a user does in the window while a deck is still opening: the add-in's fill lets the loop
// run, and a close or a quit asked for then waits for the end of the open. Nothing crashes, and
// nothing asks about changes nobody made.
#include "ShowHostFixture.h"

#include "platform/office/OfficeConstants.h"
#include "platform/office/Presentations.h"
#include "platform/system/VirtualClock.h"
#include "platform/ui/ScriptedUi.h"

#include <QtTest/QTest>

namespace korrin::test {
namespace {

class OpenInterrupted : public ShowHostFixture {};

TEST_F(OpenInterrupted, ACloseOrQuitDuringTheFillWaitsForTheOpenAndAsksNothing) {
  struct Case {
    const char* what;
    Qt::Key key;
    bool quits;
  } cases[] = {{"Ctrl+W", Qt::Key_W, false}, {"Ctrl+Q", Qt::Key_Q, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!host_->isVisible()) {
      host_ = std::make_unique<gui::HostWindow>(app_);
      host_->resize(1000, 700);
      host_->show();
    }
    // Runs at the fill's first yield, as keys pressed while the deck opens are.
    bool pressed = false;
    clock().post([&] {
      pressed = true;
      host_->activateWindow();
      QTest::keyClick(host_.get(), c.key, Qt::ControlModifier);
    });
    const auto presentation = openExample();
    ASSERT_TRUE(pressed);
    // The open ends with the deck whole, filled and unchanged.
    ASSERT_NE(document_, nullptr);
    ASSERT_NE(presentation, nullptr);
    EXPECT_EQ(presentation->Saved(), office::msoTrue);
    EXPECT_EQ(host_->documents().size(), 1);

    // Then what the user asked for: no question, no other message.
    clock().runPosted();
    QCoreApplication::processEvents();
    EXPECT_TRUE(host_->documents().isEmpty());
    EXPECT_EQ(app_->Presentations()->Count(), 0);
    EXPECT_EQ(host_->isVisible(), !c.quits);
    EXPECT_EQ(ui::ScriptedUi::current()->messages().size(), 0u);
    document_ = nullptr;
  }
}

}  // namespace
}  // namespace korrin::test
