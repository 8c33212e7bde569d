// The linked object page: links the selected shapes to a column whose values name files or
// addresses (or hold the files themselves), completed by a folder and an extension the shapes
// keep; previews a picture read from the resolved local file.
#pragma once

#include "pages/ValuePage.h"

class QRadioButton;

namespace korrin::pages {

class frmObjectFieldPropertyPage : public ValuePage {
  Q_OBJECT

 public:
  explicit frmObjectFieldPropertyPage(QWidget* parent = nullptr);

  void GetPreview() override;

 protected:
  void Feed() override;
  void FillShape(clsshape& shape, bool manual) override;
  void AfterCommit(bool manual) override;
  void ClearFields() override;
  void UpdateCloseButton() override;
  void PreviewOff() override;
  void PreviewOn() override;
  void cmdClose_Click() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Option_Click();
  void ApplyObjectReference();
  void txtFolder_Validate();
  void txtExtension_Validate();
  void cmdBrowseFolder_Click();
  // The folder and extension the chosen option keeps with the shapes.
  QString FolderPart() const;
  QString ExtensionPart() const;
  // Writes the picture a BLOB cell holds to the preview's own file.
  QString BlobPreviewPath(clsConnection& connection, const QString& column);
  void ShowObject(const QString& reference);

  QString fullName_;
  bool folderChanged_ = false;
  bool extensionChanged_ = false;

  QGroupBox* frmFile = nullptr;
  QLabel* lblReferenceIntro = nullptr;
  QRadioButton* optFolderFilenameExtension = nullptr;
  QRadioButton* optFolderFilename = nullptr;
  QRadioButton* optFilenameExtension = nullptr;
  QRadioButton* optFilename = nullptr;
  QLabel* lblFolder = nullptr;
  QLineEdit* txtFolder = nullptr;
  QPushButton* cmdBrowseFolder = nullptr;
  QLabel* lblExtension = nullptr;
  QLineEdit* txtExtension = nullptr;
  QLabel* lblPreview = nullptr;
  QLabel* olePreview = nullptr;
};

}  // namespace korrin::pages
