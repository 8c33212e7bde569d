// The workbook embedded behind a native chart (an .xlsx part): its first sheet rewritten
// with the chart's data so that "edit data" shows what the chart shows.
#pragma once

#include "platform/office/ChartData.h"
#include "platform/pptx/Package.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korrin::pptx {

class EmbeddedWorkbook {
 public:
  // Throws a package error naming `displayName` when the bytes are no workbook package.
  EmbeddedWorkbook(std::string bytes, const QString& displayName);

  // The first sheet's name, as the workbook names it.
  QString sheetName() const { return sheetName_; }
  // Categories down column A from row 2, series names across row 1 from column B, values
  // below them. Cells of the old data region (rows and columns up to those given) that the
  // new data does not cover lose their values; all other cells and every style stay.
  // Returns the series names as row 1 shows them: a sheet's table keeps its column names
  // unique, and a name it has once already is written with a number ("X", "X2").
  QStringList write(const office::ChartTable& table, int oldLastRow, int oldLastColumn);
  // Number format codes of the first sheet's cells (rows by columns from A1) as write() leaves
  // them: a cell's own style, else the row-2 cell's of its column below row 2, else style 0.
  std::vector<QStringList> numberFormats(int rows, int columns);
  // The rewritten workbook.
  std::string bytes();

 private:
  std::unique_ptr<Package> pkg_;
  std::string workbookPart_;
  std::string sheetPart_;
  // The format code of each cellXfs entry.
  std::vector<QString> styleFormats();
  QString sheetName_;
};

// A sheet name as a formula refers to it: in quotes, with ' doubled, wherever formula syntax
// would read the bare name as something else ("2024", "My data", "Q1", "R1C1", "TRUE");
// bare otherwise ("Sheet1", "Sales_2024").
QString formulaSheetName(const QString& name);
// The sheet name that a formula's sheet part ("'My data'", "Sheet1") stands for.
QString sheetNameOfFormula(const QString& reference);

}  // namespace korrin::pptx
