// The text field page: links the selected text shapes to one value of a connection (column
// and row) with an optional value format, with a live preview.
#pragma once

#include "pages/ValuePage.h"

namespace korrin::pages {

class frmTextFieldPropertyPage : public ValuePage {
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
  void ClearFields() override { ClearValue(); }
  void UpdateCloseButton() override;
  void PreviewOff() override;

 private:
  void cmdFormat_Click();
  QString GetSampleValue() const;

  QString currentFormat_;
  QLineEdit* txtPreview = nullptr;
  QPushButton* cmdFormat = nullptr;
};

}  // namespace korrin::pages
