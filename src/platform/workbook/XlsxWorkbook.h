// The .xlsx/.xlsm backend: package relationships, workbook, styles (which cells show dates),
// the shared string table and worksheets, read with caps from an in-memory package.
#pragma once

#include "platform/workbook/BasicWorkbook.h"
#include "platform/workbook/ExcelDate.h"
#include "platform/zip/ZipReader.h"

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
  bool hasPart(const std::string& part) const { return package_->find(part) != nullptr; }
  // Throws AppError naming the file and the part when it is missing, damaged or over a limit.
  zip::Bytes readPart(const std::string& part) const;

  std::shared_ptr<zip::ZipReader> package_;
  // The total limit counts what one read holds at once: the parts read when the workbook was
  // opened plus those of the current table.
  std::uint64_t openedBytes_ = 0;
  std::vector<std::string> sheetParts_;  // by SheetInfo::source
  std::vector<DateKind> xfDateKinds_;    // by cell style index
  bool date1904_ = false;
  std::string sharedStringsPart_;
  mutable bool sharedStringsLoaded_ = false;
  mutable std::vector<QString> sharedStrings_;
};

}  // namespace korrin::workbook
