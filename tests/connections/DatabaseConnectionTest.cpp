// Database connections on real SQLite files: statements and table names, retries of a failed
// open, the AutoClose rule, load failures, readiness, and timed and forced requeries under the
// virtual clock.
#include "support/ConnectionFixture.h"

#include "common/Globals.h"
#include "connections/BlockingPause.h"
#include "platform/data/SqlEngine.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace korrin::test {
namespace {

// Runs database connections against SQLite files that are written anew for the tests, starting
// from a three-row orders table. A test builds a connection from a string and a statement, brings
// data in through load, through OpenConnection followed by OpenRecordset, or through Requery, and
// then reads back the record count, values, stamp and error number. Time comes from the fixture's
// clock, which the pauses between tries also move, so stamps and waits can be compared exactly.
// The pause observer serves both to count tries and to change files or call back into the
// connection in the middle of a retry. Error numbers tell which step failed: 4 for opening, 6 for
// loading a recordset, 8 for a requery.
class DatabaseConnectionTest : public ConnectionFixture {
 protected:
  // Region 1 gets one order and region 2 gets two, so a count shows which filter was applied: 3
  // for the whole table, 1 or 2 for one region.
  void SetUp() override {
    ConnectionFixture::SetUp();
    makeDatabase(path("shop.db"), {
        "CREATE TABLE orders (id INTEGER PRIMARY KEY, region INTEGER, item TEXT)",
        "INSERT INTO orders VALUES (1, 1, 'tea'), (2, 2, 'coffee'), (3, 2, 'cocoa')",
    });
  }
  // Adds to the existing file, so a record count going from 3 to 4 is the sign that a connection
  // really reloaded. The id is left out and SQLite assigns the next one; region 3 is new, so the
  // counts for regions 1 and 2 stay the same.
  void addOrder() { makeDatabase(path("shop.db"), {"INSERT INTO orders (region, item) VALUES (3, 'milk')"}); }
};

// Leading blanks, lower case and either kind of line end after the star must still be taken as a
// statement, while a bare word is read as a table name and returns the whole table.
TEST_F(DatabaseConnectionTest, StatementsAndTableNames) {
  struct Case {
    const char* sql;
    double records;
  } cases[] = {
      {"SELECT * FROM orders ORDER BY id", 3},
      {"   select id, item from orders where region = 2", 2},
      {"SELECT *\r\nFROM orders", 3},
      {"SELECT *\nFROM orders", 3},
      {"orders", 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.sql);
    auto c = databaseConnection(sqlite(QStringLiteral("shop.db")), QString::fromUtf8(k.sql));
    // The clock moves only when told to or during a pause, so a load that succeeds at its first
    // try must carry exactly this time.
    const QDateTime before = clock_->now();
    load(*c);
    EXPECT_EQ(c->RecordCount(), k.records);
    EXPECT_EQ(c->FileTimestamp, before);
    EXPECT_TRUE(c->ConnectionReady());  // loaded, connection closed again
  }
}

// The database file of either SQLite road is found beside the presentation.
TEST_F(DatabaseConnectionTest, RelativeDatabaseFilesResolveAgainstThePresentation) {
  for (const char* cs : {"Provider=SQLite;Data Source=shop.db", "Driver={SQLite3};Database=shop.db"}) {
    SCOPED_TRACE(cs);
    auto c = databaseConnection(QString::fromUtf8(cs), QStringLiteral("SELECT * FROM orders"));
    load(*c);
    EXPECT_EQ(c->RecordCount(), 3);
  }
}

// With a tab instead of a blank after SELECT the text is not taken for a statement but for the
// name of a table, which does not exist. Opening the connection still works; the failure comes
// from OpenRecordset, hence error 6 and not 4.
TEST_F(DatabaseConnectionTest, AKeywordFollowedByATabNamesATable) {
  auto c = databaseConnection(sqlite(QStringLiteral("shop.db")), QStringLiteral("SELECT\t* FROM orders"));
  c->OpenConnection();
  const AppError e = errorOf([&] { c->OpenRecordset(); });
  EXPECT_EQ(e.number(), appNumber(6));
  // The raised error and the global description must carry the same text.
  EXPECT_EQ(e.description(), gErrDescription);
  EXPECT_TRUE(c->Columns().empty());
  EXPECT_FALSE(c->ConnectionReady());
}

TEST_F(DatabaseConnectionTest, InvalidSqlRaisesErrorSixWithTheProvidersDescription) {
  auto good = databaseConnection(sqlite(QStringLiteral("shop.db")), QStringLiteral("SELECT * FROM orders"));
  // Loads real rows first, so that the empty results below prove they were dropped and not merely
  // absent from the start. This differs from a requery that cannot open its database, which keeps
  // the old rows.
  load(*good);
  // A failed load leaves no data behind: the connection is neither ready nor readable.
  good->RecordsetSQL(QStringLiteral("SELECT nope FROM orders"));
  good->OpenConnection();
  const AppError e = errorOf([&] { good->OpenRecordset(); });
  EXPECT_EQ(e.number(), appNumber(6));
  EXPECT_TRUE(e.description().contains(QStringLiteral("nope")));
  EXPECT_EQ(good->RecordCount(), 0);
  EXPECT_EQ(good->GetValueDatabase(1, QStringLiteral("item"), 1), QString());
  EXPECT_FALSE(good->ConnectionReady());
  EXPECT_FALSE(good->RecordsetReady());
}

// Five tries have four pauses between them and none after the last, so the clock moves 4 x 100 =
// 400 ms before the error is raised.
TEST_F(DatabaseConnectionTest, AnOpenThatFailsFiveTimesRaisesErrorFourWithTheLastTry) {
  std::vector<int> pauses;
  SetPauseObserver([&](int ms) { pauses.push_back(ms); });
  const QDateTime start = clock_->now();
  auto c = databaseConnection(sqlite(QStringLiteral("absent.db")), QStringLiteral("SELECT 1"));
  const AppError e = errorOf([&] { c->OpenConnection(); });
  EXPECT_EQ(e.number(), appNumber(4));
  // "Db" is the connection's name when the test passes none; the text of the last failed try
  // follows after the line break.
  EXPECT_TRUE(e.description().startsWith(QStringLiteral("Error while opening database Db. \r\n")));
  EXPECT_TRUE(e.description().contains(path("absent.db")));
  EXPECT_EQ(pauses, (std::vector<int>{100, 100, 100, 100}));
  EXPECT_EQ(start.msecsTo(clock_->now()), 400);
  EXPECT_TRUE(gErrDescription.contains(path("absent.db")));
  EXPECT_FALSE(c->ConnectionReady());
}

TEST_F(DatabaseConnectionTest, AnOpenThatSucceedsAtTheFourthTryRaisesNothing) {
  QFile::rename(path("shop.db"), path("later.db"));
  int count = 0;
  SetPauseObserver([&](int) {
    // Tries one to three find no file. The third pause puts it back, so the fourth try opens it
    // after 3 x 100 = 300 ms.
    if (++count == 3) QFile::rename(path("later.db"), path("shop.db"));
  });
  const QDateTime start = clock_->now();
  auto c = databaseConnection(sqlite(QStringLiteral("shop.db")), QStringLiteral("SELECT * FROM orders"));
  load(*c);
  EXPECT_EQ(start.msecsTo(clock_->now()), 300);
  EXPECT_EQ(c->RecordCount(), 3);
}

TEST_F(DatabaseConnectionTest, AutoCloseOffKeepsTheConnectionOpenForTheNextUse) {
  struct Case {
    const char* setting;
    bool keptOpen;
  } cases[] = {{"0", true}, {"1", false}, {"", false}, {"-1", false}, {"never", false}, {nullptr, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.setting ? k.setting : "missing");
    // Each round deletes the file further down, so it has to be made again here.
    makeDatabase(path("kept.db"), {"CREATE TABLE t (v INTEGER)", "INSERT INTO t VALUES (7)"});
    setSetting(QStringLiteral("AutoCloseConnections"), k.setting);
    std::vector<int> pauses;
    SetPauseObserver([&](int ms) { pauses.push_back(ms); });
    auto c = databaseConnection(sqlite(QStringLiteral("kept.db")), QStringLiteral("SELECT v FROM t"));
    load(*c);
    // With the file gone only a connection that stayed open can load again.
    QFile::remove(path("kept.db"));
    if (k.keptOpen) {
      // A deleted file stays readable through a handle that was opened before, so the kept
      // connection still returns 7, and the empty pause list shows that no new open was tried.
      c->OpenConnection();
      c->OpenRecordset();
      EXPECT_EQ(c->GetValueDatabase(1, QStringLiteral("v"), 1), QStringLiteral("7"));
      EXPECT_TRUE(pauses.empty());
    } else {
      // The connection was closed after loading, so this is a fresh open of a missing file: five
      // tries, four pauses.
      EXPECT_EQ(errorOf([&] { c->OpenConnection(); }).number(), appNumber(4));
      EXPECT_EQ(pauses.size(), 4u);
    }
    // The observer holds a reference to this round's pauses, which ends with the round; left in
    // place, it would write to a dead vector at the next pause.
    SetPauseObserver(nullptr);
  }
}

// A kept connection serves only the string it was opened with: after an edit the next open
// reads the new database, whichever of the two is reachable.
TEST_F(DatabaseConnectionTest, WithAutoCloseOffAnEditedStringOpensTheNewDatabase) {
  setSetting(QStringLiteral("AutoCloseConnections"), "0");
  // One row with another item, against three in shop.db, so both the count and the first value
  // tell which database was read.
  makeDatabase(path("other.db"), {"CREATE TABLE orders (id INTEGER, region INTEGER, item TEXT)",
                                  "INSERT INTO orders VALUES (9, 1, 'juice')"});
  auto c = databaseConnection(sqlite(QStringLiteral("shop.db")), QStringLiteral("SELECT * FROM orders ORDER BY id"));
  load(*c);
  EXPECT_EQ(c->GetValueDatabase(1, QStringLiteral("item"), 1), QStringLiteral("tea"));

  c->ConnectionString(sqlite(QStringLiteral("other.db")));
  c->OpenConnection();
  c->OpenRecordset();
  EXPECT_EQ(c->RecordCount(), 1);
  EXPECT_EQ(c->GetValueDatabase(1, QStringLiteral("item"), 1), QStringLiteral("juice"));

  // An edit to a database that cannot open fails instead of reading the old one.
  c->ConnectionString(sqlite(QStringLiteral("absent.db")));
  const AppError e = errorOf([&] { c->OpenConnection(); });
  EXPECT_EQ(e.number(), appNumber(4));
  EXPECT_TRUE(e.description().contains(path("absent.db"))) << e.description().toStdString();
}

// Retries belong to the closing mode: with the setting at "0" the same missing file that otherwise
// costs five tries and 400 ms fails at once.
TEST_F(DatabaseConnectionTest, WithAutoCloseOffAFailedOpenIsTriedOnce) {
  setSetting(QStringLiteral("AutoCloseConnections"), "0");
  std::vector<int> pauses;
  SetPauseObserver([&](int ms) { pauses.push_back(ms); });
  auto c = databaseConnection(sqlite(QStringLiteral("absent.db")), QStringLiteral("SELECT 1"));
  EXPECT_EQ(errorOf([&] { c->OpenConnection(); }).number(), appNumber(4));
  EXPECT_TRUE(pauses.empty());
}

// The provider has to be named so that the user can tell what is unsupported, but the password's
// value must appear neither in the raised error nor in the global description, which is filled
// separately from the error object.
TEST_F(DatabaseConnectionTest, AnUnknownProviderIsNamedAndNoPasswordIsShown) {
  auto c = databaseConnection(QStringLiteral("Provider=SQLOLEDB;Data Source=srv;Password=Secr3t"),
                              QStringLiteral("SELECT 1"));
  const AppError e = errorOf([&] { c->OpenConnection(); });
  EXPECT_EQ(e.number(), appNumber(4));
  EXPECT_TRUE(e.description().contains(QStringLiteral("SQLOLEDB")));
  EXPECT_FALSE(e.description().contains(QStringLiteral("Secr3t")));
  EXPECT_FALSE(gErrDescription.contains(QStringLiteral("Secr3t")));
}

TEST_F(DatabaseConnectionTest, ATimedRequeryWaitsForTheRateBelowOneSecond) {
  auto c = databaseConnection(sqlite(QStringLiteral("shop.db")), QStringLiteral("SELECT * FROM orders"),
                              QStringLiteral("Db"), 500);
  load(*c);
  c->Requery();  // the first timed reload: nothing was requeried yet today
  // Taken after the first timed reload, which is the moment the 500 ms are counted from. At 400 ms
  // the call leaves data and stamp alone; at 400 + 200 = 600 ms it reloads.
  const QDateTime reloaded = c->FileTimestamp;
  addOrder();
  clock_->advance(400);
  c->Requery();
  EXPECT_EQ(c->RecordCount(), 3);
  EXPECT_EQ(c->FileTimestamp, reloaded);
  clock_->advance(200);
  c->Requery();
  EXPECT_EQ(c->RecordCount(), 4);
  EXPECT_EQ(c->FileTimestamp, clock_->now());
}

// Unlike a rate below one second, the first timed call does not reload at once. With 5000 ms the
// call 3 s after the load is too early and the one at 6 s is due.
TEST_F(DatabaseConnectionTest, ATimedRequeryOfOneSecondOrMoreWaitsForTheNextRefreshTime) {
  auto c = databaseConnection(sqlite(QStringLiteral("shop.db")), QStringLiteral("SELECT * FROM orders"),
                              QStringLiteral("Db"), 5000);
  load(*c);
  addOrder();
  clock_->advance(3000);
  c->Requery();
  EXPECT_EQ(c->RecordCount(), 3);
  clock_->advance(3000);
  c->Requery();
  EXPECT_EQ(c->RecordCount(), 4);
}

TEST_F(DatabaseConnectionTest, InDesignModeOnlyAForcedRequeryReloads) {
  auto c = databaseConnection(sqlite(QStringLiteral("shop.db")), QStringLiteral("SELECT * FROM orders"),
                              QStringLiteral("Db"), 500);
  c->DesignMode(true);
  load(*c);
  addOrder();
  // Ten seconds is far past the 500 ms rate, so the unchanged count comes from design mode and not
  // from the wait.
  clock_->advance(10'000);
  c->Requery();
  EXPECT_EQ(c->RecordCount(), 3);
  // Sets the forced call apart from the ignored timed one, so the stamp compared below can only
  // come from the forced reload.
  clock_->advance(1);
  c->Requery(true);
  EXPECT_EQ(c->RecordCount(), 4);
  EXPECT_EQ(c->FileTimestamp, clock_->now());
}

// The bare name has to be turned into a query on a reload as well, not just on the first load.
TEST_F(DatabaseConnectionTest, AForcedRequeryOfATableName) {
  auto c = databaseConnection(sqlite(QStringLiteral("shop.db")), QStringLiteral("orders"));
  load(*c);
  addOrder();
  c->Requery(true);
  EXPECT_EQ(c->RecordCount(), 4);
}

// The caller takes a changed stamp for new data: a forced reload that failed leaves it as it
// was, and the data loaded before stays readable.
TEST_F(DatabaseConnectionTest, AForcedRequeryThatFailsKeepsTheStamp) {
  auto c = databaseConnection(sqlite(QStringLiteral("shop.db")), QStringLiteral("SELECT * FROM orders ORDER BY id"));
  load(*c);
  const QDateTime loaded = c->FileTimestamp;
  // Renamed and not deleted, so the same database can come back for the second half of the test.
  QFile::rename(path("shop.db"), path("away.db"));
  // Moves the clock away from the load time; without this a stamp wrongly renewed by the failed
  // reload would equal the old one.
  clock_->advance(2000);
  EXPECT_EQ(errorOf([&] { c->Requery(true); }).number(), appNumber(8));
  EXPECT_EQ(c->FileTimestamp, loaded);
  EXPECT_EQ(c->GetValueDatabase(1, QStringLiteral("item"), 1), QStringLiteral("tea"));

  QFile::rename(path("away.db"), path("shop.db"));
  addOrder();
  clock_->advance(1000);
  c->Requery(true);
  EXPECT_EQ(c->RecordCount(), 4);
  EXPECT_EQ(c->FileTimestamp, clock_->now());
}

// A connection that could not be loaded (its database was away when the deck was opened) is
// loaded by a requery once the database is back; while it is away the requery fails.
TEST_F(DatabaseConnectionTest, RequeryLoadsWhatWasNeverLoadedAndWithoutTheDatabaseRaisesErrorEight) {
  auto never = databaseConnection(sqlite(QStringLiteral("shop.db")), QStringLiteral("SELECT * FROM orders"),
                                  QStringLiteral("Db"), 500);
  // No load came before this call, so the requery has to open the connection and read the rows by
  // itself.
  never->Requery(true);
  EXPECT_EQ(never->GetValueDatabase(1, QStringLiteral("item"), 1), QStringLiteral("tea"));
  auto timed = databaseConnection(sqlite(QStringLiteral("shop.db")), QStringLiteral("SELECT * FROM orders"),
                                  QStringLiteral("Db"), 500);
  clock_->advance(1000);
  timed->Requery();
  EXPECT_EQ(timed->GetValueDatabase(1, QStringLiteral("item"), 1), QStringLiteral("tea"));

  const QString away = path("shop.db") + QStringLiteral(".away");
  // The rest of the test needs the file again, so a failed rename ends the test here instead of
  // causing misleading errors later.
  ASSERT_TRUE(QFile::rename(path("shop.db"), away));
  auto missing = databaseConnection(sqlite(QStringLiteral("shop.db")), QStringLiteral("SELECT * FROM orders"),
                                    QStringLiteral("Db"), 500);
  const AppError e = errorOf([&] { missing->Requery(true); });
  EXPECT_EQ(e.number(), appNumber(8));
  EXPECT_TRUE(e.description().startsWith(QStringLiteral("Error requerying database Db. \r\n")));
  ASSERT_TRUE(QFile::rename(away, path("shop.db")));

  auto gone = databaseConnection(sqlite(QStringLiteral("shop.db")), QStringLiteral("SELECT * FROM orders"),
                                 QStringLiteral("Db"), 500);
  load(*gone);
  QFile::remove(path("shop.db"));
  // Past the 500 ms rate, so the timed call is due and really tries the missing database. It fails
  // with error 8 just as a forced one does, and the rows loaded before stay readable.
  clock_->advance(1000);
  EXPECT_EQ(errorOf([&] { gone->Requery(); }).number(), appNumber(8));
  EXPECT_EQ(gone->GetValueDatabase(1, QStringLiteral("item"), 1), QStringLiteral("tea"));
}

// Another program writing to the database holds it locked: the refresh fails soon, says so and
// names the file, and leaves the file and the data loaded before as they were.
TEST_F(DatabaseConnectionTest, ALockedDatabaseIsReportedAsLocked) {
  // Shortens the lock waits so that the test ends quickly. The old waits are saved by the member
  // initializer, before the constructor body replaces them, and the destructor restores them even
  // when an ASSERT leaves the test early.
  struct ShortWaits {
    data::SqliteLockWaits saved = data::sqliteLockWaits();
    ShortWaits() { data::setSqliteLockWaits({10, 1000}); }
    ~ShortWaits() { data::setSqliteLockWaits(saved); }
  } shortWaits;
  // Closes the writing connection on every way out, which also rolls back its uncommitted insert.
  // Qt wants no handle in use when a connection is removed, so the one used for closing is a
  // temporary that is gone by the next line, and the one that opens the database lives in a block
  // of its own.
  struct Writer {
    QString name = QStringLiteral("writer");
    ~Writer() {
      QSqlDatabase::database(name, false).close();
      QSqlDatabase::removeDatabase(name);
    }
  } writer;
  auto loaded = databaseConnection(sqlite(QStringLiteral("shop.db")), QStringLiteral("SELECT * FROM orders ORDER BY id"));
  load(*loaded);
  const QDateTime stamp = loaded->FileTimestamp;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), writer.name);
    db.setDatabaseName(path("shop.db"));
    ASSERT_TRUE(db.open());
    // In SQLite's default journal mode an exclusive transaction shuts out readers too. It is left
    // uncommitted, so the lock holds through all the checks below.
    ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE")));
    ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("INSERT INTO orders (region, item) VALUES (4, 'juice')")));
  }
  // Stays open until the end and is read again by seeking. On POSIX systems, closing any
  // descriptor of a file drops the process's record locks on it, which would include the writer's.
  QFile file(path("shop.db"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  const QString locked = path("shop.db") + QStringLiteral(" is locked: another program is writing to it");

  clock_->advance(1000);
  const AppError requery = errorOf([&] { loaded->Requery(true); });
  EXPECT_EQ(requery.number(), appNumber(8));
  EXPECT_TRUE(requery.description().contains(locked)) << requery.description().toStdString();
  EXPECT_EQ(loaded->FileTimestamp, stamp);
  EXPECT_EQ(loaded->GetValueDatabase(1, QStringLiteral("item"), 1), QStringLiteral("tea"));

  auto fresh = databaseConnection(sqlite(QStringLiteral("shop.db")), QStringLiteral("SELECT * FROM orders"));
  // The lock is already reported by OpenConnection, before a recordset is asked for. The message
  // is the one the requery gave, here under error 4.
  const AppError open = errorOf([&] { fresh->OpenConnection(); });
  EXPECT_EQ(open.number(), appNumber(4));
  EXPECT_TRUE(open.description().startsWith(QStringLiteral("Error while opening database Db. \r\n")));
  EXPECT_TRUE(open.description().contains(locked)) << open.description().toStdString();

  // Reads the file again through the same handle: neither the failed requery nor the failed open
  // may have changed a byte.
  file.seek(0);
  EXPECT_EQ(file.readAll(), bytes);
}

// A filtered connection reloads at every timed call, so it follows the current record of the
// connection it filters by.
TEST_F(DatabaseConnectionTest, AFilteredConnectionFollowsTheOtherConnectionsCurrentRecord) {
  makeDatabase(path("shop.db"), {"CREATE TABLE regions (id INTEGER, name TEXT)",
                                 "INSERT INTO regions VALUES (1, 'north'), (2, 'south')"});
  // The filter finds the other connection by name in this collection, so both must be added to it
  // and be given it before anything is loaded. The placeholder's "regions.ID" matches the
  // connection "Regions" and its column "id" regardless of case.
  auto all = std::make_shared<ConnectionCollection>();
  auto regions = databaseConnection(sqlite(QStringLiteral("shop.db")),
                                    QStringLiteral("SELECT * FROM regions ORDER BY id"), QStringLiteral("Regions"));
  auto orders = databaseConnection(sqlite(QStringLiteral("shop.db")),
                                   QStringLiteral("SELECT * FROM orders WHERE region = ##FILTER=regions.ID##"),
                                   QStringLiteral("Orders"), 1000);
  all->Add(regions, QStringLiteral("001"));
  all->Add(orders, QStringLiteral("002"));
  regions->Connections(all);
  orders->Connections(all);
  EXPECT_TRUE(orders->IsSubQuery());
  // Has to come first: the filter takes its value from the current record of regions, here id 1,
  // which leaves one order.
  load(*regions);
  load(*orders);
  EXPECT_EQ(orders->RecordCount(), 1);
  // Called for its side effect: reading row 2 makes it the current record, so the filter value
  // becomes 2.
  regions->GetValueDatabase(2, QStringLiteral("name"), 1);
  // The clock has not moved although the rate is 1000 ms, so the change from one order to two
  // shows that a filtered connection does not wait for its rate.
  orders->Requery();
  EXPECT_EQ(orders->RecordCount(), 2);
  EXPECT_EQ(orders->GetValueDatabase(1, QStringLiteral("item"), 1), QStringLiteral("coffee"));
}

// A filter whose value cannot be had is never sent to the database as written: the error is
// Korrin's own and names the connection and the placeholder.
TEST_F(DatabaseConnectionTest, AFilterThatCannotBeResolvedIsReportedNamingConnectionAndPlaceholder) {
  struct Case {
    const char* placeholder;
    const char* why;
  };
  // The first placeholder names a column that Regions lacks, the second names no column at all.
  // For the first, just the start of the reason is checked.
  const Case cases[] = {
      {"##FILTER=Regions.nope##", "cannot be resolved: "},
      {"##FILTER=Regions##", "cannot be resolved: it names no column"},
  };
  makeDatabase(path("shop.db"), {"CREATE TABLE regions (id INTEGER, name TEXT)", "INSERT INTO regions VALUES (1, 'north')"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.placeholder);
    auto all = std::make_shared<ConnectionCollection>();
    auto regions = databaseConnection(sqlite(QStringLiteral("shop.db")), QStringLiteral("SELECT * FROM regions"),
                                      QStringLiteral("Regions"));
    auto orders = databaseConnection(sqlite(QStringLiteral("shop.db")),
                                     QStringLiteral("SELECT * FROM orders WHERE region = ") + QLatin1String(c.placeholder),
                                     QStringLiteral("Orders"));
    all->Add(regions, QStringLiteral("001"));
    all->Add(orders, QStringLiteral("002"));
    regions->Connections(all);
    orders->Connections(all);
    load(*regions);
    // Opening succeeds because the placeholder is resolved only when the recordset is opened.
    orders->OpenConnection();

    const AppError e = errorOf([&] { orders->OpenRecordset(); });

    EXPECT_TRUE(e.description().contains(QStringLiteral("Connection \"Orders\": The placeholder %1 %2")
                                             .arg(QLatin1String(c.placeholder), QLatin1String(c.why))))
        << e.description().toStdString();
    // This is SQLite's own complaint about text such as ## in a statement; its absence shows that
    // the unresolved placeholder did not reach the database.
    EXPECT_FALSE(e.description().contains(QLatin1String("unrecognized token"))) << e.description().toStdString();
    EXPECT_EQ(orders->RecordCount(), 0);
  }
}

// A timer event that runs while a requery waits finds the connection busy and leaves it alone.
TEST_F(DatabaseConnectionTest, ARequeryEnteredAgainDuringItsPausesDoesNothing) {
  // SQLite has no EXEC, so the database opens but each load fails at once, which makes the requery
  // go through its pauses.
  auto c = databaseConnection(sqlite(QStringLiteral("shop.db")), QStringLiteral("EXEC report"),
                              QStringLiteral("Db"), 500);
  std::vector<int> pauses;
  // Calls Requery from inside the pause, as a timer event would. If the busy connection did not
  // return at once, the nested call would pause too and add entries to the list, or recurse
  // without end.
  SetPauseObserver([&](int ms) {
    pauses.push_back(ms);
    c->Requery();
  });
  const AppError e = errorOf([&] { c->Requery(); });
  EXPECT_EQ(e.number(), appNumber(8));
  // Three tries of the load (each failing at once), two pauses between them, none nested.
  EXPECT_EQ(pauses, (std::vector<int>{100, 100}));
}

// The explicit OpenConnection is left out on purpose: OpenRecordset has to open the connection
// itself and still return all three rows.
TEST_F(DatabaseConnectionTest, OpenRecordsetWithoutAnOpenConnectionOpensOne) {
  auto c = databaseConnection(sqlite(QStringLiteral("shop.db")), QStringLiteral("SELECT * FROM orders"));
  c->OpenRecordset();
  EXPECT_EQ(c->RecordCount(), 3);
}

}  // namespace
}  // namespace korrin::test
