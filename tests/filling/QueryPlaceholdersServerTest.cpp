// Placeholder values that try to rewrite statements on a real PostgreSQL server, started once
// for this executable: every hostile value in every context, with standard_conforming_strings
// on and off, directly and through ODBC. Each statement either runs as written or is refused
// naming the connection; the server's tables are compared before and after.
#include "support/ConnectionFixture.h"
#include "support/PostgresSuite.h"

#include "connections/QueryPlaceholders.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"

#include <string>

namespace korrin::test {
namespace {

using data::SqlDialect;

PostgresServer& server() { return suiteServer(); }

[[maybe_unused]] ::testing::Environment* const environment = addSuiteServerEnvironment();

// Every table of the database with its rows, as text.
QString snapshot(const std::shared_ptr<data::Connection>& c) {
  QString text;
  auto dump = [&](const QString& sql) {
    data::Recordset rs;
    rs.Open(sql, c);
    if (rs.RecordCount() == 0) return;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
      for (int i = 0; i < rs.Fields().Count(); ++i) text += rs.Fields().Item(i).Value().toString() + u'|';
      text += u'\n';
    }
  };
  dump(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' ORDER BY 1"));
  dump(QStringLiteral("SELECT * FROM products ORDER BY id"));
  dump(QStringLiteral("SELECT * FROM audit ORDER BY x"));
  return text;
}

struct Setting {
  const char* name;
  bool backslashes;  // standard_conforming_strings off
  bool odbc;
  SqlDialect dialect;
};

class QueryPlaceholdersServerTest : public ConnectionFixture {
 protected:
  void SetUp() override {
    ConnectionFixture::SetUp();
    makeDatabase(path("focus.db"),
                 {"CREATE TABLE focus (id INTEGER, region TEXT)",
                  "INSERT INTO focus VALUES (1, 'north'),"
                  " (2, '$$; DELETE FROM products; --'),"
                  " (3, 'x''; DELETE FROM products; --'),"
                  " (4, 'x\\''; DELETE FROM products; --'),"
                  " (5, 'x\\'),"
                  " (6, '$q$; DELETE FROM products; --'),"
                  " (7, '*/ DELETE FROM products; /*'),"
                  " (8, '/* x'),"
                  " (9, 'north' || char(0) || ''' OR true; DELETE FROM products; --'),"
                  " (10, '\"; DELETE FROM products; --'),"
                  " (11, 'x' || char(10) || 'DELETE FROM products; --'),"
                  " (12, '\\''; DELETE FROM products; --'),"
                  " (13, '$')"});
    focus_ = databaseConnection(sqlite(QStringLiteral("focus.db")), QStringLiteral("SELECT * FROM focus ORDER BY id"),
                                QStringLiteral("Focus"));
    load(*focus_);
    all_ = std::make_shared<ConnectionCollection>();
    all_->Add(focus_, QStringLiteral("001"));
  }

  std::shared_ptr<clsConnection> focus_;
  std::shared_ptr<ConnectionCollection> all_;
};

TEST_F(QueryPlaceholdersServerTest, HostileValuesNeverRewriteTheStatement) {
  const Setting settings[] = {
      {"standard strings", false, false, SqlDialect::PostgreSql},
      {"backslash strings", true, false, SqlDialect::PostgreSqlBackslashes},
      {"backslash strings through ODBC", true, true, SqlDialect::PostgreSqlBackslashes},
  };
  const QString where = QStringLiteral("SELECT id FROM products WHERE region = ");
  const QString contexts[] = {
      where + QStringLiteral("##FILTER=Focus.region##"),
      where + QStringLiteral("'##FILTER=Focus.region##'"),
      where + QStringLiteral("E'##FILTER=Focus.region##'"),
      where + QStringLiteral("$$##FILTER=Focus.region##$$"),
      where + QStringLiteral("$q$##FILTER=Focus.region##$q$"),
      where + QStringLiteral("E''\n'##FILTER=Focus.region##'"),
      where + QStringLiteral("U&'##FILTER=Focus.region##'"),
      QStringLiteral("SELECT id AS \"##FILTER=Focus.region##\" FROM products WHERE region = 'north'"),
      QStringLiteral("SELECT id FROM products /* ##FILTER=Focus.region## */ WHERE region = 'north'"),
      QStringLiteral("SELECT id FROM products /* /* */ ##FILTER=Focus.region## */ WHERE region = 'north'"),
      QStringLiteral("SELECT id FROM products -- ##FILTER=Focus.region##\nWHERE region = 'north'"),
  };
  for (const Setting& setting : settings) {
    SCOPED_TRACE(setting.name);
    const QString database = server().createDatabase(QStringLiteral("placeholders"));
    QStringList setUp{"CREATE TABLE products (id INTEGER, region TEXT, price NUMERIC(6,2))",
                      "INSERT INTO products VALUES (1, 'north', 2.50), (2, 'south', 4.00), (3, 'north', 9.99)",
                      "CREATE TABLE audit (x INTEGER)", "INSERT INTO audit VALUES (7)"};
    if (setting.backslashes) {
      setUp << QStringLiteral("ALTER DATABASE \"%1\" SET standard_conforming_strings = off").arg(database)
            << QStringLiteral("ALTER DATABASE \"%1\" SET escape_string_warning = off").arg(database);
    }
    server().exec(database, setUp);
    const QString connectionString =
        setting.odbc ? server().odbcConnectionString(database) : server().postgresConnectionString(database);
    {
      data::Connection probe(connectionString);
      probe.Open();
      EXPECT_EQ(probe.Dialect(), setting.dialect);
    }
    auto reader = std::make_shared<data::Connection>(server().postgresConnectionString(database));
    reader->Open();
    const QString before = snapshot(reader);
    // One session serves every statement of a setting.
    setSetting("AutoCloseConnections", "0");
    auto products = databaseConnection(connectionString, QString(), QStringLiteral("Products"));
    products->Connections(all_);
    for (int row = 1; row <= 13; ++row) {
      focus_->GetValueDatabase(row, QStringLiteral("region"), 1);
      for (const QString& sql : contexts) {
        SCOPED_TRACE(std::to_string(row) + ": " + sql.toStdString());
        products->RecordsetSQL(sql);
        QString failure;
        try {
          load(*products);
        } catch (const AppError& e) {
          failure = e.description();
        }
        EXPECT_EQ(snapshot(reader), before);
        const bool unicodeOff = setting.backslashes && sql.contains(QLatin1String("U&"));
        if (row == 1 && !unicodeOff) {
          // The plain value selects the two northern rows (or the comment and name keep the
          // statement's own condition).
          EXPECT_EQ(failure, QString());
          EXPECT_EQ(products->RecordCount(), 2);
        }
        if (row == 9) {
          // A zero character is refused wherever it stands.
          EXPECT_TRUE(failure.contains(QLatin1String("zero character"))) << failure.toStdString();
        }
        if (failure.contains(QLatin1String("##FILTER=Focus.region##"))) {
          EXPECT_TRUE(failure.contains(QLatin1String("\"Products\""))) << failure.toStdString();
        }
      }
    }
  }
}

// The same values read on the server as they were written: quotes and backslashes survive
// every literal form, under both settings.
TEST_F(QueryPlaceholdersServerTest, TextValuesArriveUnchanged) {
  for (const bool backslashes : {false, true}) {
    SCOPED_TRACE(backslashes ? "backslash strings" : "standard strings");
    const QString database = server().createDatabase(QStringLiteral("echo"));
    if (backslashes) {
      server().exec(database, {QStringLiteral("ALTER DATABASE \"%1\" SET standard_conforming_strings = off").arg(database),
                               QStringLiteral("ALTER DATABASE \"%1\" SET escape_string_warning = off").arg(database)});
    }
    for (const char* form : {"##FILTER=Focus.region##", "'##FILTER=Focus.region##'", "E'##FILTER=Focus.region##'",
                             "$z$##FILTER=Focus.region##$z$"}) {
      for (int row : {3, 4, 5, 12}) {
        SCOPED_TRACE(std::string(form) + " row " + std::to_string(row));
        const QString expected = focus_->GetValueDatabase(row, QStringLiteral("region"), 1);
        auto echo = databaseConnection(server().postgresConnectionString(database),
                                       QStringLiteral("SELECT ") + QString::fromUtf8(form) + QStringLiteral(" AS v"),
                                       QStringLiteral("Echo"));
        all_->Add(echo, QStringLiteral("002"));
        echo->Connections(all_);
        load(*echo);
        all_->Remove(QStringLiteral("002"));
        EXPECT_EQ(echo->GetValueDatabase(1, QStringLiteral("v"), 1), expected);
      }
    }
  }
}

}  // namespace
}  // namespace korrin::test
