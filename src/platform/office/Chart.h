// A chart shape's chart; its data goes through ChartData.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class ChartData;

// Native charts are edited here; charts of other programs held as OLE objects are only
// recognised, so a filler can report them.
enum class ChartKind { None, Native, MSGraph, ExcelChart };

// "MSGraph.Chart.8" -> MSGraph, "Excel.Chart.8" -> ExcelChart, anything else None. A prefix
// test, case and all, so a version suffix does not matter.
inline ChartKind chartKindOfProgId(const QString& progId) {
  if (progId.startsWith(QLatin1String("MSGraph.Chart"))) return ChartKind::MSGraph;
  if (progId.startsWith(QLatin1String("Excel.Chart"))) return ChartKind::ExcelChart;
  return ChartKind::None;
}

class Chart {
 public:
  virtual ~Chart() = default;
  virtual std::shared_ptr<office::ChartData> ChartData() = 0;
};

}  // namespace korrin::office
