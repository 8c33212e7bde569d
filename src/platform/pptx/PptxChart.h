// A native chart (a chart part behind a graphic frame) and its data: the caches and ranges
// of its series and the workbook embedded behind it, rewritten together.
#pragma once

#include "platform/office/Chart.h"
#include "platform/office/ChartData.h"
#include "platform/pptx/ContainerRef.h"

namespace korrin::pptx {

class PptxChart : public office::Chart {
 public:
  PptxChart(ContainerRef ref, std::shared_ptr<Part> chart, std::int32_t shapeIndex)
      : ref_(std::move(ref)), chart_(std::move(chart)), shapeIndex_(shapeIndex) {}
  std::shared_ptr<office::ChartData> ChartData() override;

 private:
  ContainerRef ref_;
  std::shared_ptr<Part> chart_;
  std::int32_t shapeIndex_;
};

class PptxChartData : public office::ChartData {
 public:
  PptxChartData(ContainerRef ref, std::shared_ptr<Part> chart, std::int32_t shapeIndex)
      : ref_(std::move(ref)), chart_(std::move(chart)), shapeIndex_(shapeIndex) {}
  bool HasWorkbook() override;
  office::ChartTable Read() override;
  std::vector<QStringList> NumberFormats(std::int32_t rows, std::int32_t columns) override;
  // A table without series names (categories only) leaves the chart its first series, with
  // no name and no values. Filling the table that the last fill of this chart wrote, when
  // neither the chart nor its workbook changed since, changes nothing.
  void Fill(const office::ChartTable& table) override;

 private:
  pugi::xml_node root();
  std::vector<pugi::xml_node> series();
  // The embedded workbook part; nullptr when the data is linked or missing.
  std::shared_ptr<Part> workbook();
  ContainerRef ref_;
  std::shared_ptr<Part> chart_;
  std::int32_t shapeIndex_;
};

}  // namespace korrin::pptx
