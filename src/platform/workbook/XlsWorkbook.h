// The .xls (BIFF) backend over libfreexl: sheet names, dates as freexl decodes them, and
// the sheet sizes checked before freexl allocates a sheet's cell grid.
#pragma once

#include "platform/workbook/BasicWorkbook.h"

namespace korrin::workbook {

class XlsWorkbook final : public BasicWorkbook {
 public:
  // Throws AppError naming path when freexl cannot read it or it is password-protected.
  XlsWorkbook(const QString& path, const Limits& limits);

 protected:
  SheetCells loadCells(const SheetInfo& sheet) const override;

 private:
  std::int64_t declaredCells_ = 0;  // over all sheets
};

}  // namespace korrin::workbook
