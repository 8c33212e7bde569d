// Writes the refresh and off-line benchmarks' inputs into a folder: bench.sqlite (table t: slide,
// row, Label, Qty, Price), deck.pptx (per slide BOXES text boxes and a table linked to the slide's
// own connection through the model's tag writers), and the same shapes holding placeholders
// instead of links: docxtemplater.pptx ({sN_K}, {#sN}...{/sN} in the table's row) and carbone.pptx
// ({d.sN_K}, {d.sN[i].Label} in one row and {d.sN[i+1].Label} in the next).
// Usage: bench_deckgen FOLDER SLIDES BOXES ROWS (ROWS 0: deck.pptx alone, with nothing linked)
#include "common/ProductPresentation.h"
#include "connections/clsConnection.h"
#include "model/clsshape.h"
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/office/Tags.h"
#include "platform/pptx/PptxApplication.h"
#include "support/BenchDeck.h"
#include "support/builder/PresentationBuilder.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <stdexcept>

using namespace korrin;
using korrin::test::PresentationBuilder;
using korrin::test::ShapeSpec;

namespace {

enum class Variant { Linked, Docxtemplater, Carbone };

PresentationBuilder deck(int slides, int boxes, Variant variant) {
  PresentationBuilder b;
  for (int s = 1; s <= slides; ++s) {
    auto& slide = b.addSlide(QStringLiteral("Blank"));
    for (int k = 1; k <= boxes; ++k) {
      QString text = QStringLiteral("old");
      if (variant == Variant::Docxtemplater) text = QStringLiteral("{s%1_%2}").arg(s).arg(k);
      if (variant == Variant::Carbone) text = QStringLiteral("{d.s%1_%2}").arg(s).arg(k);
      slide.add(ShapeSpec::textBox(QStringLiteral("Box %1").arg(k), text)
                    .at(20 + ((k - 1) % 5) * 140, 20 + ((k - 1) / 5) * 40, 130, 30));
    }
    std::vector<std::vector<QString>> rows{{QStringLiteral("Label"), QStringLiteral("Qty"), QStringLiteral("Price")}};
    if (variant == Variant::Linked) {
      rows.push_back({QStringLiteral("old"), QStringLiteral("old"), QStringLiteral("old")});
    } else if (variant == Variant::Docxtemplater) {
      rows.push_back({QStringLiteral("{#s%1}{Label}").arg(s), QStringLiteral("{Qty}"), QStringLiteral("{Price}{/s%1}").arg(s)});
    } else {
      for (const char* i : {"i", "i+1"})
        rows.push_back({QStringLiteral("{d.s%1[%2].Label}").arg(s).arg(QLatin1String(i)),
                        QStringLiteral("{d.s%1[%2].Qty}").arg(s).arg(QLatin1String(i)),
                        QStringLiteral("{d.s%1[%2].Price}").arg(s).arg(QLatin1String(i))});
    }
    slide.add(ShapeSpec::table(QStringLiteral("Table"), rows).at(20, 40 + ((boxes + 4) / 5) * 40, 600, 40));
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication qapp(argc, argv);
  if (argc != 5) {
    std::fprintf(stderr, "usage: bench_deckgen FOLDER SLIDES BOXES ROWS\n");
    return 2;
  }
  try {
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const int slides = std::atoi(argv[2]);
    const int boxes = std::atoi(argv[3]);
    const int rows = std::atoi(argv[4]);
    if (slides < 1 || slides > 999 || boxes < 1 || (rows != 0 && rows < boxes))
      throw std::runtime_error("1 to 999 slides, at least one box, 0 rows or at least as many as boxes");
    QDir().mkpath(dir.path());
    if (rows == 0) {
      deck(slides, boxes, Variant::Linked).save(dir.filePath(QStringLiteral("deck.pptx")));
      return 0;
    }
    test::writeBenchData(dir.filePath(QStringLiteral("bench.sqlite")), slides, rows);
    deck(slides, boxes, Variant::Docxtemplater).save(dir.filePath(QStringLiteral("docxtemplater.pptx")));
    deck(slides, boxes, Variant::Carbone).save(dir.filePath(QStringLiteral("carbone.pptx")));
    const QString path = dir.filePath(QStringLiteral("deck.pptx"));
    deck(slides, boxes, Variant::Linked).save(path);
    test::linkBenchDeck(path, slides, boxes, QStringLiteral("Label"));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
