// Graph filling: which filler a graph shape goes to, and the report for charts of other
// programs, whose data cannot be edited here.
#include "filling/GraphFill.h"

#include "common/DebugLog.h"
#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/SplashSink.h"
#include "connections/clsConnection.h"
#include "filling/ChartFill.h"
#include "platform/AppError.h"
#include "platform/office/Chart.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/OLEFormat.h"
#include "platform/office/PlaceholderFormat.h"
#include "platform/office/Presentation.h"
#include "platform/office/Shape.h"
#include "platform/office/ShapeContainer.h"

#include <set>

namespace korrin::modGlobalFunctions {
namespace {

// Sorts a graph shape by who owns its chart and acts on the result. Native charts and chart
// placeholders go on to the chart fillers, which write the data. Charts embedded from Microsoft
// Graph or Excel keep their data; they are made visible and reported once through a memory shared
// by both entry points. Shapes of other kinds pass through untouched. Both entry points set EOF_
// to false before they look at the shape, so it holds that value even when the fill then fails.
const QString kObject = QStringLiteral("modGlobalFunctions");

void trace(const QString& message) { modDebug::WriteLog(2, kObject, message); }

using office::ChartKind;

// Errors from reading the shape are not caught here; they reach the entry point's catch and are
// raised to the caller.
ChartKind kindOf(const std::shared_ptr<office::Shape>& shape) {
  switch (shape->Type()) {
    case office::msoEmbeddedOLEObject:
      return office::chartKindOfProgId(shape->OLEFormat()->ProgID());
    case office::msoChart:
      return ChartKind::Native;
    case office::msoPlaceholder:
      // A placeholder is judged by its own type, so one meant for a title or a picture gives None
      // and is skipped.
      return shape->PlaceholderFormat()->Type() == office::ppPlaceholderChart ? ChartKind::Native
                                                                              : ChartKind::None;
    default:
      return ChartKind::None;
  }
}

// Where the shape is, for the report and to tell shapes apart.
QString placeOf(const std::shared_ptr<office::Shape>& shape, QString* key) {
  QString where;
  QString presentation;
  IgnoringErrors([&] {
    const auto container = shape->Parent();
    // The presentation's name only serves the key. Its failure is caught separately so that the
    // slide or container name below is still found.
    try {
      presentation = container->Parent()->FullName();
    } catch (...) {
    }
    if (container->Kind() == office::ContainerKind::Slide)
      where = QStringLiteral("slide %1").arg(container->SlideIndex());
    else
      where = QStringLiteral("\"%1\"").arg(container->Name());
  });
  QString id;
  IgnoringErrors([&] {
    id = QString::number(shape->Id());
  });
  *key = presentation + QLatin1Char('|') + where + QLatin1Char('|') + id;
  return where;
}

// Each shape is reported once to the window collecting errors (or, with none open, to the
// debug log); a new window starts afresh.
void reportNotEditable(const std::shared_ptr<office::Shape>& shape, ChartKind kind) {
  static std::weak_ptr<SplashSink> reportedTo;
  static const SplashSink* reportedToAddress = nullptr;
  static std::set<QString> reported;
  // The address alone can't prove it is the same window, since a new one may be allocated where a
  // closed one was; the expired weak pointer reveals that case. With no window open both addresses
  // stay null, and the memory lasts until one opens.
  if (gSplash.get() != reportedToAddress || (gSplash && reportedTo.expired())) {
    reported.clear();
    reportedTo = gSplash;
    reportedToAddress = gSplash.get();
  }

  QString key;
  const QString where = placeOf(shape, &key);
  QString name;
  IgnoringErrors([&] {
    name = shape->Name();
  });
  // The key reads like "Deck.pptx|slide 3|7|Sales", so a renamed or moved shape is reported again.
  // It is stored before the message is sent.
  if (!reported.insert(key + QLatin1Char('|') + name).second) return;
  const QString program = kind == ChartKind::MSGraph ? QStringLiteral("a Microsoft Graph chart")
                                                     : QStringLiteral("a chart embedded from Excel");
  QString text = QStringLiteral("The graph \"%1\"").arg(name);
  if (!where.isEmpty()) text += QStringLiteral(" on ") + where;
  text += QStringLiteral(" is %1, whose data cannot be changed here; it keeps the values it shows.").arg(program);
  if (gSplash) gSplash->AddError(text);
  else modDebug::WriteLog(3, kObject, text);
}

// The shape shows again (a save may have hidden it) and keeps its data.
void leaveNotEditable(const std::shared_ptr<office::Shape>& shape, ChartKind kind) {
  // Showing and reporting are guarded separately: a shape that refuses to become visible is still
  // reported, and neither failure reaches the caller.
  IgnoringErrors([&] {
    if (shape->Visible() != office::msoTrue) shape->SetVisible(office::msoTrue);
  });
  IgnoringErrors([&] {
    reportNotEditable(shape, kind);
  });
}

}  // namespace

void FillLinkedGraph(const std::shared_ptr<office::Shape>& Shape, clsConnection& Connection,
                     bool CopyColumnNames, bool /*ExpandColumns*/, bool /*Flag1*/, bool /*Flag2*/,
                     bool /*Flag3*/, bool& EOF_, bool /*KeepIncludeFlags*/) {
  try {
    trace(QStringLiteral("FillLinkedGraph:1"));
    EOF_ = false;
    const ChartKind kind = kindOf(Shape);
    switch (kind) {
      case ChartKind::MSGraph:
      case ChartKind::ExcelChart:
        trace(QStringLiteral("FillLinkedGraph:2"));
        leaveNotEditable(Shape, kind);
        break;
      case ChartKind::Native: {
        trace(QStringLiteral("FillLinkedGraph:3"));
        // The chart filler's end flag stops in this local, which leaves the caller's EOF_ at
        // false.
        bool chartEof = false;
        FillLinkedExcelChart(Shape, Connection, CopyColumnNames, chartEof);
        break;
      }
      case ChartKind::None:
        break;
    }
  } catch (...) {
    RaiseCaughtError();
  }
}

void FillLinkedGraphWithScroll(const std::shared_ptr<office::Shape>& Shape, clsConnection& Connection,
                               std::int32_t& StartRow, std::int32_t& RowCount, bool CopyColumnNames,
                               bool /*ExpandColumns*/, bool /*Flag1*/, bool /*Flag2*/, bool& EOF_,
                               bool /*KeepIncludeFlags*/) {
  try {
    trace(QStringLiteral("FillLinkedGraphWithScroll: %1 %2").arg(RowCount).arg(StartRow));
    EOF_ = false;
    const ChartKind kind = kindOf(Shape);
    switch (kind) {
      // Paging makes no difference to these charts: they are shown and reported just as in a full
      // fill, and StartRow and RowCount go unused.
      case ChartKind::MSGraph:
      case ChartKind::ExcelChart:
        leaveNotEditable(Shape, kind);
        break;
      case ChartKind::Native: {
        bool chartEof = false;
        FillLinkedExcelChartWithScroll(Shape, Connection, StartRow, RowCount, CopyColumnNames, chartEof);
        break;
      }
      case ChartKind::None:
        break;
    }
  } catch (...) {
    RaiseCaughtError();
  }
}

}  // namespace korrin::modGlobalFunctions
