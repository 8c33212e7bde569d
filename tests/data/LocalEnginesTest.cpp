// The engine suite on SQLite files: directly (Provider=SQLite) and through ODBC with the
// SQLite3 driver, plus what is particular to them.
#include "data/DataTestSupport.h"
#include "data/EngineSuite.h"
#include "support/TestEnvironment.h"

#include "platform/data/Connection.h"
#include "platform/data/DataErrors.h"

#include <QAtomicInt>
#include <QFile>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <stdexcept>

namespace korrin::test {

using namespace korrin::data;

namespace {

QAtomicInt setupCounter;

// Runs set-up statements on a SQLite file through Qt's driver directly.
void execSqlite(const QString& file, const QStringList& statements) {
  // The name must be unique because Qt keeps its connections in one registry for the whole
  // process, and adding a name already in use replaces the older connection. fetchAndAddOrdered
  // answers the value before the increment, so the names run korrin.test.sqlite.0, then .1, and so
  // on.
  const QString name = QStringLiteral("korrin.test.sqlite.%1").arg(setupCounter.fetchAndAddOrdered(1));
  QString failure;
  {
    // The inner scope ends the lives of db and q before removeDatabase runs. Qt warns that a
    // connection is still in use if a handle to it remains at that point. The failure text lives
    // outside the scope, so an error is thrown only after the connection is closed and removed.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(file);
    if (!db.open()) failure = db.lastError().text();
    QSqlQuery q(db);
    for (const QString& s : statements) {
      // The check comes before exec, so a failed open skips every statement, and the first
      // statement that fails stops those after it.
      if (!failure.isEmpty()) break;
      if (!q.exec(s)) failure = s + QStringLiteral(": ") + q.lastError().text();
    }
    // Replacing the query with an empty one lets go of its last statement before the database is
    // closed.
    q = QSqlQuery();
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
  if (!failure.isEmpty()) throw std::runtime_error(failure.toStdString());
}

// freshDatabase stores the path in file_, and exec then works on that same file, so freshDatabase
// has to come first. Set-up goes through Qt's SQLite driver even when the test itself reads
// through ODBC; the subclasses differ only in the connection strings they build.
class SqliteFileBackend : public Backend {
 public:
  QString freshDatabase(const QString& hint) override {
    file_ = freshDir(hint) + QStringLiteral("/data.db");
    // Storing user_version writes a real database header. The file has to exist before the
    // connection string is handed out, because the provider under test refuses a missing file
    // instead of creating it.
    execSqlite(file_, {QStringLiteral("PRAGMA user_version = 1")});  // creates the file
    return connectionString(file_);
  }
  void exec(const QStringList& statements) override { execSqlite(file_, statements); }
  QString doubleType() const override { return QStringLiteral("DOUBLE"); }

 protected:
  virtual QString connectionString(const QString& file) const = 0;
  QString file_;
};

class SqliteBackend : public SqliteFileBackend {
 public:
  // The fresh folder holds no missing.db, so the open fails. Quotes in the password are doubled,
  // so a"b is written as "a""b". Both values go into one arg call, which keeps a %1 inside the
  // password from being taken for a place marker.
  QString failingConnectionString(const QString& password) override {
    return QStringLiteral("Provider=SQLite;Data Source=%1/missing.db;Password=\"%2\"")
        .arg(freshDir(QStringLiteral("nothing")), QString(password).replace(u'"', QStringLiteral("\"\"")));
  }

 protected:
  QString connectionString(const QString& file) const override {
    return QStringLiteral("Provider=SQLite;Data Source=%1").arg(file);
  }
};

class OdbcSqliteBackend : public SqliteFileBackend {
 public:
  // In ODBC strings a value in braces ends at the first single closing brace, so each one in the
  // password is doubled: a}b becomes {a}}b}.
  QString failingConnectionString(const QString& password) override {
    // A folder cannot be opened as a database file.
    return QStringLiteral("Driver=SQLite3;Database=%1;PWD={%2};")
        .arg(freshDir(QStringLiteral("folder")), QString(password).replace(u'}', QStringLiteral("}}")));
  }

 protected:
  QString connectionString(const QString& file) const override {
    return QStringLiteral("Driver=SQLite3;Database=%1;").arg(file);
  }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Local, EngineSuite,
    ::testing::Values(BackendParam{"SQLite", [] { return std::make_shared<SqliteBackend>(); }},
                      BackendParam{"OdbcSQLite3", [] { return std::make_shared<OdbcSqliteBackend>(); }}),
    backendName);

TEST(SqliteEngine, MissingOrForeignFilesFailNamingTheFile) {
  const QString dir = freshDir(QStringLiteral("sqlite-files"));
  const QString missing = dir + QStringLiteral("/nope.db");
  Connection c(QStringLiteral("Provider=SQLite;Data Source=") + missing);
  const AppError e = errorOf([&] { c.Open(); });
  EXPECT_EQ(e.number(), kErrProviderOpen);
  EXPECT_TRUE(e.description().contains(missing)) << e.description().toStdString();
  EXPECT_FALSE(QFile::exists(missing)) << "opening never creates a database";

  const QString text = dir + QStringLiteral("/notes.db");
  QFile f(text);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // SQLite reads the header only when the file is first used, so Open has to look into the file to
  // notice that this is no database. The content matters too: SQLite would accept a file of zero
  // length as an empty database.
  f.write(QByteArray(4096, 'z'));
  f.close();
  Connection foreign(QStringLiteral("Provider=SQLite;Data Source=") + text);
  const AppError notDb = errorOf([&] { foreign.Open(); });
  EXPECT_EQ(notDb.number(), kErrProviderOpen);
  EXPECT_TRUE(notDb.description().contains(text)) << notDb.description().toStdString();
  EXPECT_EQ(foreign.State(), adStateClosed);

  // With no Data Source at all, Open must fail with the same error number as for a file that
  // cannot be used.
  Connection none(QStringLiteral("Provider=SQLite;"));
  EXPECT_EQ(errorOf([&] { none.Open(); }).number(), kErrProviderOpen);
}

TEST(SqliteEngine, DatesAndLargeIntegersKeepTheirValues) {
  const QString file = freshDir(QStringLiteral("sqlite-types")) + QStringLiteral("/t.db");
  // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold; a trip through
  // double would give 9007199254740992.
  execSqlite(file, {QStringLiteral("CREATE TABLE t (big INTEGER, d TEXT, b BOOLEAN)"),
                    QStringLiteral("INSERT INTO t VALUES (9007199254740993, '2024-02-29 13:45:00', 1)")});
  auto c = openConnection(QStringLiteral("Provider=SQLite;Data Source=") + file);
  Recordset rs;
  rs.Open(QStringLiteral("SELECT big, d, b FROM t"), c);
  EXPECT_EQ(rs.Fields().Item(0).Value().toLongLong(), 9007199254740993LL) << "no detour through double";
  EXPECT_EQ(rs.Fields().Item(1).Value().toString(), QStringLiteral("2024-02-29 13:45:00"));
  // SQLite has no boolean storage and keeps the value as the integer 1, so adBoolean can only come
  // from the declared column type.
  EXPECT_EQ(rs.Fields().Item(2).Type(), adBoolean);
}

// SQLite's own tables are system tables, so that a list of tables and views offers only the user's.
TEST(SqliteEngine, ItsOwnTablesAreSystemTables) {
  const QString file = freshDir(QStringLiteral("sqlite-own")) + QStringLiteral("/t.db");
  // AUTOINCREMENT makes SQLite create sqlite_sequence, and ANALYZE creates sqlite_stat1. The table
  // sqlitely is there to catch a loose prefix test: in LIKE 'sqlite_%' the underscore matches any
  // character, so it would match this name as well.
  execSqlite(file, {QStringLiteral("CREATE TABLE items (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT)"),
                    QStringLiteral("CREATE TABLE sqlitely (id INTEGER)"),
                    QStringLiteral("CREATE INDEX items_name ON items (name)"),
                    QStringLiteral("INSERT INTO items (name) VALUES ('a')"), QStringLiteral("ANALYZE"),
                    QStringLiteral("CREATE VIEW item_names AS SELECT name FROM items")});
  for (const QString& cs : {QStringLiteral("Provider=SQLite;Data Source=") + file,
                            QStringLiteral("Driver=SQLite3;Database=") + file + u';'}) {
    SCOPED_TRACE(cs.toStdString());
    auto c = openConnection(cs);
    Recordset schema = c->OpenSchema(adSchemaTables);
    QMap<QString, QString> types;
    QStringList order;
    for (; !schema.Eof(); schema.MoveNext()) {
      const QString name = schema.Fields().Item(QStringLiteral("TABLE_NAME")).Value().toString();
      types[name] = schema.Fields().Item(QStringLiteral("TABLE_TYPE")).Value().toString();
      // The map sorts by name and loses the order of the rows, so the types are also collected in
      // the order the schema lists them.
      order << types[name];
    }
    EXPECT_EQ(types.value(QStringLiteral("sqlite_sequence")), QStringLiteral("SYSTEM TABLE"));
    EXPECT_EQ(types.value(QStringLiteral("sqlite_stat1")), QStringLiteral("SYSTEM TABLE"));
    EXPECT_EQ(types.value(QStringLiteral("items")), QStringLiteral("TABLE"));
    EXPECT_EQ(types.value(QStringLiteral("sqlitely")), QStringLiteral("TABLE")) << "only the reserved prefix";
    EXPECT_EQ(types.value(QStringLiteral("item_names")), QStringLiteral("VIEW"));
    QStringList userTables;
    for (auto it = types.cbegin(); it != types.cend(); ++it)
      if (it.value() == QLatin1String("TABLE")) userTables << it.key();
    EXPECT_EQ(userTables, (QStringList{QStringLiteral("items"), QStringLiteral("sqlitely")}));
    // The last system table must come directly before the first user table, as in SYSTEM TABLE,
    // SYSTEM TABLE, TABLE, TABLE, VIEW, where 1 equals 2 - 1. The list compares whole entries, so
    // "SYSTEM TABLE" is not found as "TABLE".
    EXPECT_EQ(order.lastIndexOf(QStringLiteral("SYSTEM TABLE")), order.indexOf(QStringLiteral("TABLE")) - 1)
        << order.join(u',').toStdString();
  }
}

TEST(OdbcEngine, DriversThatAreNotInstalledAreNamed) {
  Connection c(QStringLiteral("Driver={No Such Driver 9};Database=x;"));
  const AppError e = errorOf([&] { c.Open(); });
  EXPECT_EQ(e.number(), kErrProviderOpen);
  EXPECT_TRUE(e.description().contains(QStringLiteral("No Such Driver 9"))) << e.description().toStdString();
  EXPECT_TRUE(e.description().contains(QStringLiteral("SQLite3"))) << "lists what is installed";

  // An unknown data source must be named in the message, while the password from the same
  // connection string must stay out of it.
  Connection dsn(QStringLiteral("DSN=korrin-no-such-dsn;UID=u;PWD=Hidden123"));
  const AppError noDsn = errorOf([&] { dsn.Open(); });
  EXPECT_EQ(noDsn.number(), kErrProviderOpen);
  EXPECT_TRUE(noDsn.description().contains(QStringLiteral("korrin-no-such-dsn"))) << noDsn.description().toStdString();
  EXPECT_FALSE(noDsn.description().contains(QStringLiteral("Hidden123"))) << noDsn.description().toStdString();
}

}  // namespace korrin::test
