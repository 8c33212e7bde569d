// The table page: links the selected tables to one connection, with the cell where filling
// starts, copied column names, growing rows and columns, and a format per column.
#pragma once

#include "pages/ShapePage.h"

#include <QString>

#include <map>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace korrin::ui {
class UpDownBuddy;
}

namespace korrin::pages {

class frmTablePropertyPage : public ShapePage {
  Q_OBJECT

 public:
  explicit frmTablePropertyPage(QWidget* parent = nullptr);

  const std::vector<QString>& ColumnFormats() const { return columnFormats_; }

 protected:
  void Feed() override;
  void StageBeforeCommit(clsshape& shape) override;
  void FillShape(clsshape& shape, bool manual) override;
  void ClearFields() override;
  void UpdateCloseButton() override { UpdateControls(); }

 private:
  void lstConnectionList_Click();
  void txtStartFillingRow_Change();
  void txtStartFillingColumn_Change();
  void chkCopyFieldnames_Click();
  void chkExpandRows_Click();
  void chkExpandColumns_Click();
  void btnFormat_Click();
  void UpdateControls();
  // "1" in a start box that holds no number or 0.
  void DefaultStartCells();
  std::shared_ptr<clsConnection> SelectedConnection() const;
  // The column list of the picked connection with the shape's own stored formats merged in
  // (compared by the upper-cased column name).
  std::vector<QString> StoredFormats(const clsshape& shape) const;

  // What the page shows and the format dialog edits: the first shape's formats, as changed.
  std::vector<QString> columnFormats_;
  // The picked connection's columns, element 0 unused.
  std::vector<QString> columnNames_;
  // The columns whose format the user changed since the connection was picked: only those are
  // given to every table, each table keeping its own format of the others.
  std::vector<bool> formatChanged_;
  std::map<const clsshape*, std::vector<QString>> stagedFormats_;
  bool feeding_ = false;

  QLabel* lblAvailableConnections = nullptr;
  QListWidget* lstConnectionList = nullptr;
  QLabel* lblStartFillingRow = nullptr;
  QLineEdit* txtStartFillingRow = nullptr;
  ui::UpDownBuddy* UpDownStartFillingRow = nullptr;
  QLabel* lblStartFillingColumn = nullptr;
  QLineEdit* txtStartFillingColumn = nullptr;
  ui::UpDownBuddy* UpDownStartFillingColumn = nullptr;
  QCheckBox* chkCopyFieldnames = nullptr;
  QCheckBox* chkExpandRows = nullptr;
  QCheckBox* chkExpandColumns = nullptr;
  QPushButton* btnFormat = nullptr;
};

}  // namespace korrin::pages
