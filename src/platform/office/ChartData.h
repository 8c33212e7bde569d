// The data of a native chart: the values the chart shows and the workbook behind its
// "edit data", kept the same.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace korrin::office {

// One result set as a chart takes it: a category per row, a series per value column.
struct ChartTable {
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
  // Rewrites the chart's caches and ranges and the workbook's first sheet: series are added
  // by copying the last one and removed from the end; other sheets, number formats and the
  // formatting of the series stay.
  virtual void Fill(const ChartTable& table) = 0;
};

}  // namespace korrin::office
