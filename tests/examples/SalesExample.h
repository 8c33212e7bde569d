// Writes the bundled sales example: its data (SQLite database, text file, workbook) and the
// data presentation whose shapes are linked to them.
#pragma once

#include <QString>

#include <vector>

namespace korrin::test {

// The data and presentation file names, as they appear in examples/sales/.
inline constexpr char kSalesPresentation[] = "sales.pptx";
inline constexpr char kSalesDatabase[] = "sales.sqlite";
inline constexpr char kSalesFocusFile[] = "regions.csv";
inline constexpr char kSalesTargets[] = "targets.xlsx";

// What the data holds, so that tests can check the refreshed values against it.
struct SalesRegion {
  QString name;
  QString manager;
  std::vector<int> revenue;  // January to June
  int units = 0;
  int target = 0;
};
const std::vector<SalesRegion>& salesRegions();
// The region the text file puts in focus (its first data row), and the period it names.
QString salesFocusRegion();
QString salesPeriod();
QString salesAuthor();

// Writes the four files into folder (created when missing), replacing earlier ones. Needs a
// QGuiApplication for the pictures it draws. Throws std::runtime_error on a failure.
void writeSalesExample(const QString& folder);

}  // namespace korrin::test
