// Table fill speed: a data link filling a one-row table from a connection of many rows
// (FillLinkedTable with row expansion), filling it again with the same data, and saving; beside
// it the object-model path alone (Rows.Add, then every cell's text). Prints the median and worst
// of the runs for each step; each run starts from a fresh copy of the file.
//
// "bench_table_fill shrink [runs]": FillLinkedTable shrinking tables declared with 2,500, 5,000
// and 10,000 rows of 3 columns to the 4 rows of their data, beside growing a one-row table to
// the same sizes in the same run; prints the medians and the ratios between the sizes.
#include "common/Globals.h"
#include "common/Settings.h"
#include "connections/clsConnection.h"
#include "filling/TableFill.h"
#include "platform/office/Cell.h"
#include "platform/office/OfficeApplication.h"
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/office/Rows.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/office/Table.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "platform/pptx/PptxApplication.h"
#include "platform/registry/Registry.h"
#include "support/builder/PresentationBuilder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace korrin;
using korrin::test::PresentationBuilder;
using korrin::test::ShapeSpec;

namespace {

constexpr int kColumns = 10;

void writeCsv(const QString& path, int rows, int columns = kColumns) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) std::exit(1);
  QByteArray out;
  for (int c = 1; c <= columns; ++c) out += (c > 1 ? ";" : "") + QByteArray("col") + QByteArray::number(c);
  out += "\r\n";
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= columns; ++c)
      out += (c > 1 ? ";" : "") + QByteArray("r") + QByteArray::number(r) + 'c' + QByteArray::number(c);
    out += "\r\n";
  }
  f.write(out);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void report(const char* what, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::printf("%-18s median %9.2f ms   worst %9.2f ms\n", what, v[v.size() / 2], v.back());
}

// A text-file connection over `rows` records of `columns` columns, loaded.
void loadCsv(clsConnection& connection, const QString& dir, const QString& name, int rows, int columns) {
  writeCsv(dir + QLatin1Char('/') + name, rows, columns);
  connection.ActivePresentationName(dir + QStringLiteral("/deck.pptx"));
  connection.ConnectionType(clsConnection::kTextFile);
  connection.ConnectionFileString(name);
  connection.ConnectionFirstRowFieldNames(true);
  connection.OpenConnection();
  connection.OpenRecordset();
  connection.CloseConnection();
  if (connection.RecordCount() != rows) {
    std::fprintf(stderr, "the connection loaded %g rows\n", connection.RecordCount());
    std::exit(3);
  }
}

// One FillLinkedTable with row expansion on a fresh copy of source, timed; the table must end
// with `rows` rows.
double timedFill(const std::shared_ptr<office::Application>& app, const QString& source, const QString& copy,
                 clsConnection& connection, int rows) {
  QFile::remove(copy);
  QFile::copy(source, copy);
  auto p = app->Presentations()->Open(copy);
  auto shape = p->Slides()->Item(1)->Shapes()->Item("Table");
  bool noData = false;
  QElapsedTimer t;
  t.start();
  modGlobalFunctions::FillLinkedTable(shape, connection, 1, false, 1, 1, true, false, {}, noData, 0);
  const double ms = t.nsecsElapsed() / 1e6;
  if (shape->Table()->Rows()->Count() != rows) {
    std::fprintf(stderr, "the fill left %d rows, not %d\n", shape->Table()->Rows()->Count(), rows);
    std::exit(4);
  }
  p->Close();
  return ms;
}

// Shrinking declared rows to the data's 4, beside growing to the same size.
int shrink(const QString& dir, int runs) {
  constexpr int kShrinkColumns = 3;
  constexpr int kDataRows = 4;
  const int sizes[] = {2500, 5000, 10000};
  auto app = pptx::PptxApplication::create();
  gPowerPoint = app;
  gDisplayType = 1;
  clsConnection four;
  loadCsv(four, dir, QStringLiteral("four.csv"), kDataRows, kShrinkColumns);
  PresentationBuilder one;
  one.addSlide().add(ShapeSpec::table("Table", {std::vector<QString>(kShrinkColumns, "-")}).at(10, 10, 600, 20));
  const QString oneRow = dir + "/one.pptx";
  one.save(oneRow);
  std::vector<double> shrinkMedians, growMedians;
  std::printf("%-8s %14s %14s %14s\n", "rows", "shrink", "grow", "shrink/grow");
  for (const int size : sizes) {
    // Cells of random letters: rows alike would pack past the reader's cap on packing ratios.
    std::vector<std::vector<QString>> cells(static_cast<std::size_t>(size));
    std::uint32_t seed = 12345;
    for (auto& row : cells)
      for (int c = 0; c < kShrinkColumns; ++c) {
        QString text;
        for (int k = 0; k < 12; ++k) {
          seed = seed * 1664525u + 1013904223u;
          text += QChar(u'a' + static_cast<char16_t>((seed >> 24) % 26));
        }
        row.push_back(text);
      }
    PresentationBuilder declared;
    declared.addSlide().add(ShapeSpec::table("Table", std::move(cells)).at(10, 10, 600, 20));
    const QString declaredRows = dir + QStringLiteral("/declared%1.pptx").arg(size);
    declared.save(declaredRows);
    clsConnection many;
    loadCsv(many, dir, QStringLiteral("rows%1.csv").arg(size), size, kShrinkColumns);
    std::vector<double> shrinkRuns, growRuns;
    for (int r = 0; r < runs; ++r) {
      shrinkRuns.push_back(timedFill(app, declaredRows, dir + "/shrink.pptx", four, kDataRows));
      growRuns.push_back(timedFill(app, oneRow, dir + "/grow.pptx", many, size));
    }
    shrinkMedians.push_back(median(shrinkRuns));
    growMedians.push_back(median(growRuns));
    std::printf("%-8d %11.1f ms %11.1f ms %14.2f\n", size, shrinkMedians.back(), growMedians.back(),
                shrinkMedians.back() / growMedians.back());
  }
  std::printf("10,000 / 2,500 rows: shrink %.2f, grow %.2f (linear: 4)\n", shrinkMedians.back() / shrinkMedians.front(),
              growMedians.back() / growMedians.front());
  gPowerPoint.reset();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication qapp(argc, argv);
  const bool shrinking = argc > 1 && std::strcmp(argv[1], "shrink") == 0;
  const int rows = shrinking ? 0 : argc > 1 ? std::atoi(argv[1]) : 1000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : shrinking ? 3 : 5;
  if ((!shrinking && (rows < 1 || rows > 32767)) || runs < 1) {
    std::fprintf(stderr, "usage: bench_table_fill [rows 1..32767] [runs>=1]\n"
                         "       bench_table_fill shrink [runs>=1]\n");
    return 2;
  }
  QTemporaryDir dir;
  qputenv("KORRIN_REGISTRY_DIR", QFile::encodeName(dir.path()));
  reg::writeValue(reg::Root::LocalMachine, modGlobalFunctions::SettingsKeyPath(),
                  QStringLiteral("TextFileDelimiter"), reg::Value::string(QStringLiteral(";")));
  if (shrinking) return shrink(dir.path(), runs);
  const QString source = dir.path() + "/table.pptx";
  PresentationBuilder b;
  b.addSlide().add(ShapeSpec::table("Table", {std::vector<QString>(kColumns, "head")}).at(10, 10, 700, 20));
  b.save(source);
  clsConnection connection;
  loadCsv(connection, dir.path(), QStringLiteral("data.csv"), rows, kColumns);

  auto app = pptx::PptxApplication::create();
  gPowerPoint = app;
  gDisplayType = 1;
  std::vector<double> fill, refill, fillSave, grow, set, save;
  for (int r = 0; r < runs; ++r) {
    // Through FillLinkedTable.
    {
      const QString path = dir.path() + QStringLiteral("/fill%1.pptx").arg(r);
      QFile::copy(source, path);
      auto p = app->Presentations()->Open(path);
      auto shape = p->Slides()->Item(1)->Shapes()->Item("Table");
      bool noData = false;
      QElapsedTimer t;
      t.start();
      const bool changed = modGlobalFunctions::FillLinkedTable(shape, connection, 1, false, 1, 1, true,
                                                               false, {}, noData, 0);
      const double tFill = t.nsecsElapsed() / 1e6;
      const bool changedAgain = modGlobalFunctions::FillLinkedTable(shape, connection, 1, false, 1, 1,
                                                                    true, false, {}, noData, 0);
      const double tRefill = t.nsecsElapsed() / 1e6;
      p->Save();
      const double tSave = t.nsecsElapsed() / 1e6;
      if (!changed || changedAgain || noData ||
          shape->Table()->Cell(rows, kColumns)->Shape()->TextFrame()->TextRange()->Text() !=
              QStringLiteral("r%1c%2").arg(rows).arg(kColumns)) {
        std::fprintf(stderr, "the fill did not give the expected table\n");
        return 4;
      }
      p->Close();
      fill.push_back(tFill);
      refill.push_back(tRefill - tFill);
      fillSave.push_back(tSave - tRefill);
      if (r == 0)
        std::printf("table: %d rows x %d columns, saved %lld bytes\n", rows, kColumns,
                    static_cast<long long>(QFileInfo(path).size()));
    }
    // The object model alone.
    {
      const QString path = dir.path() + QStringLiteral("/model%1.pptx").arg(r);
      QFile::copy(source, path);
      auto p = app->Presentations()->Open(path);
      auto table = p->Slides()->Item(1)->Shapes()->Item("Table")->Table();
      QElapsedTimer t;
      t.start();
      auto tableRows = table->Rows();
      while (tableRows->Count() < rows) tableRows->Add();
      const double tGrow = t.nsecsElapsed() / 1e6;
      for (int row = 1; row <= rows; ++row)
        for (int col = 1; col <= kColumns; ++col)
          table->Cell(row, col)->Shape()->TextFrame()->TextRange()->SetText(
              QStringLiteral("r%1c%2").arg(row).arg(col));
      const double tSet = t.nsecsElapsed() / 1e6;
      p->Save();
      const double tSave = t.nsecsElapsed() / 1e6;
      p->Close();
      grow.push_back(tGrow);
      set.push_back(tSet - tGrow);
      save.push_back(tSave - tSet);
    }
  }
  report("FillLinkedTable", fill);
  report("  again, unchanged", refill);
  report("  save", fillSave);
  report("model: grow", grow);
  report("model: fill", set);
  report("model: save", save);
  gPowerPoint.reset();
  return 0;
}
