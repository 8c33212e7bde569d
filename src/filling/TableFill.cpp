// Filling a table shape from a connection: sizing the table, field names, values, hyperlinks,
// clearing what the data no longer reaches, and showing or hiding the shape.
#include "filling/TableFill.h"

#include "common/AppErrors.h"
#include "common/DebugLog.h"
#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/PowerPointVersion.h"
#include "common/Settings.h"
#include "connections/clsConnection.h"
#include "filling/HyperlinkValue.h"
#include "filling/RedrawNudge.h"
#include "filling/ValueFormat.h"
#include "platform/AppError.h"
#include "platform/office/ActionSetting.h"
#include "platform/office/ActionSettings.h"
#include "platform/office/Cell.h"
#include "platform/office/Column.h"
#include "platform/office/Columns.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/Hyperlink.h"
#include "platform/office/Row.h"
#include "platform/office/Rows.h"
#include "platform/office/Shape.h"
#include "platform/office/Table.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace korrin::modGlobalFunctions {
namespace {

const QString kObject = QStringLiteral("modGlobalFunctions");

// The row and column counters of the table have always been 16-bit; a table that would need
// more is refused before anything is changed.
constexpr std::int64_t kMaxTableSpan = 32767;

void trace(const QString& message) { modDebug::WriteLog(2, kObject, message); }

// Lines with values are built only while the debug log is on: a large table would otherwise
// format a line per row and per cell that nobody writes.
template <typename Make>
void traceWith(Make make) {
  if (gDebug) trace(make());
}

QString number(double value) { return QString::number(value, 'g', 15); }

std::shared_ptr<office::TextRange> cellText(office::Table& table, std::int64_t row,
                                            std::int64_t column) {
  return table.Cell(static_cast<std::int32_t>(row), static_cast<std::int32_t>(column))
      ->Shape()
      ->TextFrame()
      ->TextRange();
}

// A start row or column as a table index: 0 counts as 1.
std::int64_t startIndex(double value) {
  if (!std::isfinite(value)) return kMaxTableSpan + 1;
  const std::int64_t index = std::llround(value);
  return index == 0 ? 1 : index;
}

[[noreturn]] void throwTooLarge(office::Shape& shape, const char* what, std::int64_t count) {
  throw AppError(kErrOverflow, AddInErrorSource(kObject),
                 QStringLiteral("The table \"%1\" would need %2 %3; a table holds at most %4.")
                     .arg(shape.Name())
                     .arg(count)
                     .arg(QLatin1String(what))
                     .arg(kMaxTableSpan));
}

// A start below the table's first row or column (a damaged setting) would let the expansion
// delete rows and columns before the first cell access fails.
[[noreturn]] void throwBadStart(office::Shape& shape, const char* what, std::int64_t index) {
  throw AppError(kErrSubscriptOutOfRange, AddInErrorSource(kObject),
                 QStringLiteral("The table \"%1\" cannot be filled from %2 %3.")
                     .arg(shape.Name())
                     .arg(QLatin1String(what))
                     .arg(index));
}

}  // namespace

bool FillLinkedTable(const std::shared_ptr<office::Shape>& shape, clsConnection& connection,
                     const std::int32_t& row, bool copyFieldNames, double startRow,
                     double startColumn, bool expandRows, bool expandColumns,
                     const QStringList& columnFormats, bool& noData, double scrollStep) {
  noData = true;
  bool result = false;
  try {
    trace(QStringLiteral("Filllinkedtable %1 %2 %3 %4 ")
              .arg(row)
              .arg(copyFieldNames ? QStringLiteral("True") : QStringLiteral("False"))
              .arg(number(startRow))
              .arg(number(startColumn)));
    const std::int64_t firstRow = startIndex(startRow);
    const std::int64_t firstColumn = startIndex(startColumn);
    const std::vector<QString> names = connection.Columns();
    const std::int64_t columnCount = names.empty() ? 0 : static_cast<std::int64_t>(names.size()) - 1;

    const std::int32_t type = shape->Type();
    if (type == office::msoPlaceholder || type == office::msoTable) {
      const std::shared_ptr<office::Table> table = shape->Table();
      const std::shared_ptr<office::Rows> rows = table->Rows();
      const std::shared_ptr<office::Columns> columns = table->Columns();

      const std::int64_t lastDataColumn = firstColumn + columnCount - 1;
      const std::int64_t neededRows =
          static_cast<std::int64_t>(connection.RecordCount()) + firstRow - 1;
      const std::int64_t finalColumns = expandColumns ? std::max<std::int64_t>(lastDataColumn, 1)
                                                      : columns->Count();
      const std::int64_t finalRows = expandRows ? std::max<std::int64_t>(neededRows, 1)
                                                : rows->Count();
      if (firstRow < 1) throwBadStart(*shape, "row", firstRow);
      if (firstColumn < 1) throwBadStart(*shape, "column", firstColumn);
      if (firstColumn > kMaxTableSpan || finalColumns > kMaxTableSpan)
        throwTooLarge(*shape, "columns", std::max(firstColumn, finalColumns));
      if (firstRow > kMaxTableSpan || finalRows > kMaxTableSpan)
        throwTooLarge(*shape, "rows", std::max(firstRow, finalRows));

      if (expandColumns) {
        const std::int64_t count = columns->Count();
        if (count > lastDataColumn) {
          // Column 1 stays: a table cannot lose its last column.
          for (std::int64_t c = count; c > std::max<std::int64_t>(lastDataColumn, 1); --c) {
            trace(QStringLiteral("Filllinkedtable D1"));
            columns->Item(static_cast<std::int32_t>(c))->Delete();
          }
        } else {
          for (std::int64_t c = count; c < lastDataColumn; ++c) {
            trace(QStringLiteral("Filllinkedtable D2"));
            columns->Add();
          }
        }
      }

      if (expandRows) {
        const std::int64_t count = rows->Count();
        if (count > neededRows) {
          for (std::int64_t r = count; r > neededRows; --r) {
            trace(QStringLiteral("Filllinkedtable D3"));
            if (r > 1) rows->Item(static_cast<std::int32_t>(r))->Delete();
          }
        } else {
          for (std::int64_t r = count; r < neededRows; ++r) {
            trace(QStringLiteral("Filllinkedtable D4"));
            rows->Add();
          }
        }
      }

      if (copyFieldNames) {
        const std::int64_t lastColumn = columns->Count();
        for (std::int64_t c = firstColumn; c <= lastColumn; ++c) {
          const std::int64_t d = c - firstColumn + 1;
          if (d > columnCount) continue;
          trace(QStringLiteral("Filllinkedtable D5"));
          cellText(*table, 1, c)->SetText(names[static_cast<std::size_t>(d)]);
        }
      }

      trace(QStringLiteral("Filllinkedtable 1 "));
      const std::int64_t lastRow = rows->Count();
      const std::int64_t lastColumn = columns->Count();
      std::int64_t lastRowWithData = 0;
      std::int64_t firstRowWithoutData = 0;
      bool eof = false;
      QString value;
      for (std::int64_t r = firstRow; r <= lastRow; ++r) {
        traceWith([&] { return QStringLiteral("Filllinkedtable dbr %1").arg(r - firstRow + 1); });
        for (std::int64_t c = firstColumn; c <= lastColumn; ++c) {
          const std::int64_t d = c - firstColumn + 1;
          if (d > columnCount) {
            trace(QStringLiteral("Filllinkedtable D8"));
            cellText(*table, r, c)->SetText(QString());
            continue;
          }
          if (!connection.ConnectionReady()) continue;
          value = connection.GetValueDatabase(static_cast<double>(row) + static_cast<double>(r - firstRow),
                                              names[static_cast<std::size_t>(d)], gDisplayType,
                                              false, &eof);
          if (!eof) lastRowWithData = r;
          if (d < columnFormats.size() && !columnFormats.at(static_cast<qsizetype>(d)).isEmpty())
            value = FormatColumnValue(value, columnFormats.at(static_cast<qsizetype>(d)));

          const std::shared_ptr<office::TextRange> text = cellText(*table, r, c);
          const std::shared_ptr<office::ActionSetting> click =
              text->ActionSettings()->Item(office::ppMouseClick);
          if (IsHyperlinkValue(value)) {
            const QString display = GetHyperlinkText(value);
            const QString address = GetHyperlinkAddress(value);
            const std::shared_ptr<office::Hyperlink> link = click->Hyperlink();
            if (link->Address() != address || link->TextToDisplay() != display) result = true;
            traceWith([&] {
              return QStringLiteral("Filllinkedtable set value B %1 %2 %3").arg(r).arg(c).arg(display);
            });
            click->SetAction(office::ppActionHyperlink);
            text->SetText(display);
            link->SetAddress(address);
            link->SetTextToDisplay(display);
          } else {
            // A link left from an earlier hyperlink value would open a stale address.
            if (click->Action() == office::ppActionHyperlink) {
              click->SetAction(office::ppActionNone);
              result = true;
            }
            if (text->Text() != value) {
              traceWith([&] {
                return QStringLiteral("Filllinkedtable set value A %1 %2 %3").arg(r).arg(c).arg(value);
              });
              text->SetText(value);
              result = true;
            }
          }
          if (r == firstRow) noData = eof;
          if (eof && firstRowWithoutData == 0) firstRowWithoutData = r;
        }
      }
      trace(QStringLiteral("Filllinkedtable dbr done"));

      if (GetSettingValue(QStringLiteral("RemoveEmptyTableRows"), QString()) == QLatin1String("1") &&
          scrollStep > 0 && eof && lastRowWithData > 0) {
        for (std::int64_t r = rows->Count(); r > lastRowWithData; --r) {
          if (r <= 1) break;
          trace(QStringLiteral("Filllinkedtable D10"));
          rows->Item(static_cast<std::int32_t>(r))->Delete();
        }
      }

      trace(QStringLiteral("Filllinkedtable 2 "));
      if (firstRowWithoutData > 0) {
        // Columns before the start column hold the user's own labels: only the data area is
        // cleared.
        const std::int64_t clearToRow = rows->Count();
        const std::int64_t clearToColumn = columns->Count();
        for (std::int64_t r = firstRowWithoutData; r <= clearToRow; ++r)
          for (std::int64_t c = firstColumn; c <= clearToColumn; ++c) {
            traceWith([&] {
              return QStringLiteral("Filllinkedtable set value C %1 %2 %3").arg(r).arg(c).arg(value);
            });
            cellText(*table, r, c)->SetText(QString());
          }
      }

      trace(QStringLiteral("Filllinkedtable 3 "));
      if (scrollStep > 0 || expandRows)
        shape->SetVisible(noData && gSlideShowRunning ? office::msoFalse : office::msoTrue);
    }

    if (NudgeAfterUpdate(QStringLiteral("TouchTableAfterUpdate"), GetPowerPointMajorVersion(gPowerPoint)))
      NudgeShape(shape);
    trace(QStringLiteral("Filllinkedtable done"));
    return result;
  } catch (...) {
    RaiseCaughtError();
  }
}

}  // namespace korrin::modGlobalFunctions
