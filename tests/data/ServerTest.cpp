// PostgreSQL, directly and through the PostgreSQL Unicode ODBC driver, against a real server
// started once for this executable: the engine suite, exact decimals and dates, and a server
// that goes away or was never there.
#include "data/DataTestSupport.h"
#include "data/EngineSuite.h"
#include "support/PostgresSuite.h"

#include "platform/data/Connection.h"
#include "platform/data/DataErrors.h"
#include "platform/data/SqlEngine.h"
#include "support/TestEnvironment.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace korrin::test {

using namespace korrin::data;

namespace {

PostgresServer& server() { return suiteServer(); }

// The initialiser runs before main, so the environment is registered before the tests start. The
// pointer itself is not read again, hence maybe_unused.
[[maybe_unused]] ::testing::Environment* const environment = addSuiteServerEnvironment();

// Wraps the password in quotes and doubles those inside, so a"b becomes "a""b" and a semicolon in
// it does not end the value. The inner copy is needed because replace changes the string in place.
QString quotedPassword(const QString& password) {
  return u'"' + QString(password).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// freshDatabase remembers the new database in database_, and exec runs its statements there, so
// freshDatabase has to come first. The ODBC variant inherits this and the BYTEA forms, and changes
// only the connection strings.
class PostgresBackend : public Backend {
 public:
  QString freshDatabase(const QString& hint) override {
    database_ = server().createDatabase(hint);
    return connectionString(database_);
  }
  void exec(const QStringList& statements) override { server().exec(database_, statements); }
  QString blobType() const override { return QStringLiteral("BYTEA"); }
  QString blobLiteral(const QByteArray& hex) const override {
    // The doubled backslash is C++ escaping; the server sees one. The digits 00ff give
    // '\x00ff'::bytea, PostgreSQL's hex form for bytes.
    return QStringLiteral("'\\x%1'::bytea").arg(QString::fromLatin1(hex));
  }
  QString failingConnectionString(const QString& password) override {
    // The right server and user with a wrong password.
    return QStringLiteral("Provider=PostgreSQL;Host=%1;Port=%2;Database=postgres;User ID=%3;Password=%4")
        .arg(server().host())
        .arg(server().port())
        .arg(server().user(), quotedPassword(password));
  }

 protected:
  virtual QString connectionString(const QString& database) const {
    return server().postgresConnectionString(database);
  }
  QString database_;
};

class OdbcPostgresBackend : public PostgresBackend {
 public:
  QString failingConnectionString(const QString& password) override {
    // The password stands in braces here, so closing braces are doubled instead of quotes: a}b
    // becomes {a}}b}.
    return QStringLiteral("Driver={PostgreSQL Unicode};Server=%1;Port=%2;Database=postgres;UID=%3;PWD={%4};")
        .arg(server().host())
        .arg(server().port())
        .arg(server().user(), QString(password).replace(u'}', QStringLiteral("}}")));
  }

 protected:
  QString connectionString(const QString& database) const override {
    return server().odbcConnectionString(database);
  }
};

// One way to reach the same PostgreSQL server. Tests loop over these to hold the direct provider
// and ODBC to the same expectations, and use the name to tell which one failed.
struct Road {
  const char* name;
  std::function<QString(const QString& database)> connectionString;
};

// The order is fixed, and the test with the stopped server relies on it when it pairs entry i with
// the recordset loaded at index i. The lambdas ask server() only when they are called.
std::vector<Road> roads() {
  return {{"PostgreSQL", [](const QString& db) { return server().postgresConnectionString(db); }},
          {"ODBC", [](const QString& db) { return server().odbcConnectionString(db); }}};
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Server, EngineSuite,
    ::testing::Values(BackendParam{"PostgreSQL", [] { return std::make_shared<PostgresBackend>(); }},
                      BackendParam{"OdbcPostgreSQL", [] { return std::make_shared<OdbcPostgresBackend>(); }}),
    backendName);

TEST(PostgresEngine, ExactDecimalsDatesAndWideIntegersArriveIntact) {
  const QString db = server().createDatabase(QStringLiteral("types"));
  // The value of big has 30 significant digits, far more than a double can carry, while small fits
  // easily. The value of n is 2^53 + 1, which a double would turn into 9007199254740992.
  server().exec(db, {QStringLiteral("CREATE TABLE t (big NUMERIC(30,10), small NUMERIC(10,2), n BIGINT, "
                                    "d DATE, ts TIMESTAMP, flag BOOLEAN, memo TEXT, name VARCHAR(20))"),
                     QStringLiteral("INSERT INTO t VALUES (12345678901234567890.0123456789, 12.34, 9007199254740993, "
                                    "'2024-02-29', '2024-02-29 13:45:06', TRUE, 'long text', 'short')")});
  for (const Road& road : roads()) {
    auto c = openConnection(road.connectionString(db));
    Recordset rs;
    rs.Open(QStringLiteral("SELECT big, small, n, d, ts, flag, memo, name FROM t"), c);
    Fields& f = rs.Fields();
    EXPECT_EQ(f.Item(QStringLiteral("big")).Type(), adNumeric) << road.name;
    EXPECT_EQ(f.Item(QStringLiteral("big")).Value().toString(), QStringLiteral("12345678901234567890.0123456789"))
        << road.name << ": no digit lost to a double";
    // Only decimals too wide for a double arrive as text; a NUMERIC(10,2) must come as a real
    // double, so the type of the value is checked as well as its size.
    EXPECT_EQ(f.Item(QStringLiteral("small")).Value().typeId(), QMetaType::Double) << road.name;
    EXPECT_DOUBLE_EQ(f.Item(QStringLiteral("small")).Value().toDouble(), 12.34) << road.name;
    EXPECT_EQ(f.Item(QStringLiteral("n")).Type(), adBigInt) << road.name;
    EXPECT_EQ(f.Item(QStringLiteral("n")).Value().toLongLong(), 9007199254740993LL) << road.name;
    EXPECT_EQ(f.Item(QStringLiteral("d")).Type(), adDBDate) << road.name;
    EXPECT_EQ(f.Item(QStringLiteral("d")).Value().toDate(), QDate(2024, 2, 29)) << road.name;
    EXPECT_EQ(f.Item(QStringLiteral("ts")).Type(), adDBTimeStamp) << road.name;
    EXPECT_EQ(f.Item(QStringLiteral("ts")).Value().toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(13, 45, 6)))
        << road.name;
    EXPECT_EQ(f.Item(QStringLiteral("flag")).Type(), adBoolean) << road.name;
    EXPECT_EQ(f.Item(QStringLiteral("flag")).Value().toBool(), true) << road.name;
    // TEXT has no declared length and maps to the long type, while VARCHAR(20) maps to the bounded
    // one.
    EXPECT_EQ(f.Item(QStringLiteral("memo")).Type(), adLongVarWChar) << road.name;
    EXPECT_EQ(f.Item(QStringLiteral("name")).Type(), adVarWChar) << road.name;
  }
}

TEST(PostgresEngine, TheCommandTimeOutReachesTheServer) {
  Connection c(server().postgresConnectionString(QStringLiteral("postgres")));
  EXPECT_EQ(c.CommandTimeout(), 30);
  EXPECT_EQ(c.ConnectionTimeout(), 15);
  // The time-out is set before Open, and the query below asks the server which value the session
  // ended up with.
  c.setCommandTimeout(7);
  c.Open();
  // The connection lives on the stack, but Recordset::Open is given a shared pointer. The empty
  // deleter keeps that pointer from destroying c when its last copy goes.
  auto shared = std::shared_ptr<Connection>(&c, [](Connection*) {});
  Recordset rs;
  rs.Open(QStringLiteral("SHOW statement_timeout"), shared);
  // PostgreSQL shows a time setting in its largest whole unit, so 7 seconds, or 7000 ms, reads as
  // 7s.
  EXPECT_EQ(rs.Fields().Item(0).Value().toString(), QStringLiteral("7s"));
}

// With standard_conforming_strings off the server warns of every backslash in a literal, the
// driver's own probe while it opens included. Each warning reaches the notice sink (the debug
// log), as one line naming its source; standard error stays as it was.
TEST(PostgresEngine, ServerWarningsGoToTheNoticeSinkAndNotToStandardError) {
  const QString db = server().createDatabase(QStringLiteral("notices"));
  // A setting made with ALTER DATABASE applies only to sessions started later, so it has to be in
  // place before the connection below is opened.
  server().exec(QStringLiteral("postgres"),
                {QStringLiteral("ALTER DATABASE \"%1\" SET standard_conforming_strings = off").arg(db)});
  QStringList notices;
  // The sink holds a reference to the local list, so it is cleared again further down, before the
  // list goes out of scope.
  setServerNoticeSink([&](const QString& line) { notices << line; });
  const QString captured = freshDir(QStringLiteral("stderr")) + QStringLiteral("/stderr.txt");
  // Text already buffered has to reach the real standard error first; otherwise it would end up in
  // the captured file and fail the check for an empty one.
  std::fflush(stderr);
  // Keeps a second descriptor for the real standard error so that it can be put back. The
  // redirection works on the descriptor, so it also catches what libraries write to it directly.
  const int saved = ::dup(STDERR_FILENO);
  const int file = ::open(QFile::encodeName(captured).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  ::dup2(file, STDERR_FILENO);
  {
    // The scope closes the recordset and the connection while standard error is still redirected,
    // so output made on closing is captured too.
    auto c = openConnection(server().postgresConnectionString(db));
    Recordset rs;
    // After C++ escaping the server receives 'a\b', a literal with a single backslash, which is
    // what it warns about.
    rs.Open(QStringLiteral("SELECT 'a\\b' AS v"), c);
  }
  // Flushed before the descriptor is restored, so that anything still buffered lands in the file
  // being checked.
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  ::close(file);
  setServerNoticeSink({});

  QFile err(captured);
  ASSERT_TRUE(err.open(QIODevice::ReadOnly));
  EXPECT_EQ(err.readAll(), QByteArray());
  const QString warning = QStringLiteral(": WARNING: nonstandard use of ");
  // Counts the lines that begin with the given source followed directly by the warning text, so a
  // line that merely mentions the source elsewhere does not count.
  const auto from = [&](const QString& source) {
    return std::count_if(notices.begin(), notices.end(), [&](const QString& n) { return n.startsWith(source + warning); });
  };
  // Each of the two sources must have at least one warning; the exact number is left open.
  EXPECT_GE(from(QStringLiteral("PostgreSQL server")), 1) << notices.join(u'\n').toStdString();
  EXPECT_GE(from(QStringLiteral("the PostgreSQL database \"%1\" on %2:%3").arg(db, server().host()).arg(server().port())), 1)
      << notices.join(u'\n').toStdString();
  EXPECT_FALSE(notices.join(u'\n').contains(server().password()));
}

TEST(PostgresEngine, AServerThatIsDownFailsClearlyAndLosesNothing) {
  const QString db = server().createDatabase(QStringLiteral("down"));
  server().exec(db, {QStringLiteral("CREATE TABLE t (id INTEGER)"), QStringLiteral("INSERT INTO t VALUES (1)"),
                     QStringLiteral("INSERT INTO t VALUES (2)")});
  // Both ways are connected and loaded while the server still runs. The two vectors grow in step,
  // so index i means the same road in each.
  std::vector<std::shared_ptr<Connection>> connections;
  std::vector<Recordset> loaded;
  for (const Road& road : roads()) {
    connections.push_back(openConnection(road.connectionString(db)));
    loaded.emplace_back();
    loaded.back().Open(QStringLiteral("SELECT id FROM t ORDER BY id"), connections.back());
  }

  server().stop();
  for (std::size_t i = 0; i < loaded.size(); ++i) {
    const std::string name = roads()[i].name;
    if (name == "PostgreSQL") {
      EXPECT_EQ(errorOf([&] { connections[i]->OpenSchema(adSchemaTables); }).number(), kErrCommand);
    }
    // A connection that was open before the stop reports kErrCommand, while a new one below fails
    // with kErrProviderOpen. The failed Requery must leave the old rows and the cursor alone:
    // still 2 records, with id 1 current.
    const AppError lost = errorOf([&] { loaded[i].Requery(); });
    EXPECT_EQ(lost.number(), kErrCommand) << name;
    EXPECT_FALSE(lost.description().isEmpty()) << name;
    EXPECT_EQ(loaded[i].RecordCount(), 2) << name << ": the rows loaded before stay";
    EXPECT_EQ(loaded[i].Fields().Item(0).Value().toInt(), 1) << name;

    Connection fresh(roads()[i].connectionString(db));
    const AppError down = errorOf([&] { fresh.Open(); });
    EXPECT_EQ(down.number(), kErrProviderOpen) << name;
    EXPECT_FALSE(down.description().contains(server().password())) << down.description().toStdString();
    EXPECT_FALSE(down.description().contains(QStringLiteral("Pa55"))) << down.description().toStdString();
    EXPECT_EQ(fresh.State(), adStateClosed) << name;
  }
  // The server is shared by all tests of this executable, so it must run again before this one
  // ends. The checks above are EXPECTs, which do not leave the test when they fail.
  server().start();

  for (const Road& road : roads()) {
    // New connections are opened rather than the lost ones reused, and both rows must have
    // survived the restart.
    auto again = openConnection(road.connectionString(db));
    Recordset rs;
    rs.Open(QStringLiteral("SELECT id FROM t"), again);
    EXPECT_EQ(rs.RecordCount(), 2) << road.name;
  }
}

TEST(PostgresEngine, AWrongPortFailsNamingTheServer) {
  const int port = PostgresServer::freePort();
  const std::vector<QString> strings{
      QStringLiteral("Provider=PostgreSQL;Host=127.0.0.1;Port=%1;Database=postgres;User ID=korrin;Password=Hush-4711")
          .arg(port),
      QStringLiteral("Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=%1;Database=postgres;UID=korrin;PWD=Hush-4711;")
          .arg(port)};
  for (const QString& s : strings) {
    Connection c(s);
    const AppError e = errorOf([&] { c.Open(); });
    EXPECT_EQ(e.number(), kErrProviderOpen) << s.toStdString();
    // The message has to name the port that was tried, but must not repeat the password, whichever
    // of the two forms carried it.
    EXPECT_TRUE(e.description().contains(QString::number(port))) << e.description().toStdString();
    EXPECT_FALSE(e.description().contains(QStringLiteral("Hush-4711"))) << e.description().toStdString();
  }
  // A port that is not a number must be quoted back in the message, again without the password
  // that stands next to it in the string.
  Connection badPort(QStringLiteral("Provider=PostgreSQL;Host=127.0.0.1;Port=fifty;Password=Hush-4711"));
  const AppError e = errorOf([&] { badPort.Open(); });
  EXPECT_TRUE(e.description().contains(QStringLiteral("fifty"))) << e.description().toStdString();
  EXPECT_FALSE(e.description().contains(QStringLiteral("Hush-4711"))) << e.description().toStdString();
}

}  // namespace korrin::test
