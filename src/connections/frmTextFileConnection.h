// The modal editor of one text-file connection: name, the path of the delimited file and
// whether its first line holds the field names. The file itself is neither read nor tested.
#pragma once

#include "connections/ConnectionDialogSupport.h"

#include <QString>

namespace korrin {

class frmTextFileConnection : public FileConnectionDialog {
  Q_OBJECT

 public:
  explicit frmTextFileConnection(QWidget* parent = nullptr);

  // The path as typed: absolute, relative to the presentation, or with "[KORRINFOLDER]".
  QString TextFileString() const;
  void TextFileString(const QString& value);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void cmdBrowseFileSystem_Click() override;

  void UpdateOkButton() override;

  void buildControls();
  void assignCaptions();
};

}  // namespace korrin
