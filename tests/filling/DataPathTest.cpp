// Data paths: relative references against the presentation's folder ("/" the separator, "\"
// understood), the add-in folder marker, addresses and absolute paths, and the connection
// strings whose file is resolved (Jet, SQLite, the SQLite ODBC driver) or left alone.
#include <gtest/gtest.h>

#include "common/InterfaceLanguage.h"
#include "common/DataPath.h"
#include "platform/system/FileNames.h"
#include "support/TestEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

namespace korrin::test {
namespace {

using modGlobalFunctions::ResolveDataPath;

// Checks how data references are turned into usable paths and back, mostly with tables of input
// and expected text. ResolveDataPath gives the location to open, StoredDataPath the form to keep
// for a chosen file, and RebasedDataPath the form needed after the presentation moves to another
// folder. This fixture points the add-in folder at a fixed place for the length of each test.
// LinkedPresentation builds on it with real folders and symbolic links, because there the result
// depends on what is on disk; the plain cases use made-up paths and compare text only.
class DataPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    modDeclares::SetLanguage(QStringLiteral("EN"));
    saved_ = qgetenv("KORRIN_ADDIN_DIR");
    // The folder that the [KORRINFOLDER] cases expect in their results; changing it means changing
    // those rows too.
    qputenv("KORRIN_ADDIN_DIR", "/opt/addin");
  }
  // The environment belongs to the whole process, so without this later tests in the same run
  // would still see /opt/addin.
  void TearDown() override { qputenv("KORRIN_ADDIN_DIR", saved_); }
  QByteArray saved_;
};

struct Case {
  const char* reference;
  const char* expected;
};

TEST_F(DataPathTest, AgainstAPresentationOnThisSystem) {
  const QString base = QStringLiteral("/home/u/Shows/Q1/Sales.pptx");
  // Leading "." and ".." steps are worked off against the base folder: "../../shared/data.mdb"
  // drops Q1 and Shows and gives /home/u/shared/data.mdb, and surplus steps stop at the root. A
  // ".." further inside, as in "data/../x.csv", stays as written. The folder marker is accepted in
  // all upper or all lower case, while "[KorrinFolder]" counts as an ordinary folder name. The
  // last row starts with Data Source, so it is not taken for a connection string and is joined
  // like a file name.
  const Case cases[] = {
      {"", ""},
      {"data.xls", "/home/u/Shows/Q1/data.xls"},
      {"data/figures.txt", "/home/u/Shows/Q1/data/figures.txt"},
      {"./data/figures.txt", "/home/u/Shows/Q1/data/figures.txt"},
      {".\\data\\figures.txt", "/home/u/Shows/Q1/data/figures.txt"},
      {"../../shared/data.mdb", "/home/u/shared/data.mdb"},
      {"..\\..\\shared\\data.mdb", "/home/u/shared/data.mdb"},
      {"../../../../../../etc/x.csv", "/etc/x.csv"},
      {"data/../x.csv", "/home/u/Shows/Q1/data/../x.csv"},
      {".", "/home/u/Shows/Q1/"},
      {"[KORRINFOLDER]\\samples\\sales.mdb", "/opt/addin/samples/sales.mdb"},
      {"[korrinfolder]/samples/x.txt", "/opt/addin/samples/x.txt"},
      {"[KorrinFolder]/x.txt", "/home/u/Shows/Q1/[KorrinFolder]/x.txt"},
      {"/srv/data/x.csv", "/srv/data/x.csv"},
      {"\\\\server\\share\\data.xls", "\\\\server\\share\\data.xls"},
      {"D:\\data.xls", "D:\\data.xls"},
      {"http://host/x.csv", "http://host/x.csv"},
      {"HTTPS://host/x.csv", "HTTPS://host/x.csv"},
      {"ftp://host/x.csv", "ftp://host/x.csv"},
      {"file:///srv/x.csv", "file:///srv/x.csv"},
      {"Data Source=x.mdb;Provider=Microsoft.Jet.OLEDB.4.0",
       "/home/u/Shows/Q1/Data Source=x.mdb;Provider=Microsoft.Jet.OLEDB.4.0"},
  };
  for (const Case& c : cases) {
    // All rows share one EXPECT line, so the trace is what tells which row failed.
    SCOPED_TRACE(c.reference);
    EXPECT_EQ(ResolveDataPath(QString::fromUtf8(c.reference), base), QString::fromUtf8(c.expected));
  }
}

TEST_F(DataPathTest, ConnectionStrings) {
  const QString base = QStringLiteral("/home/u/Shows/Q1/Sales.pptx");
  // The two providers are rewritten differently. For Jet a relative file makes the key DATA
  // SOURCE, and a ";" is added at the end even when one is there, hence ";;" in the second row; an
  // absolute file keeps its key but still gets the ";". For SQLite and its ODBC driver only the
  // file part changes, and ":memory:" is no file. A "Data Source=" inside a quoted password must
  // not be mistaken for the key.
  const Case cases[] = {
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=stock.mdb",
       "Provider=Microsoft.Jet.OLEDB.4.0;DATA SOURCE=/home/u/Shows/Q1/stock.mdb;"},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=stock.mdb;",
       "Provider=Microsoft.Jet.OLEDB.4.0;DATA SOURCE=/home/u/Shows/Q1/stock.mdb;;"},
      {"provider=microsoft.jet.oledb.4.0;data source=/srv/stock.mdb",
       "provider=microsoft.jet.oledb.4.0;data source=/srv/stock.mdb;"},
      {"Provider=SQLite;Data Source=shop.db", "Provider=SQLite;Data Source=/home/u/Shows/Q1/shop.db"},
      {"provider=sqlite;data source=..\\db\\shop.db", "provider=sqlite;data source=/home/u/Shows/db/shop.db"},
      {"Provider=SQLite;Data Source=/srv/shop.db", "Provider=SQLite;Data Source=/srv/shop.db"},
      {"Provider=SQLite;Data Source=:memory:", "Provider=SQLite;Data Source=:memory:"},
      {"Provider=SQLite;Data Source=\"my;shop.db\"", "Provider=SQLite;Data Source=\"/home/u/Shows/Q1/my;shop.db\""},
      {"Provider=SQLite;Password=\"a;Data Source=evil.db\";Data Source=shop.db",
       "Provider=SQLite;Password=\"a;Data Source=evil.db\";Data Source=/home/u/Shows/Q1/shop.db"},
      {"Provider=SQLite;Data Source=[KORRINFOLDER]\\samples\\shop.db",
       "Provider=SQLite;Data Source=/opt/addin/samples/shop.db"},
      {"Driver={SQLite3 ODBC Driver};Database=shop.db", "Driver={SQLite3 ODBC Driver};Database=/home/u/Shows/Q1/shop.db"},
      {"Driver={PostgreSQL Unicode};Server=db;Database=shop", "Driver={PostgreSQL Unicode};Server=db;Database=shop"},
      {"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=x.xlsx", "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=x.xlsx"},
      {"Provider=SQLOLEDB;Data Source=dbserver;Initial Catalog=sales",
       "Provider=SQLOLEDB;Data Source=dbserver;Initial Catalog=sales"},
      {"DSN=sales;UID=me", "DSN=sales;UID=me"},
      {"FILEDSN=sales.dsn", "FILEDSN=sales.dsn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    EXPECT_EQ(ResolveDataPath(QString::fromUtf8(c.reference), base), QString::fromUtf8(c.expected));
  }
}

TEST_F(DataPathTest, FileValuesAreReadAsConnectionsReadThem) {
  // The file resolved is the one the connection will open: braces and a quoted ";" are part of
  // the value's writing, not of the file name.
  const QString base = QStringLiteral("/home/u/Shows/Q1/Sales.pptx");
  // The folder goes inside the quotes or braces, and the doubled '' of 'it''s.db' stays doubled,
  // so the result can be read back by the same rules.
  const Case cases[] = {
      {"Provider=SQLite;Data Source={shop.db}", "Provider=SQLite;Data Source={/home/u/Shows/Q1/shop.db}"},
      {"Provider=SQLite;Data Source='it''s.db';Cache=Shared",
       "Provider=SQLite;Data Source='/home/u/Shows/Q1/it''s.db';Cache=Shared"},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"my;stock.mdb\"",
       "Provider=Microsoft.Jet.OLEDB.4.0;DATA SOURCE=\"/home/u/Shows/Q1/my;stock.mdb\";"},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Extended Properties=\"x;Data Source=evil.mdb\";Data Source=a.mdb",
       "Provider=Microsoft.Jet.OLEDB.4.0;Extended Properties=\"x;Data Source=evil.mdb\";DATA SOURCE=/home/u/Shows/Q1/a.mdb;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    EXPECT_EQ(ResolveDataPath(QString::fromUtf8(c.reference), base), QString::fromUtf8(c.expected));
  }
}

TEST_F(DataPathTest, OtherKindsOfBase) {
  // Here the base varies as well. From C:\Shows\Q1 three steps up stop at C:/, though only two
  // folders can be left. The address has a "/" after its "?", and the reference comes back without
  // being joined to any part of it.
  struct BaseCase {
    const char* base;
    const char* reference;
    const char* expected;
  } cases[] = {
      // Never saved: no folder to join with.
      {"Presentation1", "data/x.csv", "data/x.csv"},
      {"Presentation1", "./x.csv", "x.csv"},
      // Stored on another system.
      {"C:\\Shows\\Q1\\Sales.ppt", "data.xls", "C:/Shows/Q1/data.xls"},
      {"C:\\Shows\\Q1\\Sales.ppt", "..\\..\\..\\x.xls", "C:/x.xls"},
      // Opened from an address.
      {"http://host/d/deck.pptx?a=b/c", "data.csv", "data.csv"},
      // At the root.
      {"/deck.pptx", "../x.csv", "/x.csv"},
  };
  for (const BaseCase& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " | " + c.reference);
    EXPECT_EQ(ResolveDataPath(QString::fromUtf8(c.reference), QString::fromUtf8(c.base)),
              QString::fromUtf8(c.expected));
  }
}

TEST_F(DataPathTest, JoiningAndRecognisingConnectionStrings) {
  EXPECT_EQ(modGlobalFunctions::CalcFolder(QStringLiteral("x"), QStringLiteral("/a/b.pptx")), QStringLiteral("/a/x"));
  EXPECT_TRUE(modGlobalFunctions::IsConnectionString(QStringLiteral(" driver = {x};")));
  // The first key decides: a Provider further along does not make this a connection string. The
  // driver row above shows that case and spaces around the key do not matter.
  EXPECT_FALSE(modGlobalFunctions::IsConnectionString(QStringLiteral("Data Source=x;Provider=y")));
  EXPECT_FALSE(modGlobalFunctions::IsConnectionString(QStringLiteral("=x")));
}

// Folders and links on disk: a/real/deck.pptx is the presentation, b/c/link.pptx a link to it,
// via a link to a/real; a/realm and b hold other files.
class LinkedPresentation : public DataPathTest {
 protected:
  void SetUp() override {
    // This override hides the base version, which has to be called for the add-in folder to be
    // set; TearDown is inherited and puts it back.
    DataPathTest::SetUp();
    // The root is stored with its links resolved, since results are compared as text with paths
    // built from it. If the scratch folder were itself reached through a link, resolved results
    // would not match.
    root_ = sys::realFileName(freshDir(QStringLiteral("linked")));
    ASSERT_FALSE(root_.isEmpty());
    // The name a/realm begins with a/real, so a comparison of bare text prefixes would wrongly
    // place its files inside the presentation's folder.
    for (const char* folder : {"a/real/sub", "a/realm", "b/c"}) ASSERT_TRUE(QDir(root_).mkpath(QLatin1String(folder)));
    // Opening for writing creates an empty file, which is enough: only its location matters. The
    // data files named in the cases are never created.
    QFile deck(at("a/real/deck.pptx"));
    ASSERT_TRUE(deck.open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::link(at("a/real/deck.pptx"), at("b/c/link.pptx")));
    ASSERT_TRUE(QFile::link(at("a/real"), at("via")));
  }
  QString at(const char* relative) const { return root_ + QLatin1Char('/') + QLatin1String(relative); }
  // "@" stands for the test's folder.
  QString expand(const char* text) const { return QString::fromUtf8(text).replace(u'@', root_); }

  QString root_;
};

TEST_F(LinkedPresentation, DataResolvesAgainstTheFolderOfThePresentationFile) {
  // The link's own folder does not count: link.pptx in b/c finds its data in a/real. Resolving has
  // to come before "..": from via/deck.pptx, "../shared.xlsx" means a/shared.xlsx, whereas going
  // up from via by text alone would give the test's root.
  const struct {
    const char* base;
    const char* reference;
    const char* expected;
  } cases[] = {
      {"@/b/c/link.pptx", "data.csv", "@/a/real/data.csv"},
      {"@/b/c/link.pptx", "../shared.xlsx", "@/a/shared.xlsx"},
      {"@/b/c/link.pptx", "Provider=SQLite;Data Source=shop.db", "Provider=SQLite;Data Source=@/a/real/shop.db"},
      {"@/via/deck.pptx", "../shared.xlsx", "@/a/shared.xlsx"},
      {"@/a/real/deck.pptx", "data.csv", "@/a/real/data.csv"},
      // No such file: taken as named.
      {"@/b/c/gone.pptx", "data.csv", "@/b/c/data.csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " | " + c.reference);
    EXPECT_EQ(ResolveDataPath(QString::fromUtf8(c.reference), expand(c.base)), expand(c.expected));
  }
}

TEST_F(LinkedPresentation, AChosenFileInsideThePresentationsFolderIsStoredRelativeToIt) {
  // Both paths are compared by real folder, so a file picked through via is still stored as
  // "sub/data.csv". By the same rule a file beside the link in b/c lies outside, as the
  // presentation really is in a/real.
  const struct {
    const char* base;
    const char* chosen;
    const char* stored;
  } cases[] = {
      {"@/a/real/deck.pptx", "@/a/real/data.csv", "data.csv"},
      {"@/a/real/deck.pptx", "@/a/real/sub/data.csv", "sub/data.csv"},
      {"@/a/real/deck.pptx", "@/via/sub/data.csv", "sub/data.csv"},
      {"@/b/c/link.pptx", "@/a/real/data.csv", "data.csv"},
      // Outside it: as chosen.
      {"@/b/c/link.pptx", "@/b/c/data.csv", "@/b/c/data.csv"},
      {"@/a/real/deck.pptx", "@/a/realm/data.csv", "@/a/realm/data.csv"},
      {"@/a/real/deck.pptx", "@/a/data.csv", "@/a/data.csv"},
      {"Presentation1", "@/a/real/data.csv", "@/a/real/data.csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " | " + c.chosen);
    EXPECT_EQ(modGlobalFunctions::StoredDataPath(expand(c.chosen), expand(c.base)), expand(c.stored));
  }
}

// A presentation saved into another folder: each relative reference is rewritten to lead to
// the file it led to; absolute ones, addresses, the add-in's folder and other databases stay.
TEST_F(LinkedPresentation, AMoveToAnotherFolderKeepsEveryRelativeReferenceOnItsFile) {
  // A new reference climbs from the new folder to the shared one and then descends: from b/c to
  // a/real is two up, then a/real, giving "../../a/real/data.csv". Saving to via/other.pptx
  // changes nothing, because via is a/real. Unlike resolving, rebasing a Jet string keeps the key
  // as written and adds no ";".
  const struct {
    const char* from;
    const char* to;
    const char* reference;
    const char* rebased;
  } cases[] = {
      {"@/a/real/deck.pptx", "@/b/c/new.pptx", "data.csv", "../../a/real/data.csv"},
      {"@/a/real/deck.pptx", "@/b/c/new.pptx", "sub\\data.csv", "../../a/real/sub/data.csv"},
      {"@/a/real/deck.pptx", "@/b/c/new.pptx", "./../shared.xlsx", "../../a/shared.xlsx"},
      {"@/a/real/deck.pptx", "@/a/real/sub/new.pptx", "data.csv", "../data.csv"},
      {"@/a/real/deck.pptx", "@/a/new.pptx", "sub/../data.csv", "real/data.csv"},
      // The file a link names: its folder is the one the data was read from.
      {"@/b/c/link.pptx", "@/b/new.pptx", "data.csv", "../a/real/data.csv"},
      {"@/a/real/deck.pptx", "@/b/c/new.pptx", "Provider=SQLite;Data Source=shop.db",
       "Provider=SQLite;Data Source=../../a/real/shop.db"},
      {"@/a/real/deck.pptx", "@/b/c/new.pptx", "Provider=SQLite;Data Source='my shop.db';Mode=ReadOnly",
       "Provider=SQLite;Data Source='../../a/real/my shop.db';Mode=ReadOnly"},
      {"@/a/real/deck.pptx", "@/b/c/new.pptx", "Driver={SQLite3 ODBC Driver};Database=shop.db",
       "Driver={SQLite3 ODBC Driver};Database=../../a/real/shop.db"},
      {"@/a/real/deck.pptx", "@/b/c/new.pptx", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=old.mdb",
       "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=../../a/real/old.mdb"},
      // Sharing nothing but the root with the new folder: absolute.
      {"@/a/real/deck.pptx", "/new.pptx", "data.csv", "@/a/real/data.csv"},
      // Kept as they are.
      {"@/a/real/deck.pptx", "@/a/real/other.pptx", "data.csv", "data.csv"},
      {"@/a/real/deck.pptx", "@/via/other.pptx", "data.csv", "data.csv"},
      {"@/a/real/deck.pptx", "@/b/c/new.pptx", "/srv/data.csv", "/srv/data.csv"},
      {"@/a/real/deck.pptx", "@/b/c/new.pptx", "Provider=SQLite;Data Source=/srv/shop.db",
       "Provider=SQLite;Data Source=/srv/shop.db"},
      {"@/a/real/deck.pptx", "@/b/c/new.pptx", "Provider=SQLite;Data Source=:memory:",
       "Provider=SQLite;Data Source=:memory:"},
      {"@/a/real/deck.pptx", "@/b/c/new.pptx", "Provider=PostgreSQL;Host=db;Database=shop",
       "Provider=PostgreSQL;Host=db;Database=shop"},
      {"@/a/real/deck.pptx", "@/b/c/new.pptx", "https://example.org/data.csv", "https://example.org/data.csv"},
      {"@/a/real/deck.pptx", "@/b/c/new.pptx", "[KORRINFOLDER]/data.csv", "[KORRINFOLDER]/data.csv"},
      {"Presentation1", "@/b/c/new.pptx", "data.csv", "data.csv"},
      {"@/a/real/deck.pptx", "@/b/c/new.pptx", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " > " + c.to + " | " + c.reference);
    const QString reference = expand(c.reference);
    const QString rebased = modGlobalFunctions::RebasedDataPath(reference, expand(c.from), expand(c.to));
    EXPECT_EQ(rebased, expand(c.rebased));
    // It leads to the file the reference led to.
    const auto reached = [](const QString& resolved) {
      const QString clean = QDir::cleanPath(resolved);
      // Connection strings and addresses do not start with "/", so they are compared as cleaned
      // text.
      if (!clean.startsWith(u'/')) return clean;
      const qsizetype slash = clean.lastIndexOf(u'/');
      // Only the folder is looked up, because the data file does not exist; a folder that is
      // missing too, such as /srv on many systems, is kept as written.
      const QString folder = sys::realFileName(clean.left(slash));
      return (folder.isEmpty() ? clean.left(slash) : folder) + clean.mid(slash);
    };
    // An unsaved presentation has no folder, so "data.csv" resolves to itself before the save and
    // to a path in b/c after it; the two cannot agree. An empty reference leads to no file.
    if (!reference.isEmpty() && c.from[0] == '@') {
      EXPECT_EQ(reached(ResolveDataPath(rebased, expand(c.to))), reached(ResolveDataPath(reference, expand(c.from))));
    }
  }
}

}  // namespace
}  // namespace korrin::test
