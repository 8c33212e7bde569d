// The error list window on its own: caption, size and controls, its icon, and OK pressed by a
// click, by Enter or by Esc, each of which ends its modal showing.
#include "model/frmErrorList.h"

#include "model_splash/SplashFixture.h"
#include "support/TestEnvironment.h"

#include "common/InterfaceTexts.h"
#include "platform/ui/ModalRunner.h"

#include <QIcon>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <functional>

namespace korrin::test {
namespace {

using ErrorList = SplashTest;

// The caption ends in a blank, and the comparisons include it.
TEST_F(ErrorList, CaptionControlsAndSize) {
  frmErrorList list;
  EXPECT_EQ(list.windowTitle(), "Error while opening presentation ");
  EXPECT_EQ(ErrorViewCaption(), "Error while opening presentation ");
  EXPECT_EQ(list.size(), QSize(636, 370));  // 9540 x 5550 twips at 96 dpi
  EXPECT_EQ(list.txtErrors->objectName(), "txtErrors");
  // The box ends at x 625 and y 321, which leaves 11 pixels on the right and 49 below it in a
  // window of 636 x 370.
  EXPECT_EQ(list.txtErrors->geometry(), QRect(8, 8, 617, 313));
  EXPECT_EQ(list.txtErrors->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(list.cmdClose->objectName(), "cmdClose");
  EXPECT_EQ(list.cmdClose->text(), "OK");
  EXPECT_TRUE(list.cmdClose->isDefault());
  EXPECT_FALSE(list.windowIcon().isNull());
}

TEST_F(ErrorList, OkCaptionFollowsTheLanguage) {
  modDeclares::SetLanguage(QStringLiteral("NL"));
  frmErrorList list;
  EXPECT_EQ(list.cmdClose->text(), txtOK);
  // Only the button follows the language; the title stays English under NL.
  EXPECT_EQ(list.windowTitle(), "Error while opening presentation ");
}

TEST_F(ErrorList, ResellerIconIsTheWindowIcon) {
  const QString dir = freshDir("error-list-icon");
  QImage blue(16, 16, QImage::Format_RGB32);
  blue.fill(Qt::blue);
  ASSERT_TRUE(blue.save(dir + "/icon.png"));
  // Taken while gSplashIcon is still empty from the fixture's set-up, so this is the built-in icon
  // that the fallback is compared with.
  const QImage builtIn = frmErrorList().windowIcon().pixmap(16, 16).toImage();
  gSplashIcon = dir + "/icon.png";
  frmErrorList own;
  EXPECT_EQ(own.windowIcon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::blue));
  // A path that cannot be loaded must give the built-in icon again, not an empty one or the blue
  // one used before.
  gSplashIcon = dir + "/missing.ico";
  frmErrorList fallback;
  EXPECT_EQ(fallback.windowIcon().pixmap(16, 16).toImage(), builtIn);
}

TEST_F(ErrorList, OkByClickEnterOrEscEndsTheModalShowing) {
  struct Case {
    const char* how;
    std::function<void(frmErrorList&)> press;
  } cases[] = {
      {"click", [](frmErrorList& l) { QTest::mouseClick(l.cmdClose, Qt::LeftButton); }},
      {"Enter on the button", [](frmErrorList& l) {
         l.cmdClose->setFocus();
         QTest::keyClick(l.cmdClose, Qt::Key_Return);
       }},
      {"Esc in the text", [](frmErrorList& l) { QTest::keyClick(l.txtErrors, Qt::Key_Escape); }},
  };
  for (const Case& c : cases) {
    frmErrorList list;
    list.txtErrors->setPlainText("one\n\ntwo");
    bool closed = false;
    // The script is registered before runModal, which returns only once the window has closed. The
    // visibility is read inside the script, right after the press, so it shows that the press
    // itself closed the window.
    Script().expectDialog<frmErrorList>([&](frmErrorList& shown) {
      c.press(shown);
      closed = !shown.isVisible();
    });
    ui::runModal(list);
    EXPECT_TRUE(closed) << c.how;
    // Closing only hides the list, so its text can still be read afterwards.
    EXPECT_EQ(list.txtErrors->toPlainText(), "one\n\ntwo") << c.how;
  }
}

}  // namespace
}  // namespace korrin::test
