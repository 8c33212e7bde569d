// The workbook connection dialog.
#include "connections/frmExcelConnection.h"

#include "common/AppErrors.h"
#include "common/DebugLog.h"
#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/InterfaceTexts.h"
#include "common/modOEM.h"
#include "filling/DataPath.h"
#include "platform/AppError.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/ListFill.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace korrin {
namespace {

const QString kObject = QStringLiteral("frmExcelConnection");

class Hourglass {
 public:
  Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Hourglass() { QApplication::restoreOverrideCursor(); }
  Hourglass(const Hourglass&) = delete;
  Hourglass& operator=(const Hourglass&) = delete;
};

// The name a sheet row is listed under: outer apostrophes and a trailing "$" dropped.
QString displayName(QString tableName) {
  if (tableName.size() >= 2 && tableName.startsWith(u'\'') && tableName.endsWith(u'\''))
    tableName = tableName.mid(1, tableName.size() - 2);
  if (tableName.endsWith(u'$')) tableName.chop(1);
  return tableName;
}

// A path as a connection-string value: quoted only when it could be misread bare.
QString dataSourceValue(const QString& path) {
  if (!path.contains(u';') && !path.startsWith(u'"') && !path.startsWith(u'\'')) return path;
  QString inner = path;
  inner.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return u'"' + inner + u'"';
}

}  // namespace

frmExcelConnection::frmExcelConnection(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmExcelConnection"));
  buildControls();
  assignCaptions();
  ui::clearList(*cmbSheet);
  UpdateOkButton();

  // Loading the window: centred on the screen, cancelled until OK.
  ui::resizeTwips(*this, 6600, 3300);
  const ui::TwipsRect self = ui::geometryTwips(*this);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const double screenWidth = screen->geometry().width() * ui::twipsPerPixelX(this);
    const double screenHeight = screen->geometry().height() * ui::twipsPerPixelY(this);
    ui::moveTwips(*this, (screenWidth - self.width) / 2, (screenHeight - self.height) / 2);
  }
  cancelled_ = true;
}

frmExcelConnection::~frmExcelConnection() = default;

void frmExcelConnection::buildControls() {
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

  cmbSheet = new QComboBox(this);
  cmbSheet->setObjectName(QStringLiteral("cmbSheet"));
  cmbSheet->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  lblSheet = new QLabel(this);
  lblSheet->setObjectName(QStringLiteral("lblSheet"));
  lblSheet->setBuddy(cmbSheet);

  txtRange = new QLineEdit(this);
  txtRange->setObjectName(QStringLiteral("txtRange"));
  lblRange = new QLabel(this);
  lblRange->setObjectName(QStringLiteral("lblRange"));
  lblRange->setBuddy(txtRange);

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
  grid->addWidget(lblSheet, 2, 0);
  grid->addWidget(cmbSheet, 2, 1);
  grid->addWidget(lblRange, 3, 0);
  grid->addWidget(txtRange, 3, 1);
  grid->addWidget(chkFirstRowFieldNames, 4, 0, 1, 3);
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
  connect(cmbSheet, &QComboBox::currentIndexChanged, this, [this] { cmbSheet_Click(); });
  connect(txtRange, &QLineEdit::textChanged, this, [this] { txtRange_Change(); });
  connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  txtFilename->installEventFilter(this);
  txtRange->installEventFilter(this);
  chkFirstRowFieldNames->installEventFilter(this);
}

void frmExcelConnection::assignCaptions() {
  setWindowTitle(txtExcelConnection);
  lblConnectionName->setText(txtName3);
  lblFilename->setText(txtFile2);
  cmdBrowseFileSystem->setText(txtBrowse);
  lblSheet->setText(txtSheet);
  lblRange->setText(txtRange2);
  chkFirstRowFieldNames->setText(txtTheFirstRowContainsField2);
  cmdClose->setText(txtOK);
  cmdCancel->setText(txtCancel);
}

// ---- Public members -------------------------------------------------------------------

QString frmExcelConnection::ConnectionName() const { return txtConnectionName->text(); }
void frmExcelConnection::ConnectionName(const QString& value) { txtConnectionName->setText(value); }

QString frmExcelConnection::ExcelFileString() const { return txtFilename->text(); }

void frmExcelConnection::ExcelFileString(const QString& value) {
  txtFilename->setText(value);
  try {
    GetSheets();
  } catch (const AppError& e) {
    ui::MsgBox(e.description(), ui::vbExclamation, gProductLongName);
  }
}

QString frmExcelConnection::ExcelSheet() const {
  const int index = cmbSheet->currentIndex();
  const QString display = index >= 0 ? cmbSheet->currentText() : QString();
  if (!sheetRows_ || index < 0) return display;
  try {
    sheetRows_->MoveFirst();
    sheetRows_->Move(index);
    return sheetRows_->Fields()[2].Value().toString();
  } catch (...) {
    return display;
  }
}

void frmExcelConnection::ExcelSheet(const QString& value) {
  QString name = value;
  if (name.endsWith(u'$')) name.chop(1);
  for (int i = 0; i < cmbSheet->count(); ++i) {
    if (cmbSheet->itemText(i) == name) {
      cmbSheet->setCurrentIndex(i);
      cmbSheet->setEnabled(true);
      txtRange->setEnabled(true);
      return;
    }
  }
}

QString frmExcelConnection::ExcelRange() const { return txtRange->text(); }
void frmExcelConnection::ExcelRange(const QString& value) { txtRange->setText(value); }

bool frmExcelConnection::FirstRowFieldNames() const { return chkFirstRowFieldNames->isChecked(); }
void frmExcelConnection::FirstRowFieldNames(bool value) { chkFirstRowFieldNames->setChecked(value); }

// ---- Private operations ---------------------------------------------------------------

void frmExcelConnection::GetSheets() {
  modDebug::WriteLog(0, kObject, QStringLiteral("GetSheets"));
  Hourglass wait;
  ui::clearList(*cmbSheet);
  const QString file = txtFilename->text();
  try {
    if (file.trimmed().isEmpty()) return;

    auto connection = std::make_shared<data::Connection>();
    const QString ending = file.right(5).toUpper();
    connection->setProvider(ending == QLatin1String(".XLSX") || ending == QLatin1String(".XLSM")
                                ? QStringLiteral("Microsoft.ACE.OLEDB.12.0")
                                : QStringLiteral("Microsoft.Jet.OLEDB.4.0"));
    connection->setConnectionString(
        QStringLiteral("Data Source=") +
        dataSourceValue(modGlobalFunctions::ResolveDataPath(file, activePresentationName_)) +
        QStringLiteral(";Extended Properties=Excel 8.0;"));
    connection->setCursorLocation(data::adUseClient);
    connection->Open();

    sheetRows_ = std::make_unique<data::Recordset>(connection->OpenSchema(data::adSchemaTables));
    if (sheetRows_->RecordCount() > 0) {
      sheetRows_->MoveFirst();
      while (!sheetRows_->Eof()) {
        ui::addListItem(*cmbSheet, displayName(sheetRows_->Fields()[2].Value().toString()));
        sheetRows_->MoveNext();
      }
    }
    sheetRows_->setActiveConnection(nullptr);
    connection->Close();

    modDebug::WriteLog(0, kObject, QStringLiteral("cmbSheet.listcount: ") + QString::number(cmbSheet->count()));
    const bool any = cmbSheet->count() > 0;
    cmbSheet->setEnabled(any);
    txtRange->setEnabled(any);
  } catch (...) {
    CatchError();
    const QString message = AppErrorDescription(apperr::ReadingExcelSheets, {file, gErrDescription});
    cmbSheet->setEnabled(false);
    txtRange->setEnabled(false);
    modDebug::WriteLog(0, kObject, QStringLiteral("Error getsheets:") + message);
    throw AppError(apperr::ReadingExcelSheets.number(), AddInErrorSource(kObject), message);
  }
}

void frmExcelConnection::UpdateOkButton() {
  cmdClose->setEnabled(!txtConnectionName->text().isEmpty() && !txtFilename->text().isEmpty() &&
                       cmbSheet->currentIndex() >= 0);
}

// ---- Handlers -------------------------------------------------------------------------

void frmExcelConnection::txtConnectionName_Change() { UpdateOkButton(); }
void frmExcelConnection::txtFilename_Change() { UpdateOkButton(); }
void frmExcelConnection::cmbSheet_Click() { UpdateOkButton(); }
void frmExcelConnection::txtRange_Change() { UpdateOkButton(); }
void frmExcelConnection::txtRange_Validate() {}
void frmExcelConnection::chkFirstRowFieldNames_Validate() { UpdateOkButton(); }

void frmExcelConnection::txtFilename_Validate() {
  // The sheet chosen before is chosen again by its name: at the same position another
  // workbook may hold any other sheet.
  const QString chosen = cmbSheet->currentIndex() >= 0 ? cmbSheet->currentText() : QString();
  if (!txtFilename->text().isEmpty()) {
    try {
      GetSheets();
    } catch (const AppError& e) {
      ui::MsgBox(e.description(), ui::vbExclamation, gProductLongName);
      return;
    }
  }
  const int again = chosen.isNull() ? -1 : cmbSheet->findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive);
  cmbSheet->setCurrentIndex(again);
  UpdateOkButton();
}

void frmExcelConnection::cmdBrowseFileSystem_Click() {
  const QString chosen = ui::pickOpenFile(this, txtOpenMicrosoftExcelFile, txtFilename->text(),
                                          ui::PickerFilter(txtExcelXlsAllFiles));
  if (!chosen.isEmpty()) txtFilename->setText(chosen);
  modDebug::WriteLog(0, kObject, QStringLiteral("cmdBrowseFileSystemClick: ") + chosen);
  try {
    GetSheets();
  } catch (const AppError& e) {
    ui::MsgBox(e.description(), ui::vbExclamation, gProductLongName);
    return;
  }
  UpdateOkButton();
}

void frmExcelConnection::cmdClose_Click() {
  cancelled_ = false;
  accept();
}

void frmExcelConnection::cmdCancel_Click() {
  txtConnectionName->clear();
  cancelled_ = true;
  reject();
}

// ---- Events ---------------------------------------------------------------------------

bool frmExcelConnection::eventFilter(QObject* watched, QEvent* event) {
  if (isVisible() && ui::leavesForAnotherControl(event)) {
    if (watched == txtFilename)
      txtFilename_Validate();
    else if (watched == txtRange)
      txtRange_Validate();
    else if (watched == chkFirstRowFieldNames)
      chkFirstRowFieldNames_Validate();
  }
  return QDialog::eventFilter(watched, event);
}

void frmExcelConnection::keyPressEvent(QKeyEvent* event) {
  if (!ui::escapePressesCancel(event, cmdCancel)) QDialog::keyPressEvent(event);
}

}  // namespace korrin
