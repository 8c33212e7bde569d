// Runs SQL over workbook tables in a private in-memory SQLite database.
#include "platform/data/SheetSql.h"

#include "platform/AppError.h"
#include "platform/data/DataConstants.h"
#include "platform/data/DataErrors.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/SqliteDeadline.h"
#include "platform/workbook/Workbook.h"

#include <QDateTime>
#include <QSet>

#include <sqlite3.h>

#include <limits>

namespace korrin::data {

namespace {

const QString kSource = QStringLiteral("Workbook");

// Column declarations that carry the cell types through SQLite and back.
const char* declFor(workbook::CellType type) {
  // runSheetSql compares these exact words with the declared type of each result column, so a
  // change here needs the same change there.
  switch (type) {
    case workbook::CellType::Number: return "DOUBLE";
    case workbook::CellType::Boolean: return "BOOLEAN";
    case workbook::CellType::DateTime: return "DATETIME";
    default: return "TEXT";
  }
}

// Doubling inner quotes keeps a name such as a"b one identifier instead of ending it early.
QString quoteIdentifier(const QString& name) {
  QString q = name;
  q.replace(u'"', QStringLiteral("\"\""));
  return u'"' + q + u'"';
}

// Year first and zero-padded, so that SQLite's plain text comparison also sorts the dates by time.
QString dateText(const QDateTime& dt) {
  return dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                      : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Text that fits none of the formats comes back unchanged as a string, so a DATETIME column may
// still deliver text.
QVariant dateFromText(const QString& text) {
  for (const char* format : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
    const QDateTime dt = QDateTime::fromString(text, QLatin1String(format));
    if (dt.isValid()) return dt;
  }
  return text;
}

class Database {
 public:
  Database() {
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      const QString why = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
      // SQLite usually hands out a handle even when opening fails. It is closed here, after its
      // message was read, because the destructor does not run for an object whose constructor
      // throws.
      sqlite3_close(db_);
      db_ = nullptr;
      raise(kErrCommand, kSource, QStringLiteral("Cannot create the database for SQL over the workbook: ") + why);
    }
  }
  ~Database() { sqlite3_close(db_); }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  sqlite3* get() const { return db_; }
  // Reads the message of the latest call on this connection, so it must be called before any other
  // SQLite call replaces it.
  [[noreturn]] void fail(const QString& context = QString()) const {
    const QString why = QString::fromUtf8(sqlite3_errmsg(db_));
    raise(kErrCommand, kSource, context.isEmpty() ? why : context + u' ' + why);
  }
  void exec(const QString& sql) const {
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) fail();
  }

 private:
  sqlite3* db_ = nullptr;
};

class Statement {
 public:
  // Compiles only the first statement in sql and hands the rest back through tail. Blank text or a
  // lone comment is no error but leaves get() null, which runSheetSql checks.
  Statement(const Database& db, const QString& sql, QString* tail = nullptr) {
    const QByteArray utf8 = sql.toUtf8();
    const char* rest = nullptr;
    if (sqlite3_prepare_v2(db.get(), utf8.constData(), static_cast<int>(utf8.size()), &stmt_, &rest) != SQLITE_OK)
      db.fail();
    if (tail) *tail = rest ? QString::fromUtf8(rest) : QString();
  }
  // Has to happen before the Database closes, as sqlite3_close refuses while statements are open.
  // Declaring each Statement after its Database ensures that order.
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

void loadTable(const Database& db, const QString& name, const workbook::Table& table) {
  const int width = static_cast<int>(table.columnNames.size());
  // SQLite cannot create a table without columns, so such a sheet is left out.
  if (width == 0) return;
  QStringList columns;
  QSet<QString> seen;
  for (int c = 0; c < width; ++c) {
    // SQLite compares column names without regard to case; keep them apart.
    QString col = table.columnNames[c];
    // Columns Name, name and NAME become Name, name_2 and NAME_3: the suffix rises until the
    // lower-cased result is unused.
    for (int k = 2; seen.contains(col.toLower()); ++k) col = table.columnNames[c] + QStringLiteral("_%1").arg(k);
    seen.insert(col.toLower());
    columns << quoteIdentifier(col) + u' ' + QLatin1String(declFor(table.columnTypes[static_cast<std::size_t>(c)]));
  }
  db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdentifier(name), columns.join(QStringLiteral(", "))));
  QStringList marks;
  for (int c = 0; c < width; ++c) marks << QStringLiteral("?");
  // One transaction around all inserts spares SQLite a commit per row.
  db.exec(QStringLiteral("BEGIN"));
  Statement insert(db, QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(quoteIdentifier(name), marks.join(u',')));
  sqlite3_stmt* st = insert.get();
  for (const std::vector<workbook::Cell>& row : table.rows) {
    for (int c = 0; c < width; ++c) {
      // A row may be shorter than the header; its missing cells become nulls, and cells beyond the
      // width are ignored.
      const workbook::Cell* cell = c < static_cast<int>(row.size()) ? &row[static_cast<std::size_t>(c)] : nullptr;
      const workbook::CellType colType = table.columnTypes[static_cast<std::size_t>(c)];
      // An error cell keeps its text only in a text column; elsewhere it turns into null, so that
      // no error text mixes with numbers or dates.
      if (!cell || cell->type == workbook::CellType::Empty ||
          (cell->type == workbook::CellType::Error && colType != workbook::CellType::Text)) {
        // Nulls are bound explicitly because sqlite3_reset keeps old bindings; without this the
        // previous row's value would be inserted again.
        sqlite3_bind_null(st, c + 1);
        continue;
      }
      // Binding follows the cell's own type, not the column's. SQLite then applies the column's
      // affinity, so a number in a TEXT column is stored as text.
      switch (cell->type) {
        case workbook::CellType::Number: sqlite3_bind_double(st, c + 1, cell->value.toDouble()); break;
        case workbook::CellType::Boolean: sqlite3_bind_int(st, c + 1, cell->value.toBool() ? 1 : 0); break;
        case workbook::CellType::DateTime: {
          const QByteArray text = dateText(cell->value.toDateTime()).toUtf8();
          // SQLITE_TRANSIENT makes SQLite copy the bytes, since the local buffer is gone before
          // the row is stepped.
          sqlite3_bind_text(st, c + 1, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
          break;
        }
        default: {
          const QByteArray text = cell->value.toString().toUtf8();
          sqlite3_bind_text(st, c + 1, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
      }
    }
    if (sqlite3_step(st) != SQLITE_DONE) db.fail();
    // A statement must be reset before it can take new bindings for the next row.
    sqlite3_reset(st);
  }
  db.exec(QStringLiteral("COMMIT"));
}

// What the values of one result column turned out to be. Nulls leave no trace, and long32 starts
// true until an integer falls outside the range of int.
struct ColumnSeen {
  bool text = false, real = false, integer = false, blob = false, wide = false, long32 = true;
  qsizetype longestText = 0;
};

}  // namespace

// Scans the text once, without parsing SQL, remembering only the previous word. SELECT [a] FROM
// Sheet1 x JOIN "B" gives a, Sheet1 and B; the alias x is passed over because the word before it
// is SHEET1.
QStringList sheetSqlNames(const QString& s) {
  QStringList out;
  QSet<QString> seen;
  const auto add = [&](const QString& name) {
    if (name.isEmpty() || seen.contains(name.toLower())) return;
    seen.insert(name.toLower());
    out << name;
  };
  const qsizetype n = s.size();
  QString previous;  // the last word, upper-cased; reset by punctuation
  qsizetype i = 0;
  while (i < n) {
    const QChar c = s[i];
    if (c == u'\'') {
      for (++i; i < n; ++i) {
        if (s[i] == u'\'') {
          // A doubled quote is an escaped one, so 'it''s' stays a single string.
          if (i + 1 < n && s[i + 1] == u'\'') { ++i; continue; }
          break;
        }
      }
      ++i;
      previous.clear();
      continue;
    }
    if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
      while (i < n && s[i] != u'\n') ++i;
      // Comments leave previous alone, so a name is still found when one stands between it and
      // FROM.
      continue;
    }
    if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
      const qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
      i = end < 0 ? n : end + 2;
      continue;
    }
    if (c == u'[') {
      const qsizetype end = s.indexOf(u']', i + 1);
      // An unclosed bracket ends the scan; the names found before it are still returned.
      if (end < 0) break;
      add(s.mid(i + 1, end - i - 1));
      i = end + 1;
      previous.clear();
      continue;
    }
    if (c == u'"' || c == u'`') {
      QString name;
      for (++i; i < n; ++i) {
        if (s[i] == c) {
          if (i + 1 < n && s[i + 1] == c) { name += c; ++i; continue; }
          break;
        }
        name += s[i];
      }
      ++i;
      // Elsewhere a quoted name may be a column or an alias, so it counts only directly after FROM
      // or JOIN.
      if (previous == QLatin1String("FROM") || previous == QLatin1String("JOIN")) add(name);
      previous.clear();
      continue;
    }
    if (c.isLetter() || c == u'_') {
      const qsizetype start = i;
      while (i < n && (s[i].isLetterOrNumber() || s[i] == u'_' || s[i] == u'$')) ++i;
      const QString word = s.mid(start, i - start);
      if (previous == QLatin1String("FROM") || previous == QLatin1String("JOIN")) add(word);
      // Updated after the test above, which needs the word before this one.
      previous = word.toUpper();
      continue;
    }
    // Spaces keep the word, other characters clear it: in FROM (SELECT the parenthesis prevents
    // SELECT from being taken as a table.
    if (!c.isSpace()) previous.clear();
    ++i;
  }
  return out;
}

ResultData runSheetSql(const QString& statement,
                       const std::function<std::optional<workbook::Table>(const QString&)>& loader,
                       int timeoutSeconds, const ResultLimits& limits) {
  Database db;
  // Tables must exist before the statement is compiled, because SQLite resolves their names at
  // that point. A name the loader does not know is skipped, and SQLite itself objects if it was
  // meant as a table.
  for (const QString& name : sheetSqlNames(statement)) {
    const std::optional<workbook::Table> table = loader(name);
    if (table) loadTable(db, name, *table);
  }

  QString tail;
  Statement stmt(db, statement, &tail);
  if (!stmt.get()) raise(kErrCommand, kSource, QStringLiteral("The SQL statement is empty."));
  // Closing semicolons and blanks are accepted, but SELECT 1; SELECT 2 is refused. Nothing has
  // been stepped yet, so the first statement has not run either.
  tail = tail.trimmed();
  while (tail.startsWith(u';')) tail = tail.mid(1).trimmed();
  if (!tail.isEmpty()) raise(kErrCommand, kSource, QStringLiteral("Characters found after end of SQL statement."));

  // Starts after the sheets are loaded, so the limit covers only the run of the statement.
  const SqliteDeadline deadline(db.get(), timeoutSeconds);

  sqlite3_stmt* st = stmt.get();
  const int width = sqlite3_column_count(st);
  ResultData data;
  std::vector<QString> decl(static_cast<std::size_t>(width));
  for (int c = 0; c < width; ++c) {
    // Null for expressions: only a result column taken straight from a table column has a declared
    // type.
    const char* d = sqlite3_column_decltype(st, c);
    decl[static_cast<std::size_t>(c)] = d ? QString::fromUtf8(d).toUpper() : QString();
    // The type stays 0 for now; it is settled after the last row, when the values have been seen.
    data.fields.push_back(FieldInfo{QString::fromUtf8(sqlite3_column_name(st, c)), 0, 0, 0});
  }
  std::vector<ColumnSeen> seen(static_cast<std::size_t>(width));
  ResultBuilder rows(data, limits);
  for (;;) {
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE) break;
    // An interruption without an expired deadline falls through to the general error with SQLite's
    // own message.
    if (rc == SQLITE_INTERRUPT && deadline.expired())
      raise(kErrCommand, kSource,
            QStringLiteral("The query over the workbook ran longer than %1 seconds and was stopped.").arg(timeoutSeconds));
    if (rc != SQLITE_ROW) db.fail();
    for (int c = 0; c < width; ++c) {
      ColumnSeen& s = seen[static_cast<std::size_t>(c)];
      const QString& d = decl[static_cast<std::size_t>(c)];
      QVariant v;
      switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: {
          const qlonglong x = sqlite3_column_int64(st, c);
          s.integer = true;
          // 3,000,000,000 exceeds the int maximum of 2,147,483,647, so one such value makes an
          // integer expression adBigInt.
          if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max()) s.long32 = false;
          // Booleans were stored as 1 and 0; the declared type turns them back.
          v = d == QLatin1String("BOOLEAN") ? QVariant(x != 0) : QVariant(x);
          break;
        }
        case SQLITE_FLOAT:
          s.real = true;
          v = sqlite3_column_double(st, c);
          break;
        case SQLITE_TEXT: {
          const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                                 sqlite3_column_bytes(st, c));
          s.text = true;
          s.longestText = std::max(s.longestText, text.size());
          // MAX over a date column has no declared type, so its result remains text.
          v = d == QLatin1String("DATETIME") ? dateFromText(text) : QVariant(text);
          break;
        }
        case SQLITE_BLOB:
          s.blob = true;
          v = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c));
          break;
        // A null leaves v empty, yet it is added below all the same: the cells are row-major, and
        // a gap would shift every later value.
        default: break;
      }
      rows.add(std::move(v));
    }
  }
  // Checked after stepping, so a statement without result columns has still run against the
  // private database.
  if (width == 0) {
    data.hasRows = false;
    return data;
  }
  for (int c = 0; c < width; ++c) {
    const ColumnSeen& s = seen[static_cast<std::size_t>(c)];
    const QString& d = decl[static_cast<std::size_t>(c)];
    // Remains in force for TEXT columns and for expressions that gave nothing but nulls.
    int type = adVarWChar;
    if (d == QLatin1String("DOUBLE")) type = adDouble;
    else if (d == QLatin1String("BOOLEAN")) type = adBoolean;
    else if (d == QLatin1String("DATETIME")) type = adDate;
    else if (d.isEmpty()) {
      // An expression: typed by what it produced.
      if (s.blob) type = adLongVarBinary;
      else if (s.text) type = adVarWChar;
      else if (s.real) type = adDouble;
      else if (s.integer) type = s.long32 ? adInteger : adBigInt;
    }
    // The longest value decides for the whole column: 255 characters stay adVarWChar, 256 make it
    // adLongVarWChar.
    if (type == adVarWChar && s.longestText > 255) type = adLongVarWChar;
    FieldInfo& f = data.fields[static_cast<std::size_t>(c)];
    f = makeField(f.name, type, type == adVarWChar ? 255 : 0, true);
  }
  return data;
}

}  // namespace korrin::data
