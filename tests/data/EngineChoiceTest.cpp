// Which connection strings open what, and the errors of those that cannot open anything here.
#include "data/DataTestSupport.h"
#include "support/TestEnvironment.h"

#include "platform/data/Connection.h"
#include "platform/data/DataErrors.h"
#include "platform/data/OdbcDrivers.h"

#include <QFile>

#include <string>
#include <vector>

namespace korrin::test {

using namespace korrin::data;

// Opens connections that must fail and reads the number and the text of the error. The number
// tells how far the open got: kErrProviderNotFound when no engine matches the string,
// kErrProviderOpen when an engine was picked but could not open its source. The text must name the
// provider or file at fault, and where the string holds a password, that must not show.
TEST(EngineChoice, UnknownProvidersAreNamedInTheError) {
  struct Case {
    std::string text;
    std::string named;
  };
  const std::vector<Case> cases{
      {"Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=db;Password=Zz9secret", "SQLOLEDB.1"},
      {"Provider=Microsoft.Project.OLEDB.11.0;Project Name=x", "Microsoft.Project.OLEDB.11.0"},
      {"Provider=MSDAORA;Data Source=ora", "MSDAORA"},
  };
  for (const Case& c : cases) {
    Connection conn(QString::fromStdString(c.text));
    const AppError e = errorOf([&] { conn.Open(); });
    EXPECT_EQ(e.number(), kErrProviderNotFound) << c.text;
    EXPECT_TRUE(e.description().contains(QString::fromStdString(c.named))) << e.description().toStdString();
    // Just the first string holds a password, so for the others this passes by itself.
    EXPECT_FALSE(e.description().contains(QStringLiteral("Zz9secret"))) << e.description().toStdString();
    EXPECT_EQ(conn.State(), adStateClosed);
  }
}

TEST(EngineChoice, StringsWithoutAnEngineFailClearly) {
  Connection empty(QStringLiteral("   "));
  // Blanks alone count as no connection string, which is a different error from an unknown
  // provider.
  EXPECT_EQ(errorOf([&] { empty.Open(); }).number(), kErrInvalidConnection);

  // Names a file but no provider, and the file's extension does not stand in for one.
  Connection nothing(QStringLiteral("Data Source=/tmp/x.db;Password=Zz9secret"));
  const AppError e = errorOf([&] { nothing.Open(); });
  EXPECT_EQ(e.number(), kErrProviderNotFound);
  EXPECT_TRUE(e.description().contains(QStringLiteral("/tmp/x.db"))) << e.description().toStdString();
  EXPECT_FALSE(e.description().contains(QStringLiteral("Zz9secret"))) << e.description().toStdString();
}

TEST(EngineChoice, AProviderSetApartCountsWhenTheStringNamesNone) {
  // The file is never created, so the open must fail either way. Without setProvider such a string
  // ends in kErrProviderNotFound, as in the test above, so kErrProviderOpen shows that the
  // separate provider was used.
  const QString file = freshDir(QStringLiteral("apart")) + QStringLiteral("/missing.db");
  Connection c(QStringLiteral("Data Source=") + file);
  c.setProvider(QStringLiteral("SQLite"));
  EXPECT_EQ(c.Provider(), QStringLiteral("SQLite"));
  const AppError e = errorOf([&] { c.Open(); });
  EXPECT_EQ(e.number(), kErrProviderOpen) << "reached the SQLite engine";
  EXPECT_TRUE(e.description().contains(file)) << e.description().toStdString();
}

TEST(EngineChoice, JetStringsOpenOnlyWorkbooksAndAccessFiles) {
  const QString dir = freshDir(QStringLiteral("jet"));
  // The provider is accepted and the file is what gets refused, hence kErrProviderOpen below.
  Connection text(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1/notes.txt").arg(dir));
  const AppError e = errorOf([&] { text.Open(); });
  EXPECT_EQ(e.number(), kErrProviderOpen);
  EXPECT_TRUE(e.description().contains(QStringLiteral("notes.txt"))) << e.description().toStdString();

  Connection missingMdb(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1/gone.mdb").arg(dir));
  const AppError gone = errorOf([&] { missingMdb.Open(); });
  EXPECT_EQ(gone.number(), kErrProviderOpen);
  EXPECT_TRUE(gone.description().contains(QStringLiteral("gone.mdb"))) << gone.description().toStdString();

  // A file that is no Access database: without MDB Tools the error says what to install;
  // with it, the driver refuses the file.
  const QString fake = dir + QStringLiteral("/fake.accdb");
  QFile f(fake);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(2048, '\x01'));
  // Closing writes out what QFile still buffers, so the open below sees all 2048 bytes.
  f.close();
  Connection bogus(QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=") + fake);
  const AppError refused = errorOf([&] { bogus.Open(); });
  EXPECT_EQ(refused.number(), kErrProviderOpen);
  // With the driver installed the wording is its own, so just the number is checked.
  if (!installedOdbcDrivers().contains(QStringLiteral("MDBTools"), Qt::CaseInsensitive)) {
    EXPECT_TRUE(refused.description().contains(QStringLiteral("odbc-mdbtools"))) << refused.description().toStdString();
  }
  EXPECT_EQ(bogus.State(), adStateClosed);
}

}  // namespace korrin::test
