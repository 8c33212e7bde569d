// SQLite data files are only read: opened read-only, and a database that another program holds
// locked fails soon, saying so and naming it, with all the waits of a process in one budget.
#include "data/DataTestSupport.h"
#include "support/TestEnvironment.h"

#include "platform/data/Connection.h"
#include "platform/data/DataErrors.h"
#include "platform/data/SqlEngine.h"

#include <QAtomicInt>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <vector>

namespace korrin::test {

using namespace korrin::data;

namespace {

QAtomicInt writerCounter;

// Another program's connection to a SQLite file (its locks count as a second program's).
class OtherWriter {
 public:
  explicit OtherWriter(const QString& file)
      : name_(QStringLiteral("korrin.test.writer.%1").arg(writerCounter.fetchAndAddOrdered(1))) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    if (!db.open()) ADD_FAILURE() << db.lastError().text().toStdString();
  }
  ~OtherWriter() {
    {
      QSqlDatabase db = QSqlDatabase::database(name_, false);
      db.close();
    }
    QSqlDatabase::removeDatabase(name_);
  }
  void exec(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(name_, false));
    if (!q.exec(sql)) ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
  }

 private:
  QString name_;
};

// Short waits for the test; the process's limits and whole budget come back at the end.
class ShortLockWaits {
 public:
  ShortLockWaits(int perStatementMs, int totalMs) { setSqliteLockWaits({perStatementMs, totalMs}); }
  ~ShortLockWaits() { setSqliteLockWaits(saved_); }

 private:
  SqliteLockWaits saved_ = sqliteLockWaits();
};

// The clock the lock waits are measured by, moving a fixed step at each reading, so that every
// wait lasts that step whatever the machine does meanwhile.
class SteppingLockWaitClock {
 public:
  explicit SteppingLockWaitClock(qint64 stepMs) {
    setSqliteLockWaitClock([this, stepMs] { return now_ += stepMs; });
  }
  ~SteppingLockWaitClock() { setSqliteLockWaitClock({}); }

 private:
  qint64 now_ = 0;
};

// What would show that a file was written: its bytes, its time and the files beside it.
struct FileState {
  QByteArray digest;
  QDateTime modified;
  QStringList folder;
  bool operator==(const FileState&) const = default;
};

FileState stateOf(const QString& file) {
  FileState s;
  QFile f(file);
  if (f.open(QIODevice::ReadOnly)) s.digest = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
  s.modified = QFileInfo(file).lastModified();
  s.folder = QDir(QFileInfo(file).path()).entryList(QDir::Files, QDir::Name);
  return s;
}

QString sqliteDatabase(const QString& hint) {
  const QString file = freshDir(hint) + QStringLiteral("/shop.db");
  OtherWriter setup(file);
  setup.exec(QStringLiteral("CREATE TABLE orders (id INTEGER, item TEXT)"));
  setup.exec(QStringLiteral("INSERT INTO orders VALUES (1, 'tea'), (2, 'coffee')"));
  return file;
}

QString connectionString(const QString& file) { return QStringLiteral("Provider=SQLite;Data Source=") + file; }

TEST(SqliteFileAccess, StatementsThatWriteAreRefusedAndTheFileStaysAsItWas) {
  const QString file = sqliteDatabase(QStringLiteral("sqlite-readonly"));
  const FileState before = stateOf(file);
  auto c = openConnection(connectionString(file));
  for (const char* sql : {"UPDATE orders SET item = 'milk'", "DELETE FROM orders", "CREATE TABLE extra (id INTEGER)",
                          "PRAGMA user_version = 7"}) {
    SCOPED_TRACE(sql);
    Recordset rs;
    EXPECT_EQ(errorOf([&] { rs.Open(QString::fromUtf8(sql), c); }).number(), kErrCommand);
  }
  Recordset rs;
  rs.Open(QStringLiteral("SELECT item FROM orders ORDER BY id"), c);
  EXPECT_EQ(rs.Fields().Item(0).Value().toString(), QStringLiteral("tea"));
  rs.Close();
  c->Close();
  EXPECT_EQ(stateOf(file), before);
}

// Through the SQLite ODBC driver a missing file is an error, not a new empty database.
TEST(SqliteFileAccess, TheOdbcDriverDoesNotCreateAMissingFile) {
  const QString file = freshDir(QStringLiteral("sqlite-odbc-missing")) + QStringLiteral("/absent.db");
  Connection c(QStringLiteral("Driver=SQLite3;Database=") + file);
  EXPECT_NE(errorOf([&] { c.Open(); }).number(), 0);
  EXPECT_FALSE(QFileInfo::exists(file));
}

// Every road that reads the file meets the lock and says so: the open, a statement on a
// connection opened before the lock was taken, and the list of tables.
TEST(SqliteFileAccess, ALockedDatabaseFailsSayingItIsLockedAndNamingIt) {
  const ShortLockWaits waits(20, 60'000);
  const QString file = sqliteDatabase(QStringLiteral("sqlite-locked"));
  auto early = openConnection(connectionString(file));
  OtherWriter writer(file);
  writer.exec(QStringLiteral("BEGIN EXCLUSIVE"));
  writer.exec(QStringLiteral("INSERT INTO orders VALUES (3, 'cocoa')"));
  const FileState before = stateOf(file);

  const QString said = file + QStringLiteral(" is locked: another program is writing to it");
  Connection late(connectionString(file));
  const AppError open = errorOf([&] { late.Open(); });
  EXPECT_EQ(open.number(), kErrProviderOpen);
  EXPECT_TRUE(open.description().contains(said)) << open.description().toStdString();
  EXPECT_EQ(late.State(), adStateClosed);

  Recordset rs;
  const AppError statement = errorOf([&] { rs.Open(QStringLiteral("SELECT * FROM orders"), early); });
  EXPECT_EQ(statement.number(), kErrCommand);
  EXPECT_TRUE(statement.description().contains(said)) << statement.description().toStdString();

  const AppError schema = errorOf([&] { early->OpenSchema(adSchemaTables); });
  EXPECT_EQ(schema.number(), kErrCommand);
  EXPECT_TRUE(schema.description().contains(said)) << schema.description().toStdString();

  EXPECT_EQ(stateOf(file), before);
  writer.exec(QStringLiteral("ROLLBACK"));
  Recordset after;
  after.Open(QStringLiteral("SELECT * FROM orders"), early);
  EXPECT_EQ(after.RecordCount(), 2);
}

// The waits that end with the database still locked use up one budget per process, each
// charged what it lasted but never more than its statement's limit or what is left; after that
// a locked database fails at once, and one that is free again still reads.
TEST(SqliteFileAccess, LockWaitsShareOneBudgetPerProcess) {
  struct Case {
    const char* machine;
    qint64 waitMs;
    std::vector<int> left;  // the budget after each wait
  };
  const Case cases[] = {
      {"waits that end on time", 30, {70, 40, 10, 0}},
      {"waits that run late on a busy machine", 45, {70, 40, 10, 0}},
      {"waits that end early", 12, {88, 76, 64, 52, 40, 28, 16, 4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machine);
    const ShortLockWaits waits(30, 100);
    const SteppingLockWaitClock clock(c.waitMs);
    EXPECT_EQ(sqliteLockWaitLeft(), 100);
    const QString file = sqliteDatabase(QStringLiteral("sqlite-budget"));
    OtherWriter writer(file);
    writer.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    std::vector<int> left;
    while (sqliteLockWaitLeft() > 0 && left.size() < 20) {
      Connection locked(connectionString(file));
      EXPECT_TRUE(errorOf([&] { locked.Open(); }).description().contains(QStringLiteral("is locked")));
      left.push_back(sqliteLockWaitLeft());
    }
    EXPECT_EQ(left, c.left);

    Connection spent(connectionString(file));
    EXPECT_TRUE(errorOf([&] { spent.Open(); }).description().contains(QStringLiteral("is locked")));
    EXPECT_EQ(sqliteLockWaitLeft(), 0);
    writer.exec(QStringLiteral("ROLLBACK"));
    Connection free(connectionString(file));
    free.Open();
    EXPECT_EQ(free.State(), adStateOpen);
  }
}

}  // namespace
}  // namespace korrin::test
