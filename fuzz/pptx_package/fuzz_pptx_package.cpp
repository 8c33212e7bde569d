// libFuzzer target: open any bytes as a presentation package, read everything the model
// offers, draw every slide at a small size, change text and tags, and write the result; only
// clean errors are allowed.
#include "platform/AppError.h"
#include "platform/office/Constants.h"
#include "platform/office/CustomLayout.h"
#include "platform/office/CustomLayouts.h"
#include "platform/office/Design.h"
#include "platform/office/Designs.h"
#include "platform/office/GroupItems.h"
#include "platform/office/LinkFormat.h"
#include "platform/office/Master.h"
#include "platform/office/OLEFormat.h"
#include "platform/office/ParagraphFormat.h"
#include "platform/office/BulletFormat.h"
#include "platform/office/PlaceholderFormat.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/SlideShowTransition.h"
#include "platform/office/Slides.h"
#include "platform/office/Table.h"
#include "platform/office/Cell.h"
#include "platform/office/Chart.h"
#include "platform/office/ChartData.h"
#include "platform/office/Column.h"
#include "platform/office/Row.h"
#include "platform/office/Rows.h"
#include "platform/office/Columns.h"
#include "platform/office/Tags.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "platform/pptx/Document.h"
#include "platform/pptx/PptxPresentation.h"
#include "platform/render/Metafile.h"
#include "platform/render/SlideRenderer.h"

#include <QApplication>
#include <QLoggingCategory>

#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

using namespace korrin;

namespace {

template <class F>
void guarded(F f) {
  try {
    f();
  } catch (const AppError&) {
  }
}

void walkShape(const std::shared_ptr<office::Shape>& s, int depth) {
  guarded([&] {
    s->Type();
    s->Name();
    s->Left();
    s->Width();
    s->Visible();
    auto t = s->Tags();
    for (int i = 1; i <= t->Count() && i < 50; ++i) t->Value(i);
  });
  guarded([&] { s->PlaceholderFormat()->Type(); });
  guarded([&] { s->LinkFormat()->SourceFullName(); });
  guarded([&] { s->OLEFormat()->ProgID(); });
  guarded([&] {
    if (s->HasTextFrame() == office::msoTrue) {
      auto r = s->TextFrame()->TextRange();
      r->Text();
      r->ParagraphFormat()->Bullet()->Visible();
    }
  });
  guarded([&] {
    if (s->HasTable() == office::msoTrue) {
      auto t = s->Table();
      if (t->Rows()->Count() > 0 && t->Columns()->Count() > 0) t->Cell(1, 1)->Shape()->TextFrame()->TextRange()->Text();
      // Growing and shrinking as the table filler does.
      t->Rows()->Add();
      t->Columns()->Add(0);
      t->Cell(t->Rows()->Count(), t->Columns()->Count())->Shape()->TextFrame()->TextRange()->SetText(QStringLiteral("v"));
      t->Rows()->Item(t->Rows()->Count())->Delete();
      t->Columns()->Item(t->Columns()->Count())->Delete();
    }
  });
  guarded([&] {
    if (s->HasChart() == office::msoTrue) {
      // Read, then refill with fewer categories and more series than most charts hold.
      auto data = s->Chart()->ChartData();
      data->Read();
      data->NumberFormats(4, 4);
      office::ChartTable t;
      t.corner = QStringLiteral("c");
      t.categories = {QStringLiteral("a"), 2.5};
      t.seriesNames = {QStringLiteral("s1"), QStringLiteral("s2"), QStringLiteral("s3")};
      t.values = {{1, QVariant()}, {QStringLiteral("x"), 3}, {45000.5, -1}};
      data->Fill(t);
    }
  });
  if (depth < 8)
    guarded([&] {
      if (s->Type() == office::msoGroup) {
        auto g = s->GroupItems();
        for (int i = 1; i <= g->Count() && i < 50; ++i) walkShape(g->Item(i), depth + 1);
      }
    });
}

void walkShapes(const std::shared_ptr<office::Shapes>& shapes) {
  for (int i = 1; i <= shapes->Count() && i < 100; ++i) walkShape(shapes->Item(i), 0);
}

}  // namespace

// fontconfig keeps what it learns about each font family for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Drawing needs an application (charts are graphics widgets) but no screen, and never
  // starts the metafile converter.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(*argc, *argv);
  render::metafile::setConversionEnabled(false);
  QLoggingCategory::setFilterRules(QStringLiteral("korrin.render.debug=false"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QTemporaryDir dir(QDir::tempPath() + "/fuzz-pptx-XXXXXX");
  try {
    auto doc = std::make_shared<pptx::Document>(
        pptx::Package::openMemory(std::string(reinterpret_cast<const char*>(data), size), "fuzz.pptx"));
    auto pres = std::make_shared<pptx::PptxPresentation>(doc, std::weak_ptr<pptx::PptxApplication>());
    doc->owner = pres;
    guarded([&] {
      auto designs = pres->Designs();
      for (int d = 1; d <= designs->Count() && d < 10; ++d) {
        auto m = designs->Item(d)->SlideMaster();
        walkShapes(m->Shapes());
        auto ls = m->CustomLayouts();
        for (int l = 1; l <= ls->Count() && l < 20; ++l) walkShapes(ls->Item(l)->Shapes());
      }
    });
    auto slides = pres->Slides();
    for (int i = 1; i <= slides->Count() && i < 50; ++i) {
      guarded([&] {
        auto s = slides->Item(i);
        // Small: the caps, not the pixel count, must keep a hostile slide cheap.
        render::SlideRenderer(s).image(QSize(64, 48));
        s->SlideShowTransition()->Hidden();
        s->SlideShowTransition()->AdvanceTime();
        walkShapes(s->Shapes());
        s->Tags()->Add("FUZZ", "a\tb\nc");
        if (s->Shapes()->Count() > 0 && s->Shapes()->Item(1)->HasTextFrame() == office::msoTrue)
          s->Shapes()->Item(1)->TextFrame()->TextRange()->SetText(QStringLiteral("x\ry") + QChar(11));
      });
    }
    guarded([&] { pres->Tags()->Add("FUZZ", "1"); });
    guarded([&] { pres->SaveCopyAs(dir.path() + "/out.pptx", office::ppSaveAsDefault, office::msoTriStateMixed); });
  } catch (const AppError&) {
  }
  return 0;
}
