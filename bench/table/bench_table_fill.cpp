// Table fill speed: a data link filling a one-row table from a connection of many rows
// (FillLinkedTable with row expansion), filling it again with the same data, and saving; beside
// it the object-model path alone (Rows.Add, then every cell's text). Prints the median and worst
// of the runs for each step; each run starts from a fresh copy of the file.
#include "common/Globals.h"
#include "common/Settings.h"
#include "connections/clsConnection.h"
#include "filling/TableFill.h"
#include "platform/office/Cell.h"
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
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace korrin;
using korrin::test::PresentationBuilder;
using korrin::test::ShapeSpec;

namespace {

constexpr int kColumns = 10;

void writeCsv(const QString& path, int rows) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) std::exit(1);
  QByteArray out;
  for (int c = 1; c <= kColumns; ++c) out += (c > 1 ? ";" : "") + QByteArray("col") + QByteArray::number(c);
  out += "\r\n";
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= kColumns; ++c)
      out += (c > 1 ? ";" : "") + QByteArray("r") + QByteArray::number(r) + 'c' + QByteArray::number(c);
    out += "\r\n";
  }
  f.write(out);
}

void report(const char* what, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::printf("%-18s median %9.2f ms   worst %9.2f ms\n", what, v[v.size() / 2], v.back());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication qapp(argc, argv);
  const int rows = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  if (rows < 1 || rows > 32767 || runs < 1) {
    std::fprintf(stderr, "usage: bench_table_fill [rows 1..32767] [runs>=1]\n");
    return 2;
  }
  QTemporaryDir dir;
  qputenv("KORRIN_REGISTRY_DIR", QFile::encodeName(dir.path()));
  reg::writeValue(reg::Root::LocalMachine, modGlobalFunctions::SettingsKeyPath(),
                  QStringLiteral("TextFileDelimiter"), reg::Value::string(QStringLiteral(";")));
  const QString source = dir.path() + "/table.pptx";
  PresentationBuilder b;
  b.addSlide().add(ShapeSpec::table("Table", {std::vector<QString>(kColumns, "head")}).at(10, 10, 700, 20));
  b.save(source);
  writeCsv(dir.path() + "/data.csv", rows);

  clsConnection connection;
  connection.ActivePresentationName(source);
  connection.ConnectionType(clsConnection::kTextFile);
  connection.ConnectionFileString(QStringLiteral("data.csv"));
  connection.ConnectionFirstRowFieldNames(true);
  connection.OpenConnection();
  connection.OpenRecordset();
  connection.CloseConnection();
  if (connection.RecordCount() != rows) {
    std::fprintf(stderr, "the connection loaded %g rows\n", connection.RecordCount());
    return 3;
  }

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
