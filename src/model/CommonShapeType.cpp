// Classifying a selection by the data settings and the kinds of its shapes.
#include "model/CommonShapeType.h"

#include "common/DebugLog.h"
#include "model/clsshape.h"
#include "platform/office/Chart.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/OLEFormat.h"
#include "platform/office/PlaceholderFormat.h"
#include "platform/office/Selection.h"
#include "platform/office/Shape.h"
#include "platform/office/ShapeRange.h"

namespace korrin::modGlobalFunctions {
namespace {

// Sorts the selected shapes into counters and turns the totals into one selection kind.
// GetCommonShapeType walks the shape range and hands each shape that is not a group to
// CountShapeKind, which reads the data settings first and looks at the shape's own kind only when
// they give no source type. Decide then asks only which counters are above zero, so the order and
// number of shapes do not matter. The counters live for one call, so nothing carries over to the
// next selection.
struct Counters {
  // Data shapes by source type 1 to 5.
  double clocks = 0;
  double textFields = 0;
  double linkedObjects = 0;
  double graphs = 0;
  double tables = 0;
  // Shapes without data settings, by what they can hold.
  double plain = 0;
  double textCapable = 0;
  double objectLike = 0;
  double chartLike = 0;
  double tableLike = 0;
};

// Adds one selected shape to one counter or to none. Errors end the classification.
void CountShapeKind(const std::shared_ptr<office::Shape>& shape, Counters& c) {
  std::int32_t sourceType = 0;
  {
    clsshape settings;
    settings.ShapeItem(shape);
    sourceType = settings.SourceType();
  }
  switch (sourceType) {
    case clsshape::kClock: ++c.clocks; return;
    case clsshape::kTextField: ++c.textFields; return;
    case clsshape::kLinkedObject: ++c.linkedObjects; return;
    case clsshape::kGraph: ++c.graphs; return;
    case clsshape::kTable: ++c.tables; return;
    case clsshape::kNone: break;
    // A source type outside the known ones leaves every counter alone, so one clock plus such a
    // shape still counts as all clocks.
    default: return;
  }
  ++c.plain;
  // Tested before the type, so a placeholder with a text frame counts as text and never reaches
  // the placeholder case below.
  if (shape->HasTextFrame() != 0) {
    ++c.textCapable;
    return;
  }
  const std::int32_t type = shape->Type();
  switch (type) {
    case office::msoLinkedOLEObject:
    case office::msoLinkedPicture:
    case office::msoOLEControlObject:
    case office::msoMedia:
      ++c.objectLike;
      break;
    case office::msoEmbeddedOLEObject:
      // An embedded object of another kind raises only the plain counter, which rules out no
      // result in Decide.
      if (office::chartKindOfProgId(shape->OLEFormat()->ProgID()) == office::ChartKind::MSGraph) ++c.chartLike;
      break;
    case office::msoTable:
      ++c.tableLike;
      break;
    case office::msoChart:
      ++c.chartLike;
      break;
    case office::msoPlaceholder: {
      const std::int32_t placeholder = shape->PlaceholderFormat()->Type();
      if (placeholder == office::ppPlaceholderTable) {
        ++c.tableLike;
      } else if (placeholder == office::ppPlaceholderChart) {
        ++c.chartLike;
      }
      break;
    }
    default:
      break;
  }
}

// The conditions exclude one another, so at most one assignment takes effect; a mixture that none
// of them names stays kSelectionNone.
std::int32_t Decide(const Counters& c) {
  std::int32_t result = kSelectionNone;
  const bool clocks = c.clocks > 0, text = c.textFields > 0, objects = c.linkedObjects > 0,
             graphs = c.graphs > 0, tables = c.tables > 0;
  if (clocks && !text && !objects && !graphs && !tables) result = kSelectionAllClock;
  if (text && !clocks && !objects && !graphs && !tables) result = kSelectionAllDatabaseField;
  if (objects && !clocks && !text && !graphs && !tables) result = kSelectionAllDataObject;
  if (graphs && !clocks && !text && !objects && !tables) result = kSelectionAllGraphs;
  if (tables && !clocks && !text && !objects && !graphs) result = kSelectionAllTables;
  // The one mixture of data shapes with a kind of its own: two clocks and one text field fail the
  // five tests above and give 3 here.
  if (clocks && text && !objects && !graphs && !tables) result = kSelectionText;
  if (!clocks && !text && !objects && !graphs && !tables) {
    // Plain shapes decide only when no data shape is selected.
    const bool t = c.textCapable > 0, o = c.objectLike > 0, ch = c.chartLike > 0,
               tb = c.tableLike > 0;
    if (t && !o && !ch && !tb) result = kSelectionText;
    if (o && !t && !ch && !tb) result = kSelectionAllDataObject;
    if (ch && !t && !o && !tb) result = kSelectionAllGraphs;
    if (tb && !t && !o && !ch) result = kSelectionAllTables;
  }
  return result;
}

}  // namespace

std::int32_t GetCommonShapeType(const std::shared_ptr<office::Selection>& selection) {
  if (!selection) return kSelectionNone;
  try {
    if (selection->Type() == office::ppSelectionNone) return kSelectionNone;
  } catch (...) {
    // An unreadable type is passed over; the shape range decides.
  }
  std::shared_ptr<office::ShapeRange> range;
  std::int32_t count = 0;
  try {
    range = selection->ShapeRange();
    count = range->Count();
  } catch (...) {
    return kSelectionNone;
  }
  try {
    Counters counters;
    // Shape ranges count from 1, so the last index is count itself.
    for (std::int32_t i = 1; i <= count; ++i) {
      const auto shape = range->Item(i);
      const std::int32_t type = shape->Type();
      modDebug::WriteLog(1, QStringLiteral("modGlobalFunctions"),
                         QStringLiteral("GetCommonShapeType ") + QString::number(type));
      // A group counts as nothing, whatever it holds.
      if (type != office::msoGroup) CountShapeKind(shape, counters);
    }
    return Decide(counters);
  } catch (...) {
    // One unreadable shape voids the whole result: after three clocks, a fourth shape that raises
    // gives 0, not 1.
    return kSelectionNone;
  }
}

}  // namespace korrin::modGlobalFunctions
