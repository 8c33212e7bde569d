// Taking and putting back what the shapes of a presentation show.
#include "runtime/ShapeSnapshot.h"

#include "common/ErrorHandling.h"
#include "platform/office/Cell.h"
#include "platform/office/Chart.h"
#include "platform/office/Column.h"
#include "platform/office/Columns.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/GroupItems.h"
#include "platform/office/LinkFormat.h"
#include "platform/office/Master.h"
#include "platform/office/Presentation.h"
#include "platform/office/Row.h"
#include "platform/office/Rows.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/office/Table.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"

namespace korrin {

namespace {

bool MayHaveLink(std::int32_t type) {
  return type == office::msoLinkedPicture || type == office::msoLinkedOLEObject ||
         type == office::msoEmbeddedOLEObject || type == office::msoMedia;
}

bool SameChart(const office::ChartTable& a, const office::ChartTable& b) {
  return a.corner == b.corner && a.categories == b.categories && a.seriesNames == b.seriesNames &&
         a.values == b.values;
}

std::vector<QStringList> CellTexts(const std::shared_ptr<office::Table>& table) {
  std::vector<QStringList> rows;
  const std::int32_t rowCount = table->Rows()->Count();
  const std::int32_t columnCount = table->Columns()->Count();
  for (std::int32_t r = 1; r <= rowCount; ++r) {
    QStringList row;
    for (std::int32_t c = 1; c <= columnCount; ++c)
      row << table->Cell(r, c)->Shape()->TextFrame()->TextRange()->Text();
    rows.push_back(row);
  }
  return rows;
}

// Rows and columns the show added or removed go or come back, then the cells take their texts.
void WriteCells(const std::shared_ptr<office::Table>& table, const std::vector<QStringList>& rows) {
  const auto wantRows = static_cast<std::int32_t>(rows.size());
  const std::int32_t wantColumns = rows.empty() ? 0 : static_cast<std::int32_t>(rows.front().size());
  IgnoringErrors([&] {
    while (table->Rows()->Count() > wantRows && wantRows > 0) table->Rows()->Item(table->Rows()->Count())->Delete();
    while (table->Rows()->Count() < wantRows) table->Rows()->Add();
  });
  IgnoringErrors([&] {
    while (table->Columns()->Count() > wantColumns && wantColumns > 0)
      table->Columns()->Item(table->Columns()->Count())->Delete();
    while (table->Columns()->Count() < wantColumns) table->Columns()->Add();
  });
  std::int32_t rowCount = 0, columnCount = 0;
  IgnoringErrors([&] {
    rowCount = std::min(table->Rows()->Count(), wantRows);
    columnCount = std::min(table->Columns()->Count(), wantColumns);
  });
  for (std::int32_t r = 1; r <= rowCount; ++r)
    for (std::int32_t c = 1; c <= columnCount; ++c)
      IgnoringErrors([&] {
        const QString& text = rows[static_cast<std::size_t>(r - 1)][c - 1];
        const auto range = table->Cell(r, c)->Shape()->TextFrame()->TextRange();
        if (range->Text() != text) range->SetText(text);
      });
}

// Every shape of the master and the slides, with its container, place and group place.
template <class Visit>
void Walk(const std::shared_ptr<office::Presentation>& presentation, Visit visit) {
  auto walkShapes = [&](std::int32_t container, const std::shared_ptr<office::Shapes>& shapes) {
    std::int32_t count = 0;
    IgnoringErrors([&] { count = shapes->Count(); });
    for (std::int32_t k = 1; k <= count; ++k) {
      std::shared_ptr<office::Shape> shape;
      IgnoringErrors([&] { shape = shapes->Item(k); });
      if (!shape) continue;
      visit(container, k, 0, shape);
      std::int32_t type = 0;
      IgnoringErrors([&] { type = shape->Type(); });
      if (type != office::msoGroup) continue;
      IgnoringErrors([&] {
        const auto items = shape->GroupItems();
        const std::int32_t n = items->Count();
        for (std::int32_t j = 1; j <= n; ++j) {
          std::shared_ptr<office::Shape> item;
          IgnoringErrors([&] { item = items->Item(j); });
          if (item) visit(container, k, j, item);
        }
      });
    }
  };
  IgnoringErrors([&] { walkShapes(0, presentation->SlideMaster()->Shapes()); });
  std::int32_t slideCount = 0;
  IgnoringErrors([&] { slideCount = presentation->Slides()->Count(); });
  for (std::int32_t i = 1; i <= slideCount; ++i)
    IgnoringErrors([&] {
      const auto slide = presentation->Slides()->Item(i);
      walkShapes(slide->SlideID(), slide->Shapes());
    });
}

}  // namespace

ShapeSnapshot::Entry ShapeSnapshot::Read(const std::shared_ptr<office::Shape>& shape, unsigned aspects) {
  Entry e;
  IgnoringErrors([&] { e.id = shape->Id(); });
  if (aspects & Visibility) IgnoringErrors([&] { e.visible = shape->Visible(); });
  std::int32_t type = 0;
  IgnoringErrors([&] { type = shape->Type(); });
  if (aspects & Content) {
    IgnoringErrors([&] {
      if (shape->HasTextFrame() == office::msoTrue) e.text = shape->TextFrame()->TextRange()->Text();
    });
    IgnoringErrors([&] {
      if (shape->HasTable() == office::msoTrue) e.cells = CellTexts(shape->Table());
    });
    IgnoringErrors([&] {
      if (shape->HasChart() == office::msoTrue) e.chart = shape->Chart()->ChartData()->Read();
    });
  }
  if ((aspects & (Content | LinkUpdate)) && MayHaveLink(type)) {
    IgnoringErrors([&] {
      const auto link = shape->LinkFormat();
      if (!link) return;
      if (aspects & Content) IgnoringErrors([&] { e.source = link->SourceFullName(); });
      if (aspects & LinkUpdate) IgnoringErrors([&] { e.autoUpdate = link->AutoUpdate(); });
    });
  }
  return e;
}

void ShapeSnapshot::Write(const std::shared_ptr<office::Shape>& shape, const Entry& e, unsigned aspects) {
  if (aspects & Content) {
    if (e.text)
      IgnoringErrors([&] {
        const auto range = shape->TextFrame()->TextRange();
        if (range->Text() != *e.text) range->SetText(*e.text);
      });
    if (e.cells) IgnoringErrors([&] { WriteCells(shape->Table(), *e.cells); });
    if (e.chart)
      IgnoringErrors([&] {
        const auto data = shape->Chart()->ChartData();
        if (!SameChart(data->Read(), *e.chart)) data->Fill(*e.chart);
      });
    if (e.source)
      IgnoringErrors([&] {
        const auto link = shape->LinkFormat();
        if (link->SourceFullName() != *e.source) link->SetSourceFullName(*e.source);
      });
  }
  if ((aspects & LinkUpdate) && e.autoUpdate)
    IgnoringErrors([&] {
      const auto link = shape->LinkFormat();
      if (link->AutoUpdate() != *e.autoUpdate) link->SetAutoUpdate(*e.autoUpdate);
    });
  if ((aspects & Visibility) && e.visible)
    IgnoringErrors([&] {
      if (shape->Visible() != *e.visible) shape->SetVisible(*e.visible);
    });
}

ShapeSnapshot ShapeSnapshot::Take(const std::shared_ptr<office::Presentation>& presentation, unsigned aspects) {
  ShapeSnapshot snapshot;
  if (!presentation) return snapshot;
  Walk(presentation, [&](std::int32_t container, std::int32_t index, std::int32_t item,
                         const std::shared_ptr<office::Shape>& shape) {
    Entry e = Read(shape, aspects);
    e.container = container;
    e.index = index;
    e.item = item;
    snapshot.entries_.push_back(std::move(e));
  });
  return snapshot;
}

void ShapeSnapshot::Restore(const std::shared_ptr<office::Presentation>& presentation, unsigned aspects) const {
  if (!presentation) return;
  std::int32_t container = -1;
  std::shared_ptr<office::Shapes> shapes;
  for (const Entry& e : entries_) {
    if (e.container != container) {
      container = e.container;
      shapes.reset();
      IgnoringErrors([&] {
        shapes = container == 0 ? presentation->SlideMaster()->Shapes()
                                : presentation->Slides()->FindBySlideID(container)->Shapes();
      });
    }
    if (!shapes) continue;
    std::shared_ptr<office::Shape> shape;
    IgnoringErrors([&] {
      auto found = shapes->Item(e.index);
      if (e.item > 0) found = found->GroupItems()->Item(e.item);
      if (found->Id() == e.id) shape = found;
    });
    if (shape) Write(shape, e, aspects);
  }
}

}  // namespace korrin
