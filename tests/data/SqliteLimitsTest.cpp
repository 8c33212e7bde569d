// A SQLite data file cannot hold a run up: a statement stops at the command timeout, fetching
// included, and a file that is no regular file is refused without waiting on it.
#include "data/DataTestSupport.h"
#include "support/TestEnvironment.h"

#include "platform/data/Connection.h"
#include "platform/data/DataErrors.h"
#include "platform/system/VirtualClock.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <sys/stat.h>

namespace korrin::test {

using namespace korrin::data;

namespace {

// The forward-only clock moves a second at each reading: a statement without end meets its
// limit after so many looks at the clock, however fast the machine.
class ReadingMovesTheClock : public sys::VirtualClock {
 public:
  qint64 monotonicMs() const override { return 1000 * reads_++; }

 private:
  mutable qint64 reads_ = 0;
};

QString database(const QString& hint) {
  const QString file = freshDir(hint) + QStringLiteral("/numbers.db");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), hint);
    db.setDatabaseName(file);
    EXPECT_TRUE(db.open());
    QSqlQuery(db).exec(QStringLiteral("CREATE TABLE n (x INTEGER)"));
    QSqlQuery(db).exec(QStringLiteral("INSERT INTO n VALUES (1)"));
    db.close();
  }
  QSqlDatabase::removeDatabase(hint);
  return file;
}

QString connectionString(const QString& file) { return QStringLiteral("Provider=SQLite;Data Source=") + file; }

TEST(SqliteLimits, AStatementPastTheCommandTimeoutIsStoppedNamingTheDatabase) {
  struct Case {
    const char* name;
    const char* sql;
  };
  const Case cases[] = {
      {"no first row", "WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r) SELECT count(*) FROM r"},
      {"rows without end", "WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r) SELECT x % 2 FROM r"},
  };
  const QString file = database(QStringLiteral("sqlite-timeout"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadingMovesTheClock clock;
    auto connection = std::make_shared<Connection>(connectionString(file));
    connection->setCommandTimeout(30);
    connection->Open();
    Recordset rs;

    const AppError error = errorOf([&] { rs.Open(QString::fromLatin1(c.sql), connection); });

    EXPECT_EQ(error.number(), kErrCommand);
    EXPECT_EQ(error.description(),
              QStringLiteral("The query on the SQLite database %1 ran longer than 30 seconds and was stopped.").arg(file));
    // The limit is the statement's, not the connection's.
    Recordset next;
    next.Open(QStringLiteral("SELECT x FROM n"), connection);
    EXPECT_EQ(next.Fields().Item(0).Value().toInt(), 1);
  }
}

TEST(SqliteLimits, ADataFileThatIsNoRegularFileIsRefusedWithoutWaiting) {
  enum class Kind { Fifo, Folder, Device };
  struct Case {
    const char* name;
    Kind kind;
    const char* said;
  };
  const Case cases[] = {
      {"a FIFO", Kind::Fifo, "is not a regular file"},
      {"a folder", Kind::Folder, "is a folder"},
      {"a device", Kind::Device, "is not a regular file"},
  };
  const QString folder = freshDir(QStringLiteral("sqlite-not-regular"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString path = folder + QLatin1Char('/') + QLatin1String(c.name);
    if (c.kind == Kind::Fifo) {
      ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    if (c.kind == Kind::Folder) {
      ASSERT_TRUE(QDir().mkpath(path));
    }
    if (c.kind == Kind::Device) path = QStringLiteral("/dev/zero");
    Connection connection(connectionString(path));

    const AppError error = errorOf([&] { connection.Open(); });

    EXPECT_EQ(error.number(), kErrProviderOpen);
    EXPECT_TRUE(error.description().contains(path)) << error.description().toStdString();
    EXPECT_TRUE(error.description().contains(QLatin1String(c.said))) << error.description().toStdString();
  }
}

}  // namespace
}  // namespace korrin::test
