// The modal editor of one text-file connection: name, the path of the delimited file and
// whether its first line holds the field names. The file itself is neither read nor tested.
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korrin {

class frmTextFileConnection : public QDialog {
  Q_OBJECT

 public:
  explicit frmTextFileConnection(QWidget* parent = nullptr);

  bool Cancelled() const { return cancelled_; }

  QString ConnectionName() const;
  void ConnectionName(const QString& value);

  // The path as typed: absolute, relative to the presentation, or with "[KORRINFOLDER]".
  QString TextFileString() const;
  void TextFileString(const QString& value);

  bool FirstRowFieldNames() const;
  void FirstRowFieldNames(bool value);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void txtConnectionName_Change();
  void txtFilename_Change();
  void cmdBrowseFileSystem_Click();
  void chkFirstRowFieldNames_Validate();
  void cmdClose_Click();
  void cmdCancel_Click();

  void UpdateOkButton();

  void buildControls();
  void assignCaptions();

  bool cancelled_ = true;

  QLabel* lblConnectionName = nullptr;
  QLineEdit* txtConnectionName = nullptr;
  QLabel* lblFilename = nullptr;
  QLineEdit* txtFilename = nullptr;
  QPushButton* cmdBrowseFileSystem = nullptr;
  QCheckBox* chkFirstRowFieldNames = nullptr;
  QPushButton* cmdClose = nullptr;
  QPushButton* cmdCancel = nullptr;
};

}  // namespace korrin
