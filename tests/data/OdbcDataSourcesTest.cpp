// The ODBC data sources the driver manager lists, from a user's and a system odbc.ini made here.
// Its own executable: the driver manager fixes the system folder on its first call in a process.
#include "platform/data/OdbcDrivers.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace korrin::test {
namespace {

void writeFile(const QString& path, const QByteArray& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(text);
}

class OdbcDataSources : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = freshDir(QStringLiteral("odbc-ini"));
    QDir(root_).mkdir(QStringLiteral("system"));
    writeFile(root_ + QStringLiteral("/system/odbc.ini"),
              "[ODBC]\nTrace = No\n\n[Warehouse]\nDriver = SQLite3\n\n[Shared]\nDriver = SQLite3\n");
    writeFile(root_ + QStringLiteral("/user.ini"),
              "[ODBC Data Sources]\nSales = SQLite3\n\n[Sales]\nDriver = SQLite3\nDatabase = /x.db\n\n"
              "[Ventes \xc3\xa9t\xc3\xa9 2024]\nDriver = SQLite3\n\n[shared]\nDriver = SQLite3\n\n"
              "[ODBC]\nTrace = No\n");
    writeFile(root_ + QStringLiteral("/other.ini"), "[Later]\nDriver = SQLite3\n");
    // The driver manager's own variables; it finds the user's file through the account, not $HOME.
    qputenv("ODBCSYSINI", QFile::encodeName(root_ + QStringLiteral("/system")));
  }
  void SetUp() override { qputenv("ODBCINI", QFile::encodeName(root_ + QStringLiteral("/user.ini"))); }
  void TearDown() override { qunsetenv("ODBCINI"); }

  static QString root_;
};

QString OdbcDataSources::root_;

TEST_F(OdbcDataSources, UsersThenTheSystemsEachOnceWithoutTheSettingsSections) {
  const QStringList expected{QStringLiteral("Sales"), QString::fromUtf8("Ventes \xc3\xa9t\xc3\xa9 2024"),
                             QStringLiteral("shared"), QStringLiteral("Warehouse")};
  EXPECT_EQ(data::installedOdbcDataSources(), expected) << data::installedOdbcDataSources().join(u'|').toStdString();
}

TEST_F(OdbcDataSources, AnotherOrAMissingUserFileIsReadAfresh) {
  ASSERT_TRUE(data::installedOdbcDataSources().contains(QStringLiteral("Sales")));
  const struct {
    const char* file;
    QStringList expected;
  } cases[] = {
      {"/other.ini", {QStringLiteral("Later"), QStringLiteral("Warehouse"), QStringLiteral("Shared")}},
      {"/missing.ini", {QStringLiteral("Warehouse"), QStringLiteral("Shared")}},
  };
  for (const auto& c : cases) {
    qputenv("ODBCINI", QFile::encodeName(root_ + QLatin1String(c.file)));
    EXPECT_EQ(data::installedOdbcDataSources(), c.expected) << c.file;
  }
}

}  // namespace
}  // namespace korrin::test
