// The workbook connection dialog.
#include "connections/frmExcelConnection.h"

#include "common/AppErrors.h"
#include "common/DebugLog.h"
#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/InterfaceTexts.h"
#include "common/modOEM.h"
#include "connections/ConnectionDialogSupport.h"
#include "common/DataPath.h"
#include "platform/AppError.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/ListFill.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Pickers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

#include <utility>

namespace korrin {
namespace {

using ui::Hourglass;

const QString kObject = QStringLiteral("frmExcelConnection");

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

frmExcelConnection::frmExcelConnection(QWidget* parent) : FileConnectionDialog(parent) {
  setObjectName(QStringLiteral("frmExcelConnection"));
  buildControls();
  assignCaptions();
  ui::clearList(*cmbSheet);
  UpdateOkButton();
  placeOnScreen(6600, 3300);
}

frmExcelConnection::~frmExcelConnection() = default;

void frmExcelConnection::buildControls() {
  using connection_dialog::label;
  buildFileControls();

  cmbSheet = new QComboBox(this);
  cmbSheet->setObjectName(QStringLiteral("cmbSheet"));
  cmbSheet->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  lblSheet = label(this, "lblSheet", cmbSheet);

  txtRange = connection_dialog::lineEdit(this, "txtRange");
  lblRange = label(this, "lblRange", txtRange);

  buildHeaderControl();
  buildOkCancel();

  QGridLayout* grid = fileGrid();
  grid->addWidget(lblSheet, 2, 0);
  grid->addWidget(cmbSheet, 2, 1);
  grid->addWidget(lblRange, 3, 0);
  grid->addWidget(txtRange, 3, 1);
  finishLayout(grid, 4);

  connect(cmbSheet, &QComboBox::currentIndexChanged, this, [this] { cmbSheet_Click(); });
  connect(txtRange, &QLineEdit::textChanged, this, [this] { txtRange_Change(); });
  txtFilename->installEventFilter(this);
  txtRange->installEventFilter(this);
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

QString frmExcelConnection::ExcelFileString() const { return txtFilename->text(); }

void frmExcelConnection::ExcelFileString(const QString& value) {
  txtFilename->setText(value);
  GetSheetsOrWarn();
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

// ---- Private operations ---------------------------------------------------------------

void frmExcelConnection::GetSheets() {
  modDebug::WriteLog(0, kObject, QStringLiteral("GetSheets"));
  Hourglass wait;
  ui::clearList(*cmbSheet);
  // The list is gone until a load succeeds; OK must not outlive it (clearing raises no change).
  sheetRows_.reset();
  UpdateOkButton();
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

    auto rows = std::make_unique<data::Recordset>(connection->OpenSchema(data::adSchemaTables));
    QStringList names;
    if (rows->RecordCount() > 0) {
      rows->MoveFirst();
      while (!rows->Eof()) {
        names << displayName(rows->Fields()[2].Value().toString());
        rows->MoveNext();
      }
    }
    rows->setActiveConnection(nullptr);
    connection->Close();
    // Listed only once the whole list was read.
    for (const QString& name : names) ui::addListItem(*cmbSheet, name);
    sheetRows_ = std::move(rows);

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

bool frmExcelConnection::GetSheetsOrWarn() {
  try {
    GetSheets();
    return true;
  } catch (const AppError& e) {
    ui::MsgBox(e.description(), ui::vbExclamation, gProductLongName);
    return false;
  }
}

void frmExcelConnection::UpdateOkButton() {
  cmdClose->setEnabled(nameAndFileFilled() && sheetRows_ && cmbSheet->currentIndex() >= 0);
}

// ---- Handlers -------------------------------------------------------------------------

void frmExcelConnection::cmbSheet_Click() { UpdateOkButton(); }
void frmExcelConnection::txtRange_Change() { UpdateOkButton(); }
void frmExcelConnection::txtRange_Validate() {}

void frmExcelConnection::txtFilename_Validate() {
  // The sheet chosen before is chosen again by its name: at the same position another
  // workbook may hold any other sheet.
  const QString chosen = cmbSheet->currentIndex() >= 0 ? cmbSheet->currentText() : QString();
  if (!txtFilename->text().isEmpty() && !GetSheetsOrWarn()) return;
  const int again = chosen.isNull() ? -1 : cmbSheet->findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive);
  cmbSheet->setCurrentIndex(again);
  UpdateOkButton();
}

void frmExcelConnection::cmdBrowseFileSystem_Click() {
  const QString chosen = connection_dialog::browseForDataFile(this, txtOpenMicrosoftExcelFile, txtFilename->text(),
                                                              ui::PickerFilter(txtExcelXlsAllFiles),
                                                              activePresentationName_);
  if (!chosen.isEmpty()) txtFilename->setText(chosen);
  modDebug::WriteLog(0, kObject, QStringLiteral("cmdBrowseFileSystemClick: ") + chosen);
  if (!GetSheetsOrWarn()) return;
  UpdateOkButton();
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

}  // namespace korrin
