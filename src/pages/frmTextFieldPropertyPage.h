// The text field page: links the selected text shapes to one value of a connection (column
// and row) with an optional value format, with a live preview.
#pragma once

#include "pages/ShapePage.h"

#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace korrin::ui {
class UpDownBuddy;
}

namespace korrin::pages {

class frmTextFieldPropertyPage : public ShapePage {
  Q_OBJECT

 public:
  explicit frmTextFieldPropertyPage(QWidget* parent = nullptr);

  void GetPreview() override;
  QString CurrentFormat() const { return currentFormat_; }

 protected:
  void Feed() override;
  void FillShape(clsshape& shape, bool manual) override;
  void AfterCommit(bool manual) override;
  bool ShouldCommit(const clsshape& shape) const override;
  void ClearFields() override;
  void UpdateCloseButton() override;
  void PreviewOff() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void cmbActiveConnection_Click();
  void cmbColumns_Click();
  void txtRowIndex_Change();
  void txtRowIndex_Validate();
  void udRow_Change();
  void cmdFormat_Click();
  QString GetSampleValue() const;
  // The row box as a number above 0; 0 otherwise.
  double RowNumber() const;
  bool ValueChosen() const;

  QStringList ConnectionNumbers;
  QString currentFormat_;

  QGroupBox* frmDataConnection = nullptr;
  QLabel* lblActiveConnection = nullptr;
  QComboBox* cmbActiveConnection = nullptr;
  QLabel* lblColumn = nullptr;
  QComboBox* cmbColumns = nullptr;
  QLabel* lblRow = nullptr;
  QLineEdit* txtRowIndex = nullptr;
  ui::UpDownBuddy* udRow = nullptr;
  QLineEdit* txtPreview = nullptr;
  QPushButton* cmdFormat = nullptr;
};

}  // namespace korrin::pages
