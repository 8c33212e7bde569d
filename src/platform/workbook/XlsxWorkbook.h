// The .xlsx/.xlsm backend: package relationships, workbook, styles (which cells show dates),
// the shared string table and worksheets, read with caps from an in-memory package.
#pragma once

#include "platform/workbook/BasicWorkbook.h"
#include "platform/workbook/ExcelDate.h"
#include "platform/workbook/ZipPackage.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korrin::workbook {

class XlsxWorkbook final : public BasicWorkbook {
 public:
  // bytes: the whole file. Throws AppError naming fileName.
  XlsxWorkbook(QByteArray bytes, QString fileName, const Limits& limits);

 protected:
  SheetCells loadCells(const SheetInfo& sheet) const override;

 private:
  void readWorkbook(const std::string& workbookPart);
  void readStyles(const std::string& part);
  void loadSharedStrings() const;
  PartBytes readPart(const std::string& part) const;

  std::unique_ptr<ZipPackage> package_;
  std::vector<std::string> sheetParts_;  // by SheetInfo::source
  std::vector<DateKind> xfDateKinds_;    // by cell style index
  bool date1904_ = false;
  std::string sharedStringsPart_;
  mutable bool sharedStringsLoaded_ = false;
  mutable std::vector<QString> sharedStrings_;
};

}  // namespace korrin::workbook
