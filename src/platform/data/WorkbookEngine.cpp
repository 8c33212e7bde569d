// The workbook engine: sheets as tables, direct reads and SQL over sheets.
#include "platform/data/WorkbookEngine.h"

#include "platform/AppError.h"
#include "platform/data/DataConstants.h"
#include "platform/data/DataErrors.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/SheetSql.h"
#include "platform/workbook/Workbook.h"

#include <QRegularExpression>

namespace korrin::data {

namespace {

// A table name without its apostrophes ("'My Sheet$'A1:B2" gives "My Sheet$A1:B2").
QString unquoted(QString name) {
  name = name.trimmed();
  if (name.size() >= 2 && name.startsWith(u'\'')) {
    const qsizetype close = name.lastIndexOf(u'\'');
    if (close > 0) name = name.mid(1, close - 1) + name.mid(close + 1);
    name.replace(QStringLiteral("''"), QStringLiteral("'"));
  }
  return name;
}

}  // namespace

ResultData tableToResult(const workbook::Table& table, const ResultLimits& limits) {
  ResultData data;
  const int width = static_cast<int>(table.columnNames.size());
  std::vector<qsizetype> longest(static_cast<std::size_t>(width), 0);
  for (int c = 0; c < width; ++c) data.fields.push_back(FieldInfo{table.columnNames[c], 0, 0, 0});
  ResultBuilder rows(data, limits);
  for (const std::vector<workbook::Cell>& row : table.rows) {
    for (int c = 0; c < width; ++c) {
      const std::size_t ci = static_cast<std::size_t>(c);
      const workbook::Cell* cell = ci < row.size() ? &row[ci] : nullptr;
      const workbook::CellType colType = table.columnTypes[ci];
      if (!cell || cell->type == workbook::CellType::Empty ||
          (cell->type == workbook::CellType::Error && colType != workbook::CellType::Text)) {
        rows.add(QVariant());
        continue;
      }
      if (colType == workbook::CellType::Text) {
        const QString text = cell->value.toString();
        longest[ci] = std::max(longest[ci], text.size());
        rows.add(text);
      } else {
        rows.add(cell->value);
      }
    }
  }
  for (int c = 0; c < width; ++c) {
    const std::size_t ci = static_cast<std::size_t>(c);
    int type = adVarWChar;
    switch (table.columnTypes[ci]) {
      case workbook::CellType::Number: type = adDouble; break;
      case workbook::CellType::Boolean: type = adBoolean; break;
      case workbook::CellType::DateTime: type = adDate; break;
      default: type = longest[ci] > 255 ? adLongVarWChar : adVarWChar;
    }
    data.fields[ci] = makeField(data.fields[ci].name, type, type == adVarWChar ? 255 : 0, true);
  }
  return data;
}

WorkbookEngine::WorkbookEngine(QString path, bool headerRow) : path_(std::move(path)), headerRow_(headerRow) {}

WorkbookEngine::~WorkbookEngine() = default;

void WorkbookEngine::open(const EngineOptions& options) {
  options_ = options;
  // Taken first: a change while the file is read is seen at the next refresh.
  stamp_ = sys::fileSystemStamp(path_);
  book_ = workbook::Workbook::open(path_);
}

void WorkbookEngine::close() { book_.reset(); }

void WorkbookEngine::refresh() {
  if (!book_) raise(kErrInvalidConnection, name());
  // By the name's own bytes, which need not be UTF-8.
  const sys::FileStamp now = sys::fileSystemStamp(path_);
  if (now.exists() && !(now == stamp_)) {
    book_ = workbook::Workbook::open(path_);
    stamp_ = now;
  }
}

std::vector<TableEntry> WorkbookEngine::tables() {
  refresh();
  std::vector<TableEntry> out;
  for (const QString& name : book_->sheetNames()) out.push_back({name, QStringLiteral("TABLE")});
  return out;
}

ResultData WorkbookEngine::readTable(const QString& name, const ResultLimits& limits) const {
  return tableToResult(book_->read(name, QString(), headerRow_), limits);
}

ResultData WorkbookEngine::execute(const QString& source, bool tableDirect, const ResultLimits& limits) {
  refresh();
  QString name = source.trimmed();
  if (tableDirect) {
    if (name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2);
    return readTable(name, limits);
  }
  // The form every workbook connection uses reads the sheet directly, types intact.
  static const QRegularExpression selectAll(QStringLiteral(R"(^\s*SELECT\s+\*\s+FROM\s+\[([^\]]+)\]\s*;?\s*$)"),
                                            QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = selectAll.match(source);
  if (m.hasMatch()) return readTable(m.captured(1), limits);

  // Listed names without apostrophes and the sheets' "$": "sheet1", "my sheet", "myrange".
  QStringList known;
  for (const QString& listed : book_->sheetNames()) {
    QString base = unquoted(listed).toLower();
    if (base.endsWith(u'$')) base.chop(1);
    known << base;
  }
  const auto loader = [&](const QString& candidate) -> std::optional<workbook::Table> {
    // Only this workbook's sheets and ranges are read; anything else in brackets is a column
    // or an alias and stays SQLite's business.
    const QString c = unquoted(candidate).toLower();
    for (const QString& k : known) {
      if (c == k || c.startsWith(k + u'$')) return book_->read(candidate, QString(), headerRow_);
    }
    return std::nullopt;
  };
  return runSheetSql(source, loader, options_.commandTimeout, limits);
}

}  // namespace korrin::data
