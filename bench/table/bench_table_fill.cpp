// Grow a one-row table to many rows by Rows.Add, set the text of every cell, save.
// Prints the median and worst of the runs for each step; each run starts from a fresh copy.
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

int main(int argc, char** argv) {
  QCoreApplication qapp(argc, argv);
  const int rows = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  constexpr int kColumns = 10;
  if (rows < 1 || runs < 1) {
    std::fprintf(stderr, "usage: bench_table_fill [rows>=1] [runs>=1]\n");
    return 2;
  }
  QTemporaryDir dir;
  const QString source = dir.path() + "/table.pptx";
  PresentationBuilder b;
  b.addSlide().add(ShapeSpec::table("Table", {std::vector<QString>(kColumns, "head")}).at(10, 10, 700, 20));
  b.save(source);

  std::vector<double> grow, fill, save, total;
  auto app = pptx::PptxApplication::create();
  for (int r = 0; r < runs; ++r) {
    const QString path = dir.path() + QStringLiteral("/run%1.pptx").arg(r);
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
    const double tFill = t.nsecsElapsed() / 1e6;
    p->Save();
    const double tSave = t.nsecsElapsed() / 1e6;
    p->Close();
    grow.push_back(tGrow);
    fill.push_back(tFill - tGrow);
    save.push_back(tSave - tFill);
    total.push_back(tSave);
    if (r == 0)
      std::printf("table: %d rows x %d columns, saved %lld bytes\n", rows, kColumns,
                  static_cast<long long>(QFileInfo(path).size()));
  }
  auto report = [](const char* what, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::printf("%-6s median %9.2f ms   worst %9.2f ms\n", what, v[v.size() / 2], v.back());
  };
  report("grow", grow);
  report("fill", fill);
  report("save", save);
  report("total", total);
  return 0;
}
