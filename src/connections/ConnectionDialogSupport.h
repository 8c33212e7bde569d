// What the connection editors have in common: the name box, OK and Cancel with Esc as Cancel,
// the place on screen, and for the dialogs over one file the file row and the
// header-row flag.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korrin {

namespace connection_dialog {

QLineEdit* lineEdit(QWidget* parent, const char* name);
QLabel* label(QWidget* parent, const char* name, QWidget* buddy);
QPushButton* button(QWidget* parent, const char* name);

// The bottom row: an optional button at the left, OK and Cancel at the right.
QHBoxLayout* buttonRow(QPushButton* leading, QPushButton* ok, QPushButton* cancel);

// Browse... for a data file of the presentation named: the picker starts at the file typed
// (resolved as the connection resolves it) or else in the presentation's folder, and a file
// chosen inside that folder comes back relative to it. "" on Cancel.
QString browseForDataFile(QWidget* owner, const QString& title, const QString& typed, const QString& filter,
                          const QString& presentationName);

}  // namespace connection_dialog

// A modal editor of one named connection. Controls are made in tab order: the derived dialog
// calls buildNameControls first and buildOkCancel last.
class ConnectionDialog : public QDialog {
  Q_OBJECT

 public:
  bool Cancelled() const { return cancelled_; }

  QString ConnectionName() const;
  void ConnectionName(const QString& value);
  // The names of the presentation's other connections, of every kind: OK refuses them.
  void NamesInUse(const QStringList& names) { namesInUse_ = names; }
  // The presentation's full name: relative paths resolve against its folder. Set it before the
  // file or connection string.
  QString ActivePresentationName() const { return activePresentationName_; }
  void ActivePresentationName(const QString& value) { activePresentationName_ = value; }

 protected:
  explicit ConnectionDialog(QWidget* parent);

  void keyPressEvent(QKeyEvent* event) override;

  virtual void UpdateOkButton() = 0;

  void txtConnectionName_Change();
  // OK: a blank name, or one another connection has, is refused with the reason; then the
  // dialog's own check (Complete) decides.
  void cmdClose_Click();
  virtual bool Complete() { return true; }
  void cmdCancel_Click();

  void buildNameControls();
  // OK is the default button.
  void buildOkCancel();
  // Loading the window: sized, centred on the screen, cancelled until OK.
  void placeOnScreen(double widthTwips, double heightTwips);

  bool cancelled_ = true;
  QStringList namesInUse_;
  QString activePresentationName_;

  QLabel* lblConnectionName = nullptr;
  QLineEdit* txtConnectionName = nullptr;
  QPushButton* cmdClose = nullptr;
  QPushButton* cmdCancel = nullptr;
};

// A connection to one file: its path with Browse..., and whether the first row holds the field
// names. OK wants a name and a path at least.
class FileConnectionDialog : public ConnectionDialog {
  Q_OBJECT

 public:
  bool FirstRowFieldNames() const;
  void FirstRowFieldNames(bool value);

 protected:
  explicit FileConnectionDialog(QWidget* parent);

  virtual void cmdBrowseFileSystem_Click() = 0;
  void txtFilename_Change();
  void chkFirstRowFieldNames_Validate();

  bool nameAndFileFilled() const;

  // The name and file controls.
  void buildFileControls();
  void buildHeaderControl();
  // Name in row 0, file and Browse... in row 1; the caller fills the rows between.
  QGridLayout* fileGrid();
  // The header-row flag in the given row, then the button row below.
  void finishLayout(QGridLayout* grid, int headerRow);

  QLabel* lblFilename = nullptr;
  QLineEdit* txtFilename = nullptr;
  QPushButton* cmdBrowseFileSystem = nullptr;
  QCheckBox* chkFirstRowFieldNames = nullptr;
};

}  // namespace korrin
