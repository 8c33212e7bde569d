// Loads 100,000 rows x 10 columns through every SQL engine of the data layer (SQLite, ODBC
// over the SQLite3 and PostgreSQL drivers, PostgreSQL directly) and prints rows per second:
// the median of five loads, each timed from Connection.Open to the loaded, detached recordset.
// An argument picks the engines whose name contains it ("SQLite", "ODBC", "PostgreSQL").
#include "support/PostgresServer.h"
#include "platform/AppError.h"
#include "platform/data/Connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Times bulk and small loads through the data layer on identical row counts. main fills a
// temporary SQLite file, prepares a PostgreSQL database when the filter asks for it, then hands
// each chosen engine's connection string to measure, which loads the whole table several times.
// measureSmall instead repeats a tiny query on one open connection, so connecting is left out of
// its figure. Both throw when a load has the wrong size, and main turns that into an error line
// and exit status 1.
constexpr int kRows = 100000;
constexpr int kRuns = 5;

void fillSqlite(const QString& file) {
  {
    // The inner block destroys db and the query before removeDatabase runs; Qt warns that a
    // connection is still in use if a QSqlDatabase or QSqlQuery on it is alive at that point.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
    db.setDatabaseName(file);
    if (!db.open()) throw std::runtime_error(db.lastError().text().toStdString());
    QSqlQuery q(db);
    // The recursion adds a row while g < kRows, so the last g equals kRows and the table holds
    // exactly that many rows. arg() replaces only the %1 marker: the modulo signs are followed by
    // a space and so are not taken for markers. For g = 1007, amount is 1510.5, qty 7 and price
    // 1.0.
    const QStringList statements{
        QStringLiteral("CREATE TABLE bench (id INTEGER, name TEXT, amount DOUBLE, qty INTEGER, day TEXT, "
                       "city TEXT, price DOUBLE, code TEXT, flag INTEGER, note TEXT)"),
        QStringLiteral("INSERT INTO bench WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) "
                       "SELECT g, 'Name ' || g, g * 1.5, g % 100, date('2024-01-01', '+' || (g % 365) || ' days'), "
                       "'City ' || (g % 50), round((g % 1000) / 7.0, 2), 'C' || (g % 999), g % 2, "
                       "'Note number ' || g FROM s")
            .arg(kRows)};
    // One exec per statement, because Qt's SQLite driver refuses several statements in one call.
    // The INSERT is a single statement and so a single transaction, which keeps the filling quick.
    for (const QString& s : statements)
      if (!q.exec(s)) throw std::runtime_error(q.lastError().text().toStdString());
  }
  QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

void fillPostgres(korrin::test::PostgresServer& server, const QString& db) {
  // Same ten column names as the SQLite table, but with native DATE, NUMERIC and BOOLEAN types, so
  // these loads also cover converting such values. The space after each modulo sign matters here
  // too, as arg() would take a sign followed directly by digits for a marker.
  server.exec(db, {QStringLiteral("CREATE TABLE bench (id INTEGER, name VARCHAR(40), amount DOUBLE PRECISION, "
                                  "qty INTEGER, day DATE, city VARCHAR(40), price NUMERIC(12,2), code VARCHAR(10), "
                                  "flag BOOLEAN, note TEXT)"),
                   QStringLiteral("INSERT INTO bench SELECT g, 'Name ' || g, g * 1.5, g % 100, "
                                  "DATE '2024-01-01' + (g % 365), 'City ' || (g % 50), round((g % 1000) / 7.0, 2), "
                                  "'C' || (g % 999), g % 2 = 0, 'Note number ' || g FROM generate_series(1, %1) g")
                       .arg(kRows)});
}

// Median rows per second of kRuns loads.
double measure(const QString& connectionString) {
  std::vector<double> rates;
  for (int run = 0; run < kRuns; ++run) {
    QElapsedTimer t;
    t.start();
    // A new connection in every run, so that each rate includes the cost of connecting.
    auto c = std::make_shared<korrin::data::Connection>(connectionString);
    c->Open();
    korrin::data::Recordset rs;
    rs.setCursorLocation(korrin::data::adUseClient);
    rs.Open(QStringLiteral("SELECT * FROM bench"), c, korrin::data::adOpenForwardOnly, korrin::data::adLockReadOnly);
    // Detach before closing: the recordset is still read below, after its connection is closed.
    // The client-side cursor is what lets it hold the rows by itself.
    rs.setActiveConnection(nullptr);
    c->Close();
    // The clock is read before the size check, which therefore costs the result nothing. A load of
    // 0.5 s gives 100000 / 0.5 = 200000 rows per second.
    const double seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
    if (rs.RecordCount() != kRows || rs.Fields().Count() != 10) throw std::runtime_error("wrong result size");
    rates.push_back(kRows / seconds);
  }
  std::sort(rates.begin(), rates.end());
  // With kRuns = 5 this is index 2, the true middle; an even count would give the upper of the two
  // middle values.
  return rates[rates.size() / 2];
}

// Median microseconds per load of a 3-row result (30 values) on one open connection: what a
// refresh does for each linked shape.
double measureSmall(const QString& connectionString) {
  // A single small load is too short to time well, so each sample averages this many. The heading
  // printed in main spells out 2000 and must change with it.
  constexpr int kLoads = 2000;
  auto c = std::make_shared<korrin::data::Connection>(connectionString);
  c->Open();
  std::vector<double> perLoad;
  for (int run = 0; run < kRuns; ++run) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kLoads; ++i) {
      // Made inside the loop, so creating and destroying the recordset count towards each load.
      korrin::data::Recordset rs;
      rs.setCursorLocation(korrin::data::adUseClient);
      rs.Open(QStringLiteral("SELECT * FROM bench LIMIT 3"), c, korrin::data::adOpenForwardOnly,
              korrin::data::adLockReadOnly);
      if (rs.RecordCount() != 3) throw std::runtime_error("wrong result size");
    }
    // Nanoseconds to microseconds, then per load: 100 ms for 2000 loads gives 50 us.
    perLoad.push_back(static_cast<double>(t.nsecsElapsed()) / 1e3 / kLoads);
  }
  c->Close();
  std::sort(perLoad.begin(), perLoad.end());
  return perLoad[perLoad.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  try {
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/bench.db");
    fillSqlite(file);
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // Matching ignores case, and without an argument the null filter is contained in every name,
    // so all engines run.
    const auto wanted = [&](const char* name) { return QString::fromLatin1(name).contains(only, Qt::CaseInsensitive); };
    korrin::test::PostgresServer server;
    QString db;
    if (wanted("PostgreSQL")) {
      server.start();
      db = server.createDatabase(QStringLiteral("bench"));
      fillPostgres(server, db);
    }

    // The strings are built by functions, called only once an engine has passed the filter. They
    // capture file, server and db by reference, so those must outlive the list.
    const std::vector<std::pair<const char*, std::function<QString()>>> roads{
        {"SQLite (Provider=SQLite)", [&] { return QStringLiteral("Provider=SQLite;Data Source=") + file; }},
        {"ODBC, SQLite3 driver", [&] { return QStringLiteral("Driver=SQLite3;Database=%1;").arg(file); }},
        {"PostgreSQL (Provider=PostgreSQL)", [&] { return server.postgresConnectionString(db); }},
        {"ODBC, PostgreSQL Unicode driver", [&] { return server.odbcConnectionString(db); }},
    };
    std::printf("| engine | rows/s (median of %d loads of %d rows x 10 columns) |\n|---|---|\n", kRuns, kRows);
    for (const auto& [name, cs] : roads) {
      if (!wanted(name)) continue;
      std::printf("| %s | %.0f |\n", name, measure(cs()));
      // Shows each row as soon as it is measured, even when the output goes to a pipe or a file.
      std::fflush(stdout);
    }
    if (wanted("SQLite (Provider=SQLite)"))
      std::printf("\n| small results | us per load (median of %d x 2000 loads of 3 rows x 10 columns) |\n"
                  "|---|---|\n| SQLite (Provider=SQLite) | %.1f |\n",
                  kRuns, measureSmall(QStringLiteral("Provider=SQLite;Data Source=") + file));
    server.stop();
  } catch (const korrin::AppError& e) {
    std::fprintf(stderr, "error %d: %s\n", e.number(), qPrintable(e.description()));
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
