// The text-file connection dialog.
#include "connections/frmTextFileConnection.h"

#include "common/InterfaceTexts.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace korrin {

frmTextFileConnection::frmTextFileConnection(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTextFileConnection"));
  buildControls();
  assignCaptions();
  UpdateOkButton();

  // Loading the window: centred on the screen, cancelled until OK.
  ui::resizeTwips(*this, 6600, 2400);
  const ui::TwipsRect self = ui::geometryTwips(*this);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const double screenWidth = screen->geometry().width() * ui::twipsPerPixelX(this);
    const double screenHeight = screen->geometry().height() * ui::twipsPerPixelY(this);
    ui::moveTwips(*this, (screenWidth - self.width) / 2, (screenHeight - self.height) / 2);
  }
  cancelled_ = true;
}

void frmTextFileConnection::buildControls() {
  txtConnectionName = new QLineEdit(this);
  txtConnectionName->setObjectName(QStringLiteral("txtConnectionName"));
  lblConnectionName = new QLabel(this);
  lblConnectionName->setObjectName(QStringLiteral("lblConnectionName"));
  lblConnectionName->setBuddy(txtConnectionName);

  txtFilename = new QLineEdit(this);
  txtFilename->setObjectName(QStringLiteral("txtFilename"));
  lblFilename = new QLabel(this);
  lblFilename->setObjectName(QStringLiteral("lblFilename"));
  lblFilename->setBuddy(txtFilename);
  cmdBrowseFileSystem = new QPushButton(this);
  cmdBrowseFileSystem->setObjectName(QStringLiteral("cmdBrowseFileSystem"));

  chkFirstRowFieldNames = new QCheckBox(this);
  chkFirstRowFieldNames->setObjectName(QStringLiteral("chkFirstRowFieldNames"));

  cmdClose = new QPushButton(this);
  cmdClose->setObjectName(QStringLiteral("cmdClose"));
  cmdClose->setDefault(true);
  cmdCancel = new QPushButton(this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

  auto* grid = new QGridLayout;
  grid->addWidget(lblConnectionName, 0, 0);
  grid->addWidget(txtConnectionName, 0, 1, 1, 2);
  grid->addWidget(lblFilename, 1, 0);
  grid->addWidget(txtFilename, 1, 1);
  grid->addWidget(cmdBrowseFileSystem, 1, 2);
  grid->addWidget(chkFirstRowFieldNames, 2, 0, 1, 3);
  grid->setColumnStretch(1, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdClose);
  buttons->addWidget(cmdCancel);

  auto* main = new QVBoxLayout(this);
  main->addLayout(grid);
  main->addStretch(1);
  main->addLayout(buttons);

  connect(txtConnectionName, &QLineEdit::textChanged, this, [this] { txtConnectionName_Change(); });
  connect(txtFilename, &QLineEdit::textChanged, this, [this] { txtFilename_Change(); });
  connect(cmdBrowseFileSystem, &QPushButton::clicked, this, [this] { cmdBrowseFileSystem_Click(); });
  connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  chkFirstRowFieldNames->installEventFilter(this);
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

QString frmTextFileConnection::ConnectionName() const { return txtConnectionName->text(); }
void frmTextFileConnection::ConnectionName(const QString& value) { txtConnectionName->setText(value); }

QString frmTextFileConnection::TextFileString() const { return txtFilename->text(); }
void frmTextFileConnection::TextFileString(const QString& value) { txtFilename->setText(value); }

bool frmTextFileConnection::FirstRowFieldNames() const { return chkFirstRowFieldNames->isChecked(); }
void frmTextFileConnection::FirstRowFieldNames(bool value) { chkFirstRowFieldNames->setChecked(value); }

void frmTextFileConnection::UpdateOkButton() {
  cmdClose->setEnabled(!txtConnectionName->text().isEmpty() && !txtFilename->text().isEmpty());
}

void frmTextFileConnection::txtConnectionName_Change() { UpdateOkButton(); }
void frmTextFileConnection::txtFilename_Change() { UpdateOkButton(); }
void frmTextFileConnection::chkFirstRowFieldNames_Validate() { UpdateOkButton(); }

void frmTextFileConnection::cmdBrowseFileSystem_Click() {
  const QString chosen =
      ui::pickOpenFile(this, txtOpenFile, txtFilename->text(), ui::PickerFilter(txtTextTxtAllFiles));
  if (!chosen.isEmpty()) txtFilename->setText(chosen);
  UpdateOkButton();
}

void frmTextFileConnection::cmdClose_Click() {
  cancelled_ = false;
  accept();
}

void frmTextFileConnection::cmdCancel_Click() {
  txtConnectionName->clear();
  cancelled_ = true;
  reject();
}

bool frmTextFileConnection::eventFilter(QObject* watched, QEvent* event) {
  if (watched == chkFirstRowFieldNames && isVisible() && ui::leavesForAnotherControl(event))
    chkFirstRowFieldNames_Validate();
  return QDialog::eventFilter(watched, event);
}

void frmTextFileConnection::keyPressEvent(QKeyEvent* event) {
  if (!ui::escapePressesCancel(event, cmdCancel)) QDialog::keyPressEvent(event);
}

}  // namespace korrin
