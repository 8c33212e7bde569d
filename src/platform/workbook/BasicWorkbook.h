// What both workbook formats share: the provider's table list, resolving a table reference
// (sheet forms, defined names, an appended range) and building the table from a sheet's cells.
#pragma once

#include "platform/workbook/CellRange.h"
#include "platform/workbook/SheetCells.h"
#include "platform/workbook/Workbook.h"

#include <optional>
#include <vector>

namespace korrin::workbook {

// "Sheet1$", or "'My Sheet$'" when the name holds anything but letters, digits and "_" or
// begins with a digit; apostrophes inside are doubled.
QString providerSheetName(const QString& sheet);

class BasicWorkbook : public Workbook {
 public:
  QStringList sheetNames() const override;
  Table read(const QString& sheetOrName, const QString& range, bool headerRow) const override;

 protected:
  struct SheetInfo {
    QString name;
    int source = 0;  // the backend's own index of the sheet
  };
  struct NameInfo {
    QString name;
    int sheet = 0;  // index into sheets_
    CellRange range;
  };

  BasicWorkbook(QString fileName, const Limits& limits)
      : fileName_(std::move(fileName)), limits_(limits) {}

  // The valued cells of a sheet, in any order.
  virtual SheetCells loadCells(const SheetInfo& sheet) const = 0;

  QString fileName_;
  Limits limits_;
  std::vector<SheetInfo> sheets_;  // worksheets only, in workbook order
  std::vector<NameInfo> names_;    // workbook-wide names that refer to one range

 private:
  std::optional<int> findSheet(const QString& name) const;
  const NameInfo* findName(const QString& name) const;
};

}  // namespace korrin::workbook
