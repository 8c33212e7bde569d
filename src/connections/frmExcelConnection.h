// The modal editor of one workbook connection: name, workbook file, the sheet or named range
// picked from the workbook's own list, an optional cell range and the header-row flag.
#pragma once

#include "connections/ConnectionDialogSupport.h"

#include <QString>

#include <memory>

class QComboBox;

namespace korrin {
namespace data {
class Recordset;
}

class frmExcelConnection : public FileConnectionDialog {
  Q_OBJECT

 public:
  explicit frmExcelConnection(QWidget* parent = nullptr);
  ~frmExcelConnection() override;

  // ActivePresentationName is set before ExcelFileString, and ExcelFileString before ExcelSheet.

  // Set: shows the path as given and reads the workbook's sheet list (a failure is shown in a
  // message box). Get: the path as typed.
  QString ExcelFileString() const;
  void ExcelFileString(const QString& value);

  // Set: selects the sheet of that name (a trailing "$" ignored). Get: the workbook's own name
  // of the selected entry ("Sheet1$", "'My Sheet$'", a named range as it is).
  QString ExcelSheet() const;
  void ExcelSheet(const QString& value);

  QString ExcelRange() const;
  void ExcelRange(const QString& value);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void txtFilename_Validate();
  void cmdBrowseFileSystem_Click() override;
  void cmbSheet_Click();
  void txtRange_Change();
  void txtRange_Validate();

  // Raises error 0x8004001D when the workbook cannot be read.
  void GetSheets();
  // GetSheets with its failure shown in a message box; false then.
  bool GetSheetsOrWarn();
  void UpdateOkButton() override;

  void buildControls();
  void assignCaptions();

  // The table rows of the last sheet-list load; entry i of cmbSheet is row i.
  std::unique_ptr<data::Recordset> sheetRows_;

  QLabel* lblSheet = nullptr;
  QComboBox* cmbSheet = nullptr;
  QLabel* lblRange = nullptr;
  QLineEdit* txtRange = nullptr;
};

}  // namespace korrin
