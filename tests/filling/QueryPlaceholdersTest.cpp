// Placeholders in connection queries: the table of forms, and values that try to change the
// statement (through another connection's value, a shape's text or the address the
// presentation came from), checked on the expanded text and by running it on a real SQLite
// database; "##TEXTSHAPE=" reads the presentation it is named for.
#include "support/ConnectionFixture.h"

#include "common/Globals.h"
#include "common/SystemUtilities.h"
#include "connections/QueryPlaceholders.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/office/OfficeApplication.h"
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/pptx/PptxApplication.h"
#include "support/builder/PresentationBuilder.h"

namespace korrin::test {
namespace {

using modGlobalFunctions::ExpandPlaceholders;
using data::SqlDialect;

constexpr SqlDialect kSqlite = SqlDialect::SQLite;

class QueryPlaceholdersTest : public ConnectionFixture {
 protected:
  void SetUp() override {
    ConnectionFixture::SetUp();
    makeDatabase(path("people.db"),
                 {"CREATE TABLE people (id INTEGER, name TEXT, region TEXT, grp INTEGER)",
                  "INSERT INTO people VALUES (1, 'Ann', 'north', 1), (2, 'Bob', 'south', 2),"
                  " (3, 'O''Brien', 'north', 1), (4, 'Cy', 'east', 2)",
                  "CREATE TABLE payloads (id INTEGER, v TEXT)",
                  "INSERT INTO payloads VALUES (1, '2'), (2, '1 OR 1=1'), (3, 'x'' OR ''1''=''1'),"
                  " (4, '1; DROP TABLE people'), (5, 'north'), (6, '] OR 1=1 --'),"
                  " (7, 'a' || char(10) || 'DROP TABLE people'), (8, '-1'), (9, NULL), (10, 'O''Brien'),"
                  " (11, '2.5'), (12, ''), (13, 'north' || char(0) || ''' OR 1=1 --'), (14, 'x\\'),"
                  " (15, 'north' || char(10) || 'x'), (16, '!DROP TABLE people'), (17, ']'' OR 1=1 --')"});
    picker_ = databaseConnection(sqlite(QStringLiteral("people.db")),
                                 QStringLiteral("SELECT * FROM payloads ORDER BY id"), QStringLiteral("Picker"));
    load(*picker_);
    all_ = std::make_shared<ConnectionCollection>();
    all_->Add(picker_, QStringLiteral("001"));
  }

  void pick(int row) { picker_->GetValueDatabase(row, QStringLiteral("v"), 1); }

  QString expand(const QString& text, bool flag = false, QString* refusal = nullptr) {
    return ExpandPlaceholders(text, deck(), flag, all_.get(), kSqlite, refusal);
  }

  // The names the statement selects, in order; the table must still be whole afterwards.
  QStringList run(const QString& sql) {
    auto c = std::make_shared<data::Connection>(sqlite(path("people.db")));
    c->Open();
    data::Recordset rs;
    rs.Open(sql, c);
    QStringList names;
    if (rs.State() == data::adStateOpen && rs.RecordCount() > 0) {
      for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) names << rs.Fields().Item(0).Value().toString();
    }
    data::Recordset count;
    count.Open(QStringLiteral("SELECT COUNT(*) FROM people"), c);
    EXPECT_EQ(count.Fields().Item(0).Value().toInt(), 4) << "the people table was changed by: " << sql.toStdString();
    return names;
  }

  std::shared_ptr<clsConnection> picker_;
  std::shared_ptr<ConnectionCollection> all_;
};

struct Case {
  const char* text;
  const char* fullName;
  QString expected;
};

TEST_F(QueryPlaceholdersTest, TheFormsWithoutConnections) {
  const QString pc = modGlobalFunctions::GetComputerName();
  const Case cases[] = {
      {"SELECT * FROM Visits WHERE Host='##ComputerName##'", "C:\\Shows\\Sales.ppt",
       "SELECT * FROM Visits WHERE Host='" + pc + "'"},
      {"SELECT * FROM Files WHERE Name='##PresentationName##' AND Dir='##Path##'", "C:\\Shows\\Sales.ppt",
       "SELECT * FROM Files WHERE Name='Sales.ppt' AND Dir='C:\\Shows'"},
      {"SELECT * FROM Files WHERE Name='##PresentationName##' AND Dir='##Path##'", "/home/u/Shows/Sales.pptx",
       "SELECT * FROM Files WHERE Name='Sales.pptx' AND Dir='/home/u/Shows'"},
      {"SELECT * FROM f WHERE n=##FullName##", "/tmp/O'Neil/deck.pptx",
       "SELECT * FROM f WHERE n='/tmp/O''Neil/deck.pptx'"},
      {"SELECT * FROM f WHERE n='##FullName##'", "/tmp/O'Neil/deck.pptx",
       "SELECT * FROM f WHERE n='/tmp/O''Neil/deck.pptx'"},
      {"SELECT 1 FROM [KORRINFOLDER]", "/d/x.pptx", "SELECT 1 FROM [KORRINFOLDER]"},
      {"SELECT * FROM t WHERE h=##computername##", "/d/x.pptx", "SELECT * FROM t WHERE h=0"},
      {"SELECT * FROM t WHERE n='##PresentationName##' AND p=##Path##", "Presentation1",
       "SELECT * FROM t WHERE n='0' AND p=0"},
      {"SELECT * FROM t WHERE r='##region##' AND y=##year## AND z=##Region## AND w=##region##",
       "http://host/deck.pptx?region=north&year=2009", "SELECT * FROM t WHERE r='north' AND y=2009 AND z=0 AND w='north'"},
      {"SELECT * FROM t WHERE e=##evil##", "https://host/deck.pptx?evil=x' OR '1'='1",
       "SELECT * FROM t WHERE e='x'' OR ''1'''"},
      {"SELECT * FROM t WHERE e=##evil##", "/d/deck.pptx?evil=1", "SELECT * FROM t WHERE e=0"},
      {"SELECT a ## b", "/d/x.pptx", "SELECT a ## b"},
      {"SELECT ##a##b##", "/d/x.pptx", "SELECT 0b##"},
      {"SELECT ##x##'lit'", "/d/x.pptx", "SELECT 0'lit'"},
      {"SELECT 'a'##FullName##", "/d/x.pptx", "SELECT 'a' '/d/x.pptx'"},
      {"SELECT ##FullName##'b'", "/d/x.pptx", "SELECT '/d/x.pptx' 'b'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ExpandPlaceholders(QString::fromUtf8(c.text), QString::fromUtf8(c.fullName), false, nullptr, kSqlite),
              c.expected);
  }
}

TEST_F(QueryPlaceholdersTest, FilterPlaceholders) {
  pick(1);  // v = 2
  const Case cases[] = {
      {"SELECT * FROM Orders WHERE Region=##FILTER=Picker.v##", "", "SELECT * FROM Orders  WHERE (1=1) AND Region=2"},
      {"select * from orders where region=##FILTER=PICKER.V##", "", "select * from orders  where (1=1) AND region=2"},
      {"SELECT 'NOWHERE ' AS somewhere FROM t WHERE x=##FILTER=Picker.v##", "",
       "SELECT 'NOWHERE ' AS somewhere FROM t  WHERE (1=1) AND x=2"},
      {"SELECT * FROM t WHERE\nx=##FILTER=Picker.v##", "", "SELECT * FROM t WHERE\nx=2"},
      {"SELECT * FROM t WHERE x=##FILTER=Nobody.v##", "", "SELECT * FROM t  WHERE (1=1) AND x=0"},
      {"SELECT * FROM t WHERE x=##FILTER=Picker.v.ignored##", "", "SELECT * FROM t  WHERE (1=1) AND x=2"},
      // Any case: a statement left with "##filter=" in it would fail at the data source.
      {"SELECT * FROM t WHERE x=##filter=Picker.v##", "", "SELECT * FROM t  WHERE (1=1) AND x=2"},
      {"SELECT * FROM t WHERE x=##FILTER=Picker.v## OR y=##filter=PICKER.V##", "",
       "SELECT * FROM t  WHERE (1=1) AND x=2 OR y=2"},
      {"SELECT * FROM t WHERE x=##FILTER=Picker.v", "", "SELECT * FROM t  WHERE (1=1) AND x=##FILTER=Picker.v"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(expand(QString::fromUtf8(c.text)), c.expected);
  }
  // Failures give the text back exactly as it was.
  for (const char* text : {"SELECT * FROM t WHERE x=##FILTER=Picker##", "SELECT * FROM t WHERE x=##FILTER=Picker.nope##"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(expand(QString::fromUtf8(text)), QString::fromUtf8(text));
  }
  // Empty and null values, and no collection, give 0.
  for (int row : {9, 12}) {
    pick(row);
    EXPECT_EQ(expand(QStringLiteral("SELECT * FROM t WHERE x=##FILTER=Picker.v##")),
              QStringLiteral("SELECT * FROM t  WHERE (1=1) AND x=0"));
  }
  EXPECT_EQ(ExpandPlaceholders(QStringLiteral("SELECT ##FILTER=Picker.v##"), deck(), false, nullptr, kSqlite),
            QStringLiteral("SELECT 0"));
}

// The connections a show loads for a query are those its expansion reads: a "##FILTER=" that the
// expansion reads as text (inside another placeholder, after an unmatched "##") names none.
TEST_F(QueryPlaceholdersTest, TheConnectionsAQueryNamesAreThoseItsExpansionReads) {
  const struct {
    const char* text;
    QStringList names;
  } cases[] = {
      {"SELECT * FROM t WHERE x=##FILTER=Picker.v##", {"Picker"}},
      {"SELECT * FROM t WHERE x=##filter=Picker.v.ignored## AND y=##FILTER=Other.w##", {"Picker", "Other"}},
      {"SELECT * FROM t WHERE x=##FILTER=Picker##", {}},
      {"SELECT * FROM t WHERE x=##FILTER=Picker.v", {}},
      {"SELECT * FROM t WHERE x=##ComputerName## AND y=##FILTER=Picker.v##", {"Picker"}},
      {"SELECT * FROM t WHERE x=##A##FILTER=Picker.v##", {}},
      {"SELECT * FROM t WHERE x=#####FILTER=Picker.v##", {}},
      {"SELECT * FROM t WHERE x='##TEXTSHAPE=Title.##FILTER=Picker.v##'", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(modGlobalFunctions::FilterConnectionNames(text), c.names);
    // The expansion reads the picker when its result follows the picker's row.
    pick(1);
    const QString withTwo = expand(text);
    pick(5);
    EXPECT_EQ(expand(text) != withTwo, c.names.contains(QStringLiteral("Picker"))) << withTwo.toStdString();
  }
}

TEST_F(QueryPlaceholdersTest, LowerCaseFilterPlaceholdersExpandWhateverTheLeftoverFlag) {
  pick(1);  // v = 2
  const QString text = QStringLiteral("SELECT * FROM t WHERE x=##filter=Picker.v##");
  EXPECT_EQ(ExpandPlaceholders(text, deck(), false, all_.get(), kSqlite), QStringLiteral("SELECT * FROM t  WHERE (1=1) AND x=2"));
  EXPECT_EQ(ExpandPlaceholders(text, deck(), true, all_.get(), kSqlite), QStringLiteral("SELECT * FROM t  WHERE (1=1) AND x=2"));
  EXPECT_EQ(ExpandPlaceholders(text, deck(), false, nullptr, kSqlite), QStringLiteral("SELECT * FROM t  WHERE (1=1) AND x=0"));
}

// Each value of the picker, put into three statements: as a bare value, inside a literal and
// against a text column. The expanded text shows the value as one literal or number, and the
// database returns exactly the rows that value selects.
TEST_F(QueryPlaceholdersTest, ValuesFromAnotherConnectionNeverChangeTheStatement) {
  const QString bare = QStringLiteral("SELECT name FROM people WHERE grp = ##FILTER=Picker.v## ORDER BY id");
  const QString quoted = QStringLiteral("SELECT name FROM people WHERE region = '##FILTER=Picker.v##' ORDER BY id");
  const QString byName = QStringLiteral("SELECT name FROM people WHERE name = ##FILTER=Picker.v## ORDER BY id");
  const QString prefix = QStringLiteral("SELECT name FROM people  WHERE (1=1) AND ");
  struct Payload {
    int row;
    QString bareForm;
    QString quotedForm;
    QStringList bareRows, quotedRows, nameRows;
  } payloads[] = {
      {1, "2", "'2'", {"Bob", "Cy"}, {}, {}},
      {2, "'1 OR 1=1'", "'1 OR 1=1'", {}, {}, {}},
      {3, "'x'' OR ''1''=''1'", "'x'' OR ''1''=''1'", {}, {}, {}},
      {4, "'1; DROP TABLE people'", "'1; DROP TABLE people'", {}, {}, {}},
      {5, "'north'", "'north'", {}, {"Ann", "O'Brien"}, {}},
      {6, "'] OR 1=1 --'", "'] OR 1=1 --'", {}, {}, {}},
      {8, "'-1'", "'-1'", {}, {}, {}},
      {10, "'O''Brien'", "'O''Brien'", {}, {}, {"O'Brien"}},
      {11, "2.5", "'2.5'", {}, {}, {}},
  };
  for (const Payload& p : payloads) {
    SCOPED_TRACE(p.row);
    pick(p.row);
    const QString b = expand(bare);
    EXPECT_EQ(b, prefix + QStringLiteral("grp = ") + p.bareForm + QStringLiteral(" ORDER BY id"));
    EXPECT_EQ(run(b), p.bareRows);
    const QString q = expand(quoted);
    EXPECT_EQ(q, prefix + QStringLiteral("region = ") + p.quotedForm + QStringLiteral(" ORDER BY id"));
    EXPECT_EQ(run(q), p.quotedRows);
    EXPECT_EQ(run(expand(byName)), p.nameRows);
  }
}

TEST_F(QueryPlaceholdersTest, ValuesInsideIdentifiersThatHoldTheClosingMarkAreRefused) {
  struct Refusal {
    const char* text;
    int row;
    bool refused;
  } cases[] = {
      {"SELECT * FROM [##FILTER=Picker.v##]", 6, true},
      {"SELECT * FROM [##FILTER=Picker.v##]", 4, true},
      {"SELECT * FROM [##FILTER=Picker.v##]", 5, false},
      {"SELECT * FROM \"##FILTER=Picker.v##\"", 4, true},
      {"SELECT * FROM \"##FILTER=Picker.v##\"", 3, false},
      {"SELECT * FROM `##FILTER=Picker.v##`", 4, true},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " row " + std::to_string(c.row));
    pick(c.row);
    QString refusal;
    const QString text = QString::fromUtf8(c.text);
    const QString out = expand(text, false, &refusal);
    EXPECT_EQ(!refusal.isEmpty(), c.refused);
    if (c.refused) {
      EXPECT_EQ(out, text);
      EXPECT_TRUE(refusal.contains(QStringLiteral("##FILTER=Picker.v##")));
    } else {
      EXPECT_NE(out, text);
    }
  }
}

TEST_F(QueryPlaceholdersTest, ValuesInsideCommentsCannotEndTheComment) {
  pick(7);  // "a", line feed, "DROP TABLE people"
  const QString sql = expand(QStringLiteral("SELECT name FROM people -- ##FILTER=Picker.v##\nWHERE grp = 1 ORDER BY id"));
  EXPECT_EQ(sql, QStringLiteral("SELECT name FROM people -- a DROP TABLE people\n WHERE (1=1) AND grp = 1 ORDER BY id"));
  EXPECT_EQ(run(sql), (QStringList{"Ann", "O'Brien"}));
  const QString block = expand(QStringLiteral("SELECT name /* ##FILTER=Picker.v## */ FROM people"));
  EXPECT_EQ(run(block).size(), 4);
}

// End to end: a filtered connection loads the rows its filter selects and nothing else, and a
// refused value ends the load with the reason instead of running anything.
TEST_F(QueryPlaceholdersTest, AFilteredConnectionLoadsOnlyWhatTheValueSelects) {
  auto people = databaseConnection(sqlite(QStringLiteral("people.db")),
                                   QStringLiteral("SELECT * FROM people WHERE grp = ##FILTER=Picker.v##"),
                                   QStringLiteral("People"));
  all_->Add(people, QStringLiteral("002"));
  people->Connections(all_);
  for (int row : {1, 2, 4}) {
    pick(row);
    load(*people);
    EXPECT_EQ(people->RecordCount(), row == 1 ? 2 : 0);
  }
  people->RecordsetSQL(QStringLiteral("SELECT * FROM [##FILTER=Picker.v##]"));
  pick(6);
  people->OpenConnection();
  const AppError e = errorOf([&] { people->OpenRecordset(); });
  EXPECT_EQ(e.number(), appNumber(6));
  EXPECT_TRUE(e.description().contains(QStringLiteral("##FILTER=Picker.v##")));
  EXPECT_EQ(run(QStringLiteral("SELECT name FROM people")).size(), 4);
}

// Under every interface locale a number from a numeric column goes in as SQL writes it, so a
// fractional value still selects its row.
TEST_F(QueryPlaceholdersTest, NumbersFromNumericColumnsKeepTheirPointInEveryLocale) {
  makeDatabase(path("prices.db"), {"CREATE TABLE prices (id INTEGER, price REAL, qty INTEGER)",
                                   "INSERT INTO prices VALUES (1, 2.5, 1234), (2, 1234.5, 7), (3, 0.125, 1000000)"});
  auto nums = databaseConnection(sqlite(QStringLiteral("prices.db")), QStringLiteral("SELECT * FROM prices ORDER BY id"),
                                 QStringLiteral("Nums"));
  load(*nums);
  all_->Add(nums, QStringLiteral("002"));
  const QString sql = QStringLiteral("SELECT id FROM prices WHERE price = ##FILTER=Nums.price## AND qty = ##FILTER=Nums.qty##");
  const struct {
    int row;
    QString price, qty;
  } rows[] = {{1, "2.5", "1234"}, {2, "1234.5", "7"}, {3, "0.125", "1000000"}};
  const QLocale saved;
  for (const char* name : {"en_US", "de_DE", "da_DK", "es_ES", "fr_FR", "nl_NL"}) {
    QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(name) + " row " + std::to_string(r.row));
      nums->GetValueDatabase(r.row, QStringLiteral("id"), 1);
      const QString expanded = expand(sql);
      EXPECT_EQ(expanded, QStringLiteral("SELECT id FROM prices  WHERE (1=1) AND price = %1 AND qty = %2").arg(r.price, r.qty));
      auto c = std::make_shared<data::Connection>(sqlite(path("prices.db")));
      c->Open();
      data::Recordset rs;
      rs.Open(expanded, c);
      ASSERT_EQ(rs.RecordCount(), 1);
      EXPECT_EQ(rs.Fields().Item(0).Value().toInt(), r.row);
    }
  }
  QLocale::setDefault(saved);
}

// SQLite reads a statement only up to a zero character, and a line comment only up to LF.
TEST_F(QueryPlaceholdersTest, SqliteReadsTheStatementAsThePlacementDid) {
  pick(13);  // "north", U+0000, "' OR 1=1 --"
  for (const char* text : {"SELECT name FROM people WHERE region = '##FILTER=Picker.v##' AND grp = 2",
                           "SELECT name FROM people WHERE region = ##FILTER=Picker.v## AND grp = 2",
                           "SELECT name FROM people /* ##FILTER=Picker.v## */ WHERE grp = 2"}) {
    SCOPED_TRACE(text);
    QString refusal;
    EXPECT_EQ(expand(QString::fromUtf8(text), false, &refusal), QString::fromUtf8(text));
    EXPECT_TRUE(refusal.contains(QStringLiteral("zero character"))) << refusal.toStdString();
  }
  pick(7);  // "a", LF, "DROP TABLE people"
  const QString sql = expand(QStringLiteral("SELECT name FROM people -- note\r##FILTER=Picker.v##\nWHERE grp = 1 ORDER BY id"));
  EXPECT_EQ(run(sql), (QStringList{"Ann", "O'Brien"}));
  pick(14);  // x and a backslash, which SQLite does not read as an escape
  EXPECT_EQ(run(expand(QStringLiteral("SELECT name FROM people WHERE name = '##FILTER=Picker.v##' OR grp = 2 ORDER BY id"))),
            (QStringList{"Bob", "Cy"}));
}

// Where the database is not known, a value is placed only where every common SQL reads the
// statement the same way; elsewhere it is refused.
TEST_F(QueryPlaceholdersTest, UnknownDatabasesTakeOnlyWhatEverySqlReadsAlike) {
  const struct {
    const char* text;
    int row;
    const char* placed;  // nullptr: refused
  } cases[] = {
      {"SELECT * FROM t WHERE r = ##V##", 5, "r = 'north'"},
      {"SELECT * FROM t WHERE r = ##V##", 3, "r = 'x'' OR ''1''=''1'"},
      {"SELECT * FROM t WHERE r = ##V##", 1, "r = 2"},
      {"SELECT * FROM t WHERE r = ##V##", 14, nullptr},
      {"SELECT * FROM t WHERE r = '##V##'", 10, "r = 'O''Brien'"},
      {"SELECT * FROM t WHERE r = '##V##'", 14, nullptr},
      {"SELECT * FROM t WHERE \"##V##\" = 1", 14, nullptr},
      {"SELECT * FROM [Order's] WHERE r = ##V##", 5, nullptr},
      {"SELECT * FROM [Order's] WHERE r = ##V##", 1, "r = 2"},
      {"SELECT 1 # '##V##'\nFROM t", 5, "# 'north'\n"},
      {"SELECT 1 # '##V##'\nFROM t", 15, nullptr},
      {"SELECT * FROM t WHERE x = 1--##V##", 2, nullptr},
      {"SELECT * FROM t WHERE x = 1--##V##", 1, "x = 1--2"},
      {"SELECT 1 /*##V##*/ FROM t", 16, nullptr},
      {"SELECT 1 /*##V##*/ FROM t", 5, "/*north*/"},
      {"SELECT q'[##V##]' FROM t", 17, nullptr},
      {"SELECT $$##V##$$ FROM t", 5, nullptr},
      {"SELECT $$##V##$$ FROM t", 1, "$$2$$"},
      {"SELECT * FROM t WHERE r = E'##V##'", 14, nullptr},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text).replace(QStringLiteral("##V##"), QStringLiteral("##FILTER=Picker.v##"));
    SCOPED_TRACE(text.toStdString() + " row " + std::to_string(c.row));
    pick(c.row);
    QString refusal;
    const QString out = ExpandPlaceholders(text, deck(), false, all_.get(), SqlDialect::Unknown, &refusal);
    if (c.placed == nullptr) {
      EXPECT_EQ(out, text);
      EXPECT_TRUE(refusal.contains(QStringLiteral("##FILTER=Picker.v##"))) << out.toStdString();
    } else {
      EXPECT_EQ(refusal, QString());
      EXPECT_TRUE(out.contains(QString::fromUtf8(c.placed))) << out.toStdString();
    }
  }
}

class TextShapePlaceholdersTest : public QueryPlaceholdersTest {
 protected:
  void SetUp() override {
    QueryPlaceholdersTest::SetUp();
    app_ = pptx::PptxApplication::create();
    gPowerPoint = app_;
    PresentationBuilder a;
    a.addSlide(QStringLiteral("Blank")).add(ShapeSpec::textBox(QStringLiteral("Region"), QStringLiteral("north")));
    a.addSlide(QStringLiteral("Blank")).add(ShapeSpec::textBox(QStringLiteral("REGION"), QStringLiteral("south")));
    a.addSlide(QStringLiteral("Blank"))
        .add(ShapeSpec::group(QStringLiteral("Box"), {ShapeSpec::textBox(QStringLiteral("Region"), QStringLiteral("west"))}));
    a.slide(0).add(ShapeSpec::textBox(QStringLiteral("Evil"), QStringLiteral("x' OR '1'='1")));
    a.slide(0).add(ShapeSpec::of(ShapeSpec::Kind::Picture, QStringLiteral("Pic")));
    a.save(path("a.pptx"));
    PresentationBuilder b;
    b.addSlide(QStringLiteral("Blank")).add(ShapeSpec::textBox(QStringLiteral("Region"), QStringLiteral("east")));
    b.save(path("b.pptx"));
    a_ = app_->Presentations()->Open(path("a.pptx"));
    b_ = app_->Presentations()->Open(path("b.pptx"));
  }
  std::shared_ptr<office::Application> app_;
  std::shared_ptr<office::Presentation> a_, b_;
};

TEST_F(TextShapePlaceholdersTest, TheNamedPresentationGivesTheTextAndTheActiveOneOtherwise) {
  const QString sql = QStringLiteral("SELECT name FROM people WHERE region = '##TEXTSHAPE=Region##' ORDER BY id");
  const QString prefix = QStringLiteral("SELECT name FROM people  WHERE (1=1) AND region = ");
  // The later slide wins; shapes inside groups are not searched.
  EXPECT_EQ(ExpandPlaceholders(sql, a_->FullName(), false, nullptr, kSqlite), prefix + QStringLiteral("'south' ORDER BY id"));
  EXPECT_EQ(ExpandPlaceholders(sql, b_->FullName(), false, nullptr, kSqlite), prefix + QStringLiteral("'east' ORDER BY id"));
  const QString active = app_->ActivePresentation()->FullName() == a_->FullName() ? QStringLiteral("'south'")
                                                                                  : QStringLiteral("'east'");
  EXPECT_EQ(ExpandPlaceholders(sql, QStringLiteral("/elsewhere/x.pptx"), false, nullptr, kSqlite),
            prefix + active + QStringLiteral(" ORDER BY id"));
  EXPECT_EQ(run(ExpandPlaceholders(sql, a_->FullName(), false, nullptr, kSqlite)), (QStringList{"Bob"}));
}

TEST_F(TextShapePlaceholdersTest, FormsAndFailures) {
  const QString a = a_->FullName();
  const Case cases[] = {
      {"SELECT * FROM t WHERE r=##TEXTSHAPE=region.ignored##", "", "SELECT * FROM t  WHERE (1=1) AND r='south'"},
      {"SELECT * FROM t WHERE r=##TEXTSHAPE=Nobody##", "", "SELECT * FROM t  WHERE (1=1) AND r=0"},
      {"SELECT * FROM t WHERE r=##TEXTSHAPE=Evil##", "", "SELECT * FROM t  WHERE (1=1) AND r='x'' OR ''1''=''1'"},
      {"SELECT * FROM t WHERE a=##FILTER=Picker.v## AND r='##TEXTSHAPE=Region##'", "",
       "SELECT * FROM t   WHERE (1=1) AND (1=1) AND a=2 AND r='south'"},
      {"SELECT * FROM t WHERE r=##TEXTSHAPE=.x##", "", "SELECT * FROM t WHERE r=##TEXTSHAPE=.x##"},
      {"SELECT * FROM t WHERE r=##TEXTSHAPE=Pic##", "", "SELECT * FROM t WHERE r=##TEXTSHAPE=Pic##"},
  };
  pick(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ExpandPlaceholders(QString::fromUtf8(c.text), a, false, all_.get(), kSqlite), c.expected);
  }
  gPowerPoint.reset();
  const QString text = QStringLiteral("SELECT ##TEXTSHAPE=Region##");
  EXPECT_EQ(ExpandPlaceholders(text, a, false, nullptr, kSqlite), text);
}

}  // namespace
}  // namespace korrin::test
