// The real message box: style bits become buttons, icon and default, and the button pressed
// becomes the answer code. The box is answered by a zero-time timer, never by waiting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/ui/MessageBox.h"

#include <functional>

using namespace korrin::ui;

namespace {

// Answers a real QMessageBox from inside its own modal loop. showReal takes the scripted service
// away, queues a callback and calls MsgBox; the callback runs while the box is up, copies what it
// shows into a Seen and lets press or key answer it. MsgBox then returns the answer code, and the
// script is put back for the tests that follow.
struct Seen {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;
  QString defaultButton;
  QString title;
  QString text;
};

// Shows the real box (no script) and lets act press something once it is up.
std::int32_t showReal(const QString& prompt, std::int32_t style, const QString& title, Seen& seen,
                      const std::function<void(QMessageBox&)>& act) {
  // The call returns the service that was set, which is kept to be put back below; with none set,
  // MsgBox shows the real box.
  MessageService* script = setMessageService(nullptr);
  // Queued before MsgBox because that call does not return until the box closes. The locals
  // captured by reference are still alive then, as showReal is waiting in that call.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      ADD_FAILURE() << "no message box is up";
      return;
    }
    seen.icon = box->icon();
    // Button texts can carry a mnemonic mark, so "&Yes" is recorded as "Yes".
    for (QAbstractButton* b : box->buttons()) seen.buttons << b->text().remove('&');
    if (box->defaultButton()) seen.defaultButton = box->defaultButton()->text().remove('&');
    seen.title = box->windowTitle();
    seen.text = box->text();
    act(*box);
    // Whatever happened, the box must not stay up.
    if (box->isVisible()) box->done(0);
  });
  const std::int32_t answer = MsgBox(prompt, style, title);
  setMessageService(script);
  return answer;
}

// Clicks the first button whose text without its mnemonic equals the label. When none matches the
// test fails, and showReal closes the box so the run goes on.
std::function<void(QMessageBox&)> press(const QString& label) {
  return [label](QMessageBox& box) {
    for (QAbstractButton* b : box.buttons()) {
      if (b->text().remove('&') == label) {
        b->click();
        return;
      }
    }
    ADD_FAILURE() << "no button " << label.toStdString();
  };
}

// Sends the key straight to the box, so the result does not hang on which window has the keyboard
// focus.
std::function<void(QMessageBox&)> key(Qt::Key k) {
  return [k](QMessageBox& box) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(&box, &press);
  };
}

}  // namespace

TEST(MessageBox, StyleBitsGiveButtonsIconsAndAnswers) {
  // Default and pressed button differ in several rows, so the two are checked apart:
  // vbDefaultButton2 on Yes, No, Cancel makes "No" the default, while "Yes" is pressed and gives
  // vbYes.
  const struct {
    std::int32_t style;
    QMessageBox::Icon icon;
    QStringList buttons;
    QString defaultButton;
    QString pressed;
    std::int32_t answer;
  } cases[] = {
      {vbOKOnly, QMessageBox::NoIcon, {"OK"}, "OK", "OK", vbOK},
      {vbOKOnly | vbExclamation, QMessageBox::Warning, {"OK"}, "OK", "OK", vbOK},
      {vbOKCancel | vbExclamation, QMessageBox::Warning, {"OK", "Cancel"}, "OK", "Cancel", vbCancel},
      {vbYesNo | vbExclamation, QMessageBox::Warning, {"Yes", "No"}, "Yes", "No", vbNo},
      {vbYesNoCancel | vbQuestion | vbDefaultButton2, QMessageBox::Question, {"Yes", "No", "Cancel"}, "No", "Yes", vbYes},
      {vbYesNoCancel | vbQuestion | vbDefaultButton3, QMessageBox::Question, {"Yes", "No", "Cancel"}, "Cancel", "No", vbNo},
      {vbRetryCancel | vbCritical, QMessageBox::Critical, {"Retry", "Cancel"}, "Retry", "Retry", vbRetry},
      {vbAbortRetryIgnore | vbInformation, QMessageBox::Information, {"Abort", "Retry", "Ignore"}, "Abort", "Ignore", vbIgnore},
  };
  for (const auto& c : cases) {
    Seen seen;
    const std::int32_t answer = showReal("Prompt text", c.style, "Title", seen, press(c.pressed));
    EXPECT_EQ(answer, c.answer) << "style " << c.style;
    EXPECT_EQ(seen.icon, c.icon) << "style " << c.style;
    // Sorted on both sides, because the order of buttons follows the platform's layout and is not
    // under test.
    QStringList sortedSeen = seen.buttons, sortedWanted = c.buttons;
    sortedSeen.sort();
    sortedWanted.sort();
    EXPECT_EQ(sortedSeen, sortedWanted) << "style " << c.style;
    EXPECT_EQ(seen.defaultButton, c.defaultButton) << "style " << c.style;
    EXPECT_EQ(seen.title, "Title");
    EXPECT_EQ(seen.text, "Prompt text");
  }
}

TEST(MessageBox, EscapeAnswersCancelOrTheLoneOK) {
  Seen seen;
  EXPECT_EQ(showReal("p", vbOKCancel, "t", seen, key(Qt::Key_Escape)), vbCancel);
  EXPECT_EQ(showReal("p", vbYesNoCancel, "t", seen, key(Qt::Key_Escape)), vbCancel);
  EXPECT_EQ(showReal("p", vbOKOnly, "t", seen, key(Qt::Key_Escape)), vbOK);
}

TEST(MessageBox, EnterPressesTheDefaultButton) {
  Seen seen;
  // The second of OK and Cancel is the default here, so Enter gives vbCancel; without default bits
  // the first button, Yes, is pressed.
  EXPECT_EQ(showReal("p", vbOKCancel | vbDefaultButton2, "t", seen, key(Qt::Key_Return)), vbCancel);
  EXPECT_EQ(showReal("p", vbYesNo, "t", seen, key(Qt::Key_Return)), vbYes);
}
