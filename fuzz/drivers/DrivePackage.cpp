// The package road: open a .pptx as the host does, read every slide, master, layout, shape,
// tag, table and chart the model offers, change some of them as the fillers do, save a copy,
// reopen it, and check that every part the road left alone kept its bytes.
#include "DriverParts_p.h"
#include "PackageDriver.h"

#include "platform/office/BulletFormat.h"
#include "platform/office/Cell.h"
#include "platform/office/Chart.h"
#include "platform/office/ChartData.h"
#include "platform/office/Column.h"
#include "platform/office/Columns.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/CustomLayout.h"
#include "platform/office/CustomLayouts.h"
#include "platform/office/Design.h"
#include "platform/office/Designs.h"
#include "platform/office/GroupItems.h"
#include "platform/office/LinkFormat.h"
#include "platform/office/Master.h"
#include "platform/office/OLEFormat.h"
#include "platform/office/ParagraphFormat.h"
#include "platform/office/PlaceholderFormat.h"
#include "platform/office/Row.h"
#include "platform/office/Rows.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/SlideShowTransition.h"
#include "platform/office/Slides.h"
#include "platform/office/Table.h"
#include "platform/office/Tags.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "platform/pptx/Document.h"
#include "platform/pptx/Package.h"
#include "platform/pptx/PptxPresentation.h"

#include <QDir>

#include <memory>
#include <set>
#include <string>

namespace korrin::fuzz {

namespace {

SlideVisitor& slideVisitor() {
  static SlideVisitor visitor;
  return visitor;
}

// A walk step may fail on damage the model reports when asked (a shape that cannot be read):
// that is the product's answer for that shape, and the walk goes on with the next.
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
    for (int i = 1; i <= t->Count() && i < 50; ++i) {
      t->Name(i);
      t->Value(i);
    }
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

std::shared_ptr<pptx::PptxPresentation> openPresentation(const QString& file) {
  auto doc = std::make_shared<pptx::Document>(pptx::Package::open(file));
  auto pres = std::make_shared<pptx::PptxPresentation>(doc, std::weak_ptr<pptx::PptxApplication>());
  doc->owner = pres;
  return pres;
}

}  // namespace

void SetSlideVisitor(SlideVisitor visitor) { slideVisitor() = std::move(visitor); }

Outcome DrivePackage(const std::string& path, const std::string& scratchDir) {
  return Guarded(path, [&](Outcome& outcome) {
    const auto pres = openPresentation(QString::fromStdString(path));
    const auto& doc = pres->document();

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
        if (slideVisitor()) slideVisitor()(s);
        s->SlideShowTransition()->Hidden();
        s->SlideShowTransition()->AdvanceTime();
        walkShapes(s->Shapes());
        s->Tags()->Add("FUZZ", "a\tb\nc");
        if (s->Shapes()->Count() > 0 && s->Shapes()->Item(1)->HasTextFrame() == office::msoTrue)
          s->Shapes()->Item(1)->TextFrame()->TextRange()->SetText(QStringLiteral("x\ry") + QChar(11));
      });
    }
    guarded([&] { pres->Tags()->Add("FUZZ", "1"); });

    const QString copy = QDir(QString::fromStdString(scratchDir)).filePath(QStringLiteral("copy.pptx"));
    pres->SaveCopyAs(copy, office::ppSaveAsDefault, office::msoTriStateMixed);

    // The parts the road did not touch, and what they hold (a copy is written, so the open
    // package still tells which parts changed).
    pptx::Package& package = doc->package();
    std::vector<std::pair<std::string, std::string>> kept;
    for (const auto& part : package.parts())
      if (!part->removed() && !part->dirty() && part->changes() == 0)
        kept.emplace_back(part->name(), package.bytes(*part));

    std::shared_ptr<pptx::PptxPresentation> reopened;
    try {
      reopened = openPresentation(copy);
    } catch (const AppError& e) {
      outcome.fault = path + ": the saved copy does not open: " + e.description().toStdString();
      return;
    }
    pptx::Package& again = reopened->document()->package();
    for (const auto& [name, bytes] : kept) {
      const auto part = again.find(name);
      if (!part) {
        outcome.fault = path + ": " + name + " is missing from the saved copy";
        return;
      }
      try {
        if (again.bytes(*part) != bytes) {
          outcome.fault = path + ": " + name + " changed in the saved copy though nothing changed it";
          return;
        }
      } catch (const AppError& e) {
        outcome.fault = path + ": " + name + " of the saved copy does not read: " + e.description().toStdString();
        return;
      }
    }
    outcome.opened = true;
  });
}

}  // namespace korrin::fuzz
