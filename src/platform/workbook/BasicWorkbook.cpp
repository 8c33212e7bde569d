// The provider's view of a workbook's tables, common to .xlsx and .xls.
#include "platform/workbook/BasicWorkbook.h"

#include "platform/workbook/TableBuilder.h"
#include "platform/workbook/WorkbookError.h"

#include <algorithm>

namespace korrin::workbook {
namespace {

// 'My Sheet$' -> My Sheet$ with doubled apostrophes made single; anything else unchanged.
QString unquote(const QString& s) {
  // The length test stops a single apostrophe from counting as both the opening and the closing
  // quote.
  if (s.size() >= 2 && s.startsWith(QLatin1Char('\'')) && s.endsWith(QLatin1Char('\''))) {
    QString inner = s.mid(1, s.size() - 2);
    inner.replace(QStringLiteral("''"), QStringLiteral("'"));
    return inner;
  }
  // 'My Sheet'$
  if (s.size() >= 3 && s.startsWith(QLatin1Char('\'')) && s.endsWith(QStringLiteral("'$"))) {
    // 'My Sheet'$ has 11 characters, so 8 are taken from position 1, leaving out the quotes and
    // the dollar. The dollar is put back below, so both quoted forms give My Sheet$.
    QString inner = s.mid(1, s.size() - 3);
    inner.replace(QStringLiteral("''"), QStringLiteral("'"));
    return inner + QLatin1Char('$');
  }
  return s;
}

QString withoutApostrophes(QString s) { return s.remove(QLatin1Char('\'')); }

}  // namespace

// Sheet1 becomes Sheet1$, while My Sheet becomes 'My Sheet$' and O'Neil becomes 'O''Neil$'. A
// leading digit also forces quotes, so 2024 becomes '2024$'. unquote undoes the quoting and the
// doubling, so a listed name can be passed back to read.
QString providerSheetName(const QString& sheet) {
  bool plain = !sheet.isEmpty() && !sheet.front().isDigit();
  for (const QChar c : sheet) {
    if (!(c.isLetterOrNumber() || c == QLatin1Char('_'))) plain = false;
  }
  if (plain) return sheet + QLatin1Char('$');
  QString doubled = sheet;
  doubled.replace(QStringLiteral("'"), QStringLiteral("''"));
  return QLatin1Char('\'') + doubled + QStringLiteral("$'");
}

QStringList BasicWorkbook::sheetNames() const {
  QStringList out;
  for (const SheetInfo& s : sheets_) out.append(providerSheetName(s.name));
  for (const NameInfo& n : names_) out.append(n.name);
  // The stable sort keeps entries that differ only in case in their original order, with sheets
  // ahead of defined names.
  std::stable_sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
  });
  return out;
}

// Three passes, from strict to loose: the exact spelling wins, then the first match that ignores
// case, then a match without apostrophes. The result is an index into sheets_.
std::optional<int> BasicWorkbook::findSheet(const QString& name) const {
  for (std::size_t i = 0; i < sheets_.size(); ++i) {
    if (sheets_[i].name == name) return static_cast<int>(i);
  }
  for (std::size_t i = 0; i < sheets_.size(); ++i) {
    if (QString::compare(sheets_[i].name, name, Qt::CaseInsensitive) == 0) {
      return static_cast<int>(i);
    }
  }
  // A stored name that lost its apostrophes ("ONeil" for O'Neil) still finds its sheet
  // when exactly one sheet matches that way.
  std::optional<int> found;
  const QString bare = withoutApostrophes(name);
  for (std::size_t i = 0; i < sheets_.size(); ++i) {
    if (QString::compare(withoutApostrophes(sheets_[i].name), bare, Qt::CaseInsensitive) == 0) {
      // A second match makes the name ambiguous, and finding no sheet is better than reading the
      // wrong one.
      if (found) return std::nullopt;
      found = static_cast<int>(i);
    }
  }
  return found;
}

// The pointer refers to an element of names_, so it is valid only while that list is unchanged.
const BasicWorkbook::NameInfo* BasicWorkbook::findName(const QString& name) const {
  for (const NameInfo& n : names_) {
    if (QString::compare(n.name, name, Qt::CaseInsensitive) == 0) return &n;
  }
  return nullptr;
}

Table BasicWorkbook::read(const QString& sheetOrName, const QString& range,
                          bool headerRow) const {
  const QString ref = unquote(sheetOrName.trimmed());
  std::optional<int> sheet;
  std::optional<CellRange> cellRange;
  QString rangeText = range.trimmed();

  // A trailing dollar marks a sheet, so defined names are not consulted. Without it a defined name
  // is tried first and hides a sheet of the same name.
  if (ref.endsWith(QLatin1Char('$'))) {
    sheet = findSheet(ref.left(ref.size() - 1));
  } else if (const NameInfo* name = findName(ref)) {
    if (!rangeText.isEmpty()) {
      throwFileError(fileName_, QStringLiteral("the defined name %1 cannot take a range (%2).")
                                    .arg(ref, rangeText));
    }
    sheet = name->sheet;
    cellRange = name->range;
  } else {
    sheet = findSheet(ref);
  }
  // "Sheet1$A1:C5" or "'My Sheet$A1:C5'": the range written into the table reference.
  if (!sheet && rangeText.isEmpty()) {
    // For Sheet1$A1:C5 the last dollar is at 6, so the sheet is the 6 characters before it and the
    // range is A1:C5. This runs only after the whole reference failed as a name, so a sheet with a
    // dollar inside its name is still found first.
    const qsizetype dollar = ref.lastIndexOf(QLatin1Char('$'));
    if (dollar > 0 && parseRange(QStringView(ref).mid(dollar + 1))) {
      sheet = findSheet(ref.left(dollar));
      if (sheet) rangeText = ref.mid(dollar + 1);
    }
  }
  if (!sheet) {
    // The optional is dereferenced below, so this call must not return.
    throwFileError(fileName_,
                   QStringLiteral("there is no sheet or defined name %1.").arg(sheetOrName));
  }
  // A defined name brings its own range and reaches this point with no range text. If neither
  // source gives a range, cellRange stays empty and buildTable is called without one.
  if (!rangeText.isEmpty()) {
    cellRange = parseRange(rangeText);
    if (!cellRange) {
      throwFileError(fileName_, QStringLiteral("the range %1 is not a valid cell range.")
                                    .arg(rangeText));
    }
  }
  const SheetInfo& info = sheets_[static_cast<std::size_t>(*sheet)];
  SheetCells cells = loadCells(info);
  // Sorted here, before buildTable, so loadCells may deliver cells in whatever order the file
  // stores them.
  sortCells(cells);
  return buildTable(cells, cellRange, headerRow, limits_, fileName_, sheetOrName);
}

}  // namespace korrin::workbook
