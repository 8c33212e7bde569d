// The data of a native chart: the values the chart shows and the workbook behind its
// "edit data", kept the same.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <vector>

namespace korrin::office {

// One result set as a chart takes it: a category per row, a series per value column.
struct ChartTable {
  // The sheet's top-left cell, above the categories; empty writes a blank.
  QString corner;
  QVariantList categories;
  QStringList seriesNames;
  // values[series][category]; a null or non-numeric value is a gap.
  std::vector<QVariantList> values;
};

class ChartData {
 public:
  virtual ~ChartData() = default;
  // Whether an embedded workbook stands behind the chart.
  virtual bool HasWorkbook() = 0;
  // What the chart shows now (its cached categories, names and values).
  virtual ChartTable Read() = 0;
  // The number format codes of the workbook's first sheet, rows by columns from A1, as a value
  // written by Fill would show there: the cell's own, else (below row 2) that of the column's
  // row-2 cell, else the workbook's default. "General" throughout without a workbook.
  virtual std::vector<QStringList> NumberFormats(std::int32_t rows, std::int32_t columns) = 0;
  // Rewrites the chart's caches and ranges and the workbook's first sheet: series are added
  // by copying the last one and removed from the end; other sheets, number formats and the
  // formatting of the series stay. A numeric cache takes the number format of its sheet
  // column (so date serials show as dates), else keeps its own.
  virtual void Fill(const ChartTable& table) = 0;
};

}  // namespace korrin::office
