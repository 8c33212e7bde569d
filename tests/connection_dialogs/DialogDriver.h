// Drives the connection editors as a user does: finds controls by their names, types with
// the keyboard, leaves a control with Tab, clicks only what is enabled and shown, presses
// Enter and Esc; and builds the real files the dialogs read.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class QAbstractButton;
class QPlainTextEdit;
class QWidget;

namespace korrin::ui {
class ScriptedUi;
}

namespace korrin::test {

// The test's script of message boxes, pickers and nested dialogs.
ui::ScriptedUi& script();

// A control by its name; fails the test when the dialog has none of that name and type.
template <class T>
T* control(QWidget& dialog, const char* name) {
  T* w = dialog.findChild<T*>(QLatin1String(name));
  if (!w) ADD_FAILURE() << "no control " << name;
  return w;
}

// Shows the dialog (when the modal run has not) and makes it the active window, so that focus
// moves as it does on a screen.
void showActive(QWidget& dialog);

// Puts the focus into a control as a click into it would.
void focusInto(QWidget* control);
// Replaces a box's text by typing: focus, select all, type (nothing when the box cannot take
// the focus). Lines of a multi-line box are
// separated by "\n" and typed with Return in between.
void typeInto(QWidget* box, const QString& text);
// Leaves the focused control with Tab (runs its validation).
void tabOut(QWidget* from);
// Clicks a button with the mouse; fails (and does not click) when it is disabled or hidden.
void click(QAbstractButton* button);
// Enter and Esc where the focus is.
void pressEnter(QWidget& dialog);
void pressEscape(QWidget& dialog);
// Closes the window with its close box.
void closeWithCloseBox(QDialog& dialog);
// Chooses an entry of a drop-down list by its text, as with the mouse; fails when absent.
void chooseEntry(QComboBox* box, const QString& text);

QStringList entries(const QComboBox* box);
QString boxText(const QPlainTextEdit* box);
// True when the dialog is still open (a modal run would still be running).
bool isOpen(const QDialog& dialog);

// Sets up the interface texts and product names the dialogs show; back to English after.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  QString dir;           // a fresh folder for the test's files
  QString presentation;  // a presentation's full name in that folder
};

// A real SQLite database: each statement is run in order. Fails the test on an error.
void makeSqliteDatabase(const QString& path, const QStringList& statements);

// A text file with these lines (CR LF line ends).
void makeTextFile(const QString& path, const QStringList& lines);

// A real .xlsx workbook: sheets with rows of values, and workbook-wide defined names.
struct Sheet {
  QString name;
  QList<QList<QVariant>> rows;
};
void makeWorkbook(const QString& path, const std::vector<Sheet>& sheets,
                  const std::vector<std::pair<QString, QString>>& definedNames = {});

}  // namespace korrin::test
