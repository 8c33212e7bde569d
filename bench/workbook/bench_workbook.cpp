// Writes a 100,000 rows x 10 columns .xlsx (numbers, shared strings, dates, booleans, as a
// spreadsheet program writes them) and times Workbook::open + read of the sheet.
// Usage: bench_workbook [rows] [runs]
#include "platform/workbook/Workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string letters(int col) {
  std::string s;
  for (int n = col + 1; n > 0; n = (n - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (n - 1) % 26));
  return s;
}

bool writeBook(const QString& path, int rows) {
  const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  std::vector<std::string> strings = {"Id", "Name", "Amount", "Qty", "Date", "Flag", "Category", "Price", "Comment", "Ratio"};
  const int names = static_cast<int>(strings.size());
  for (int i = 0; i < 1000; ++i) strings.push_back("Customer " + std::to_string(i));
  const int categories = static_cast<int>(strings.size());
  for (int i = 0; i < 20; ++i) strings.push_back("Category " + std::to_string(i));
  const int comments = static_cast<int>(strings.size());

  std::string sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"" + main +
                      "\" xmlns:r=\"" + rel + "\"><dimension ref=\"A1:J" + std::to_string(rows + 1) +
                      "\"/><sheetData>";
  sheet.reserve(static_cast<std::size_t>(rows) * 330);
  auto cell = [&](int col, int row, const std::string& attrs, const std::string& v) {
    sheet += "<c r=\"" + letters(col) + std::to_string(row) + "\"" + attrs + "><v>" + v + "</v></c>";
  };
  sheet += "<row r=\"1\" spans=\"1:10\">";
  for (int c = 0; c < 10; ++c) cell(c, 1, " t=\"s\"", std::to_string(c));
  sheet += "</row>";
  for (int i = 0; i < rows; ++i) {
    const int r = i + 2;
    sheet += "<row r=\"" + std::to_string(r) + "\" spans=\"1:10\">";
    cell(0, r, "", std::to_string(i + 1));
    cell(1, r, " t=\"s\"", std::to_string(names + i % 1000));
    cell(2, r, "", std::to_string((i * 37 % 100000) / 100.0));
    cell(3, r, "", std::to_string(i % 250));
    cell(4, r, " s=\"1\"", std::to_string(43831 + i % 3650));
    cell(5, r, " t=\"b\"", i % 3 ? "1" : "0");
    cell(6, r, " t=\"s\"", std::to_string(categories + i % 20));
    cell(7, r, " s=\"2\"", std::to_string(i % 977 * 1.25));
    strings.push_back("Comment for row " + std::to_string(r));
    cell(8, r, " t=\"s\"", std::to_string(comments + i));
    cell(9, r, "", std::to_string(1.0 / (i + 1)));
    sheet += "</row>";
  }
  sheet += "</sheetData></worksheet>";
  std::string sst = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst xmlns=\"" + main + "\">";
  for (const std::string& s : strings) sst += "<si><t>" + s + "</t></si>";
  sst += "</sst>";
  const std::string styles = "<styleSheet xmlns=\"" + main + "\"><cellXfs count=\"3\"><xf numFmtId=\"0\"/>"
                             "<xf numFmtId=\"14\"/><xf numFmtId=\"2\"/></cellXfs></styleSheet>";
  const std::string workbook = "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel +
                               "\"><sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
  const std::string wbRels =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
      "<Relationship Id=\"rId2\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
      "<Relationship Id=\"rId3\" Type=\"" + rel + "/styles\" Target=\"styles.xml\"/></Relationships>";
  const std::string rootRels =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
  const std::vector<std::pair<std::string, const std::string*>> parts = {
      {"_rels/.rels", &rootRels}, {"xl/workbook.xml", &workbook}, {"xl/_rels/workbook.xml.rels", &wbRels},
      {"xl/styles.xml", &styles}, {"xl/sharedStrings.xml", &sst}, {"xl/worksheets/sheet1.xml", &sheet}};
  int error = 0;
  zip_t* z = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!z) return false;
  for (const auto& [name, data] : parts) {
    zip_source_t* src = zip_source_buffer(z, data->data(), data->size(), 0);
    if (!src || zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0) return false;
  }
  return zip_close(z) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  QTemporaryDir dir;
  if (qEnvironmentVariableIsSet("KORRIN_BENCH_KEEP")) dir.setAutoRemove(false);
  const QString path = dir.filePath(QStringLiteral("bench.xlsx"));
  if (!writeBook(path, rows)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return 1;
  }
  std::printf("file: %d rows x 10 columns, %lld bytes\n", rows, static_cast<long long>(QFileInfo(path).size()));
  std::vector<double> seconds;
  for (int run = 0; run < runs; ++run) {
    QElapsedTimer timer;
    timer.start();
    const auto book = korrin::workbook::Workbook::open(path);
    const auto table = book->read(QStringLiteral("Data$"), {}, true);
    seconds.push_back(timer.nsecsElapsed() / 1e9);
    if (table.rows.size() != static_cast<std::size_t>(rows) || table.columnNames.size() != 10) {
      std::fprintf(stderr, "unexpected table %zu x %lld\n", table.rows.size(),
                   static_cast<long long>(table.columnNames.size()));
      return 1;
    }
    std::printf("run %d: %.3f s, %.0f rows/s\n", run + 1, seconds.back(), rows / seconds.back());
  }
  std::sort(seconds.begin(), seconds.end());
  const double median = seconds[seconds.size() / 2];
  std::printf("median: %.3f s, %.0f rows/s\n", median, rows / median);
  return 0;
}
