// The text-file connection dialog.
#include "connections/frmTextFileConnection.h"

#include "common/InterfaceTexts.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/Pickers.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace korrin {

frmTextFileConnection::frmTextFileConnection(QWidget* parent) : FileConnectionDialog(parent) {
  setObjectName(QStringLiteral("frmTextFileConnection"));
  buildControls();
  assignCaptions();
  UpdateOkButton();
  placeOnScreen(6600, 2400);
}

void frmTextFileConnection::buildControls() {
  buildFileControls();
  buildHeaderControl();
  buildOkCancel();
  finishLayout(fileGrid(), 2);
}

void frmTextFileConnection::assignCaptions() {
  setWindowTitle(txtTextFileConnection);
  lblConnectionName->setText(txtName2);
  lblFilename->setText(txtFile);
  cmdBrowseFileSystem->setText(txtBrowse);
  chkFirstRowFieldNames->setText(txtTheFirstRowContainsField);
  cmdClose->setText(txtOK);
  cmdCancel->setText(txtCancel);
}

QString frmTextFileConnection::TextFileString() const { return txtFilename->text(); }
void frmTextFileConnection::TextFileString(const QString& value) { txtFilename->setText(value); }

void frmTextFileConnection::UpdateOkButton() { cmdClose->setEnabled(nameAndFileFilled()); }

void frmTextFileConnection::cmdBrowseFileSystem_Click() {
  const QString chosen = connection_dialog::browseForDataFile(
      this, txtOpenFile, txtFilename->text(), ui::PickerFilter(txtTextTxtAllFiles), activePresentationName_);
  if (!chosen.isEmpty()) txtFilename->setText(chosen);
  UpdateOkButton();
}

bool frmTextFileConnection::eventFilter(QObject* watched, QEvent* event) {
  if (watched == chkFirstRowFieldNames && isVisible() && ui::leavesForAnotherControl(event))
    chkFirstRowFieldNames_Validate();
  return QDialog::eventFilter(watched, event);
}

}  // namespace korrin
