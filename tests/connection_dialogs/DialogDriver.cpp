// The user's hands for the connection-editor tests, and the files they work on.
#include "connection_dialogs/DialogDriver.h"

#include "common/InterfaceLanguage.h"
#include "common/modOEM.h"
#include "support/XlsxWriter.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QCloseEvent>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace korrin::test {

// Sends real key and mouse events to the widgets and lets Qt process them before returning, so a
// test can check the result on its next line. Most helpers first assert that the control can take
// the action; a failed ASSERT leaves only the helper, and the test goes on. Focus works only in
// the active window, so showActive comes before typing or tabbing. script() dereferences the
// current ScriptedUi, so one must exist before it is called.
ui::ScriptedUi& script() { return *ui::ScriptedUi::current(); }

void showActive(QWidget& dialog) {
  if (!dialog.isVisible()) dialog.show();
  dialog.activateWindow();
  // activateWindow is only a request to the window system; this tells Qt directly which window is
  // active.
  QApplication::setActiveWindow(&dialog);
  QCoreApplication::processEvents();
  ASSERT_TRUE(dialog.isActiveWindow()) << "the dialog could not be made the active window";
}

void focusInto(QWidget* control) {
  ASSERT_NE(control, nullptr);
  ASSERT_TRUE(control->isEnabled()) << control->objectName().toStdString() << " is disabled";
  control->setFocus(Qt::MouseFocusReason);
  QCoreApplication::processEvents();
  // Checked after the events have run, because another control may have taken the focus back in
  // between.
  ASSERT_TRUE(control->hasFocus()) << control->objectName().toStdString() << " takes no focus";
}

void typeInto(QWidget* box, const QString& text) {
  focusInto(box);
  // Keys sent to a box that cannot take them would reach the dialog (Enter: OK).
  if (::testing::Test::HasFatalFailure()) return;
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  // With nothing to type, the selected text would stay in the box, so it is deleted with a key.
  if (text.isEmpty()) {
    QTest::keyClick(box, Qt::Key_Delete);
    return;
  }
  // "a", an empty line and "b" give three parts and two Returns. In a single-line box Return would
  // reach the dialog, so line breaks are for multi-line boxes only.
  const QStringList lines = text.split(u'\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (i > 0) QTest::keyClick(box, Qt::Key_Return);
    if (!lines[i].isEmpty()) QTest::keyClicks(box, lines[i]);
  }
}

void tabOut(QWidget* from) {
  ASSERT_NE(from, nullptr);
  // A control that does not have the focus cannot lose it, and the validation tied to leaving it
  // would not run.
  ASSERT_TRUE(from->hasFocus()) << from->objectName().toStdString() << " does not have the focus";
  QTest::keyClick(from, Qt::Key_Tab);
  QCoreApplication::processEvents();
}

void click(QAbstractButton* button) {
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString() << " is not shown";
  ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString() << " is disabled";
  // A check box or option button reacts to its mark and caption only, not to the empty
  // rest of a wide row.
  const bool marked = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
  // An option button 300 pixels wide is clicked at x = 8, not at 150 beyond its caption; one only
  // 10 wide at x = 5.
  const QPoint at = marked ? QPoint(qMin(8, button->width() / 2), button->height() / 2) : button->rect().center();
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
  QCoreApplication::processEvents();
}

void pressEnter(QWidget& dialog) {
  // The key goes to the focused control, which may handle it itself or pass it up to the dialog;
  // without any focus the dialog gets it directly.
  QWidget* target = QApplication::focusWidget();
  QTest::keyClick(target ? target : &dialog, Qt::Key_Return);
  QCoreApplication::processEvents();
}

void pressEscape(QWidget& dialog) {
  QWidget* target = QApplication::focusWidget();
  QTest::keyClick(target ? target : &dialog, Qt::Key_Escape);
  QCoreApplication::processEvents();
}

void closeWithCloseBox(QDialog& dialog) {
  // Sends a close event, a different way into the dialog than the Esc key or the Cancel button.
  dialog.close();
  QCoreApplication::processEvents();
}

void chooseEntry(QComboBox* box, const QString& text) {
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isEnabled()) << box->objectName().toStdString() << " is disabled";
  const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  ASSERT_GE(index, 0) << "no entry " << text.toStdString() << " in " << box->objectName().toStdString();
  focusInto(box);
  // Emits currentIndexChanged if the entry differs from the current one, but not activated, which
  // Qt keeps for a choice made by the user.
  box->setCurrentIndex(index);
  QCoreApplication::processEvents();
}

QStringList entries(const QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

QString boxText(const QPlainTextEdit* box) { return box->toPlainText(); }

bool isOpen(const QDialog& dialog) { return dialog.isVisible(); }

void DialogTest::SetUp() {
  modOEM::LoadProductSettings(QStringLiteral("KR11ENT"));
  modDeclares::SetLanguage(QStringLiteral("EN"));
  dir = freshDir(QStringLiteral("dialogs"));
  // Only the name is set; no file is created. The dialogs need its folder to find relative files.
  presentation = dir + QStringLiteral("/deck.pptx");
}

void DialogTest::TearDown() { modDeclares::SetLanguage(QStringLiteral("EN")); }

void makeSqliteDatabase(const QString& path, const QStringList& statements) {
  // Qt keeps connections by name, so the path in it keeps several databases of one test apart.
  const QString name = QStringLiteral("fixture-") + path;
  {
    // The connection and its query live in this inner block because removeDatabase below needs
    // both gone; otherwise Qt warns that the connection is still in use.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    QSqlQuery q(db);
    for (const QString& s : statements)
      ASSERT_TRUE(q.exec(s)) << s.toStdString() << ": " << q.lastError().text().toStdString();
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
}

void makeTextFile(const QString& path, const QStringList& lines) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The last line gets its line end too. The file is opened without text mode, so CR LF is written
  // as it stands.
  f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

void makeWorkbook(const QString& path, const std::vector<Sheet>& sheets,
                  const std::vector<std::pair<QString, QString>>& definedNames) {
  std::vector<SheetData> data;
  for (const Sheet& s : sheets) data.push_back({s.name, s.rows});
  writeXlsx(path, data, definedNames);
}

}  // namespace korrin::test
