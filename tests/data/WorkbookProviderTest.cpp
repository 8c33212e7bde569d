// Workbooks through Jet/ACE connection strings: the sheet list, direct reads of sheets, ranges
// and names, header row on and off, SQL over sheets, requery after the file changed, and the
// errors of missing or damaged files.
#include "data/DataTestSupport.h"
#include "support/XlsxWriter.h"
#include "support/TestEnvironment.h"

#include "platform/data/Connection.h"
#include "platform/data/DataErrors.h"
#include "platform/system/FileNames.h"
#include "platform/workbook/Workbook.h"

#include <QDateTime>
#include <QFile>

#include <cstdio>

#include <sys/stat.h>

namespace korrin::test {

using namespace korrin::data;

namespace {

QList<QList<QVariant>> salesRows(int extra = 0) {
  QList<QList<QVariant>> rows{
      {QStringLiteral("Region"), QStringLiteral("Product"), QStringLiteral("Amount"), QStringLiteral("Day"),
       QStringLiteral("Paid")},
      {QStringLiteral("North"), QStringLiteral("Apples"), 10.0, QDate(2024, 1, 5), true},
      {QStringLiteral("South"), QStringLiteral("Pears"), 20.5, QDate(2024, 1, 6), false},
      {QStringLiteral("North"), QStringLiteral("Plums"), 5.0, QDate(2024, 1, 7), true},
  };
  for (int i = 0; i < extra; ++i)
    rows.append({QStringLiteral("East"), QStringLiteral("Extra %1").arg(i), 1.0, QDate(2024, 2, 1), false});
  return rows;
}

QString writeBook(const QString& dir, int extraRows = 0) {
  const QString path = dir + QStringLiteral("/book.xlsx");
  writeXlsx(path,
            {{QStringLiteral("Sales"), salesRows(extraRows)},
             {QStringLiteral("My Sheet"),
              {{QStringLiteral("Name"), QStringLiteral("Score")}, {QStringLiteral("Ann"), 1.0}, {QStringLiteral("Bo"), 2.0}}}},
            {{QStringLiteral("Scores"), QStringLiteral("'My Sheet'!$A$1:$B$3")}});
  return path;
}

QString aceString(const QString& path, bool header = true) {
  return QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=%1;Extended Properties=\"Excel 8.0;HDR=%2;IMEX=1;\"")
      .arg(path, header ? QStringLiteral("Yes") : QStringLiteral("No"));
}

class WorkbookProvider : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = freshDir(QStringLiteral("workbook"));
    path_ = writeBook(dir_);
  }
  Recordset open(const QString& source, bool header = true) {
    auto c = openConnection(aceString(path_, header));
    Recordset rs;
    rs.Open(source, c, adOpenStatic, adLockPessimistic);
    rs.setActiveConnection(nullptr);
    return rs;
  }
  QString dir_;
  QString path_;
};

}  // namespace

TEST_F(WorkbookProvider, SchemaListsSheetsAndNamesAsTheReaderNamesThem) {
  auto c = openConnection(aceString(path_));
  Recordset schema = c->OpenSchema(adSchemaTables);
  QStringList names;
  for (; !schema.Eof(); schema.MoveNext()) {
    names << schema.Fields().Item(2).Value().toString();
    EXPECT_EQ(schema.Fields().Item(QStringLiteral("TABLE_TYPE")).Value().toString(), QStringLiteral("TABLE"));
  }
  EXPECT_EQ(names, workbook::Workbook::open(path_)->sheetNames()) << "the provider's order, row i = entry i";
  EXPECT_TRUE(names.contains(QStringLiteral("Sales$")));
  EXPECT_TRUE(names.contains(QStringLiteral("'My Sheet$'")));
  EXPECT_TRUE(names.contains(QStringLiteral("Scores")));
}

TEST_F(WorkbookProvider, SelectAllReadsTypedColumns) {
  Recordset rs = open(QStringLiteral("SELECT * FROM [Sales$]"));
  ASSERT_EQ(rs.RecordCount(), 3);
  Fields& f = rs.Fields();
  ASSERT_EQ(f.Count(), 5);
  EXPECT_EQ(f.Item(QStringLiteral("Region")).Type(), adVarWChar);
  EXPECT_EQ(f.Item(QStringLiteral("Amount")).Type(), adDouble);
  EXPECT_EQ(f.Item(QStringLiteral("Day")).Type(), adDate);
  EXPECT_EQ(f.Item(QStringLiteral("Paid")).Type(), adBoolean);
  rs.MoveNext();
  EXPECT_EQ(f.Item(QStringLiteral("Product")).Value().toString(), QStringLiteral("Pears"));
  EXPECT_DOUBLE_EQ(f.Item(QStringLiteral("Amount")).Value().toDouble(), 20.5);
  EXPECT_EQ(f.Item(QStringLiteral("Day")).Value().toDateTime().date(), QDate(2024, 1, 6));
  EXPECT_EQ(f.Item(QStringLiteral("Paid")).Value(), QVariant(false));
  rs.MoveFirst();
  checkNavigation(rs, 3);
  // Opened pessimistic, the rows can be trimmed in memory; the file is never written.
  rs.MoveLast();
  rs.Delete();
  EXPECT_EQ(rs.RecordCount(), 2);
}

TEST_F(WorkbookProvider, RangesNamesAndHeaderRows) {
  struct Case {
    const char* source;
    bool header;
    std::int64_t records;
    QStringList fields;
  };
  const std::vector<Case> cases{
      {"SELECT * FROM [Sales$A1:B3]", true, 2, {QStringLiteral("Region"), QStringLiteral("Product")}},
      {"SELECT * FROM [Scores]", true, 2, {QStringLiteral("Name"), QStringLiteral("Score")}},
      {"SELECT * FROM [My Sheet$]", true, 2, {QStringLiteral("Name"), QStringLiteral("Score")}},
      {"select *  from ['My Sheet$'] ;", true, 2, {QStringLiteral("Name"), QStringLiteral("Score")}},
      {"SELECT * FROM [My Sheet$]", false, 3, {QStringLiteral("F1"), QStringLiteral("F2")}},
      {"SELECT * FROM [My Sheet$A1:B2]", true, 1, {QStringLiteral("Name"), QStringLiteral("Score")}},
      {"SELECT * FROM [Sales$C2:C4]", false, 3, {QStringLiteral("F1")}},
  };
  for (const Case& c : cases) {
    Recordset rs = open(QString::fromLatin1(c.source), c.header);
    EXPECT_EQ(rs.RecordCount(), c.records) << c.source;
    QStringList names;
    for (int i = 0; i < rs.Fields().Count(); ++i) names << rs.Fields().Item(i).Name();
    EXPECT_EQ(names, c.fields) << c.source;
  }
  auto conn = openConnection(aceString(path_));
  Recordset direct;
  direct.Open(QStringLiteral("Sales$"), conn, adOpenStatic, adLockPessimistic, adCmdTableDirect);
  EXPECT_EQ(direct.RecordCount(), 3);
}

TEST_F(WorkbookProvider, FreeSqlRunsOverTheSheetsItNames) {
  Recordset totals = open(QStringLiteral(
      "SELECT Region, SUM(Amount) AS Total FROM [Sales$] WHERE Paid = 1 GROUP BY Region ORDER BY Region"));
  ASSERT_EQ(totals.RecordCount(), 1);
  EXPECT_EQ(totals.Fields().Item(QStringLiteral("Region")).Value().toString(), QStringLiteral("North"));
  EXPECT_DOUBLE_EQ(totals.Fields().Item(QStringLiteral("Total")).Value().toDouble(), 15.0);
  EXPECT_EQ(totals.Fields().Item(QStringLiteral("Total")).Type(), adDouble);

  Recordset dated = open(QStringLiteral("SELECT [Product], Day FROM [Sales$] WHERE Day >= '2024-01-06' ORDER BY Day"));
  ASSERT_EQ(dated.RecordCount(), 2);
  EXPECT_EQ(dated.Fields().Item(QStringLiteral("Day")).Type(), adDate);
  EXPECT_EQ(dated.Fields().Item(QStringLiteral("Day")).Value().toDateTime().date(), QDate(2024, 1, 6));

  Recordset joined = open(QStringLiteral("SELECT COUNT(*) AS n FROM [Sales$] s, [Scores] c WHERE c.Score > 0"));
  EXPECT_EQ(joined.Fields().Item(0).Value().toLongLong(), 6);
  EXPECT_EQ(joined.Fields().Item(0).Type(), adInteger);

  Recordset ranged = open(QStringLiteral("SELECT MAX(Product) AS p FROM [Sales$A1:B3]"));
  EXPECT_EQ(ranged.Fields().Item(0).Value().toString(), QStringLiteral("Pears"));

  Recordset headless = open(QStringLiteral("SELECT F1 FROM [My Sheet$] WHERE F2 = 2"), false);
  EXPECT_EQ(headless.Fields().Item(0).Value().toString(), QStringLiteral("Bo"));
}

TEST_F(WorkbookProvider, BadStatementsAndUnknownSheetsFailClearly) {
  auto c = openConnection(aceString(path_));
  struct Case {
    const char* source;
    const char* mentions;
  };
  const std::vector<Case> cases{
      {"SELECT FROM WHERE", "syntax"},
      {"SELECT * FROM [Nope$]", "Nope"},
      {"SELECT Region FROM [Nope$] WHERE 1 = 1", "Nope$"},
      {"SELECT 1; SELECT 2", "after end"},
      {"SELECT Missing FROM [Sales$]", "Missing"},
  };
  for (const Case& k : cases) {
    Recordset rs;
    const AppError e = errorOf([&] { rs.Open(QString::fromLatin1(k.source), c); });
    EXPECT_NE(e.number(), 0) << k.source;
    EXPECT_TRUE(e.description().contains(QString::fromLatin1(k.mentions), Qt::CaseInsensitive))
        << k.source << ": " << e.description().toStdString();
    EXPECT_EQ(rs.State(), adStateClosed) << k.source;
  }
}

TEST_F(WorkbookProvider, RequeryReadsTheChangedFile) {
  auto c = openConnection(aceString(path_));
  Recordset rs;
  rs.Open(QStringLiteral("SELECT * FROM [Sales$]"), c, adOpenStatic, adLockPessimistic);
  ASSERT_EQ(rs.RecordCount(), 3);
  writeBook(dir_, 2);
  QFile f(path_);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
  f.close();
  rs.Requery();
  EXPECT_EQ(rs.RecordCount(), 5);
  EXPECT_EQ(rs.AbsolutePosition(), 1);
}

// In a folder whose name is not UTF-8 (Latin-1 here) the change is seen by the name's bytes.
TEST_F(WorkbookProvider, RequeryReadsTheChangedFileInAFolderNamedInAnyBytes) {
  const QByteArray folder = sys::encodeFileName(dir_) + "/d\xE9p\xF4t";
  ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
  const QByteArray book = folder + "/book.xlsx";
  // Written under the plain name and moved in by bytes: the writer takes text names.
  ASSERT_EQ(std::rename(sys::encodeFileName(path_).constData(), book.constData()), 0);
  auto c = openConnection(aceString(sys::decodeFileName(book)));
  Recordset rs;
  rs.Open(QStringLiteral("SELECT * FROM [Sales$]"), c, adOpenStatic, adLockPessimistic);
  ASSERT_EQ(rs.RecordCount(), 3);
  writeBook(dir_, 2);
  ASSERT_EQ(std::rename(sys::encodeFileName(path_).constData(), book.constData()), 0);
  rs.Requery();
  EXPECT_EQ(rs.RecordCount(), 5);
}

TEST_F(WorkbookProvider, MissingAndDamagedFilesFailNamingTheFile) {
  const QString missing = dir_ + QStringLiteral("/gone.xlsx");
  Connection gone(aceString(missing));
  const AppError e = errorOf([&] { gone.Open(); });
  EXPECT_TRUE(e.description().contains(QStringLiteral("gone.xlsx"))) << e.description().toStdString();
  EXPECT_EQ(gone.State(), adStateClosed);

  const QString junk = dir_ + QStringLiteral("/junk.xls");
  QFile f(junk);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(3000, 'J'));
  f.close();
  Connection damaged(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Extended Properties=\"Excel 8.0;HDR=Yes\"").arg(junk));
  const AppError d = errorOf([&] { damaged.Open(); });
  EXPECT_TRUE(d.description().contains(QStringLiteral("junk.xls"))) << d.description().toStdString();
  EXPECT_EQ(damaged.State(), adStateClosed);
}

TEST_F(WorkbookProvider, AProviderSetApartWithBareExtendedProperties) {
  // The sheet picker sets the provider on its own and a string without quotes around
  // "Excel 8.0;".
  Connection c;
  c.setProvider(QStringLiteral("Microsoft.ACE.OLEDB.12.0"));
  c.setConnectionString(QStringLiteral("Data Source=%1;Extended Properties=Excel 8.0;").arg(path_));
  c.setCursorLocation(adUseClient);
  c.Open();
  Recordset schema = c.OpenSchema(adSchemaTables);
  EXPECT_EQ(schema.RecordCount(), 3);
}

}  // namespace korrin::test
