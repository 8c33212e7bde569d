// Modal dialogs under a script: shown (so their show handlers run), played, closed; nested
// dialogs answered in order; unscripted or unclosed ones fail the test.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ScriptedUi.h"

using namespace korrin::ui;

namespace {

// Plays modal dialogs with a script in the user's place. An expectDialog call queues an action for
// a dialog, chosen by type or by name; runModal shows the dialog, runs the action and returns the
// dialog's result. An action may itself raise a message or another dialog, which then takes the
// next expectation. frmSample counts its show events, so the tests can tell a dialog that was
// shown from one that was refused.
class frmSample : public QDialog {
  Q_OBJECT
 public:
  frmSample() {
    setObjectName("frmSample");
    auto* layout = new QVBoxLayout(this);
    txtName = new QLineEdit(this);
    txtName->setObjectName("txtName");
    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    layout->addWidget(txtName);
    layout->addWidget(cmdOK);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
      if (txtName->text().isEmpty()) {
        MsgBox("Please enter a name.", vbExclamation);
        return;
      }
      accept();
    });
  }
  int shown = 0;
  QLineEdit* txtName = nullptr;
  QPushButton* cmdOK = nullptr;

 protected:
  void showEvent(QShowEvent* e) override {
    ++shown;
    QDialog::showEvent(e);
  }
};

// Opens a second modal dialog during its own run and keeps the inner name only if that dialog was
// accepted.
class frmOuter : public QDialog {
  Q_OBJECT
 public:
  QString innerName;
  void openInner() {
    frmSample inner;
    if (runModal(inner) == QDialog::Accepted) innerName = inner.txtName->text();
  }
};

ScriptedUi& script() { return *ScriptedUi::current(); }

}  // namespace

TEST(ModalRunner, AScriptPlaysTheDialogAndItsResultIsReturned) {
  script()
      .expectDialog<frmSample>([](frmSample& d) {
        EXPECT_TRUE(d.isModal());
        EXPECT_EQ(d.shown, 1) << "show handlers run before the script";
        // The click raises the message box at once, so its expectation is used up before the lines
        // below fill in the name.
        d.cmdOK->click();  // empty name: a message, the dialog stays
        EXPECT_TRUE(d.isVisible());
        d.txtName->setText("Sales");
        d.cmdOK->click();
      })
      .expectMessage(vbOK, "enter a name");
  frmSample dialog;
  EXPECT_EQ(runModal(dialog), QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.txtName->text(), "Sales");
}

TEST(ModalRunner, NestedDialogsAreAnsweredInOrder) {
  script()
      .expectDialog("frmOuter", [](QDialog& d) {
        // Returns only after the inner dialog has ended, so the outer one is rejected last.
        static_cast<frmOuter&>(d).openInner();
        d.reject();
      })
      // By object name this time.
      .expectDialog("frmSample", [](QDialog& d) {
        static_cast<frmSample&>(d).txtName->setText("Inner");
        d.accept();
      });
  frmOuter outer;
  EXPECT_EQ(runModal(outer), QDialog::Rejected);
  EXPECT_EQ(outer.innerName, "Inner");
}

TEST(ModalRunner, ADialogNobodyScriptedFailsAndIsNeverShown) {
  static frmSample* dialog = nullptr;
  frmSample d;
  dialog = &d;
  // Starts at -1, which is neither Accepted (1) nor Rejected (0), so the check below proves that
  // runModal returned a value.
  static int result = -1;
  EXPECT_NONFATAL_FAILURE(result = runModal(*dialog), "Unexpected dialog");
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_EQ(d.shown, 0);
}

TEST(ModalRunner, AScriptThatLeavesTheDialogOpenFailsAndItIsClosed) {
  static frmSample* dialog = nullptr;
  frmSample d;
  dialog = &d;
  // The empty action neither accepts nor rejects, so the dialog is still open when it returns.
  script().expectDialog<frmSample>([](frmSample&) {});
  static int result = -1;
  EXPECT_NONFATAL_FAILURE(result = runModal(*dialog), "left it open");
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_FALSE(d.isVisible());
}

#include "ModalRunnerTest.moc"
