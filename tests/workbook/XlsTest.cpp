// Legacy .xls workbooks through freexl, from a file a spreadsheet program wrote
// (fixtures/typed.xls: sheets "Data" and "My Sheet"; numbers, dates, date-times, times).
#include "platform/AppError.h"
#include "support/TestEnvironment.h"
#include "workbook/WorkbookTestSupport.h"

#include <QFile>

using namespace korrin;
using namespace korrin::test;
using korrin::workbook::CellType;
using korrin::workbook::Limits;
using korrin::workbook::Table;
using korrin::workbook::Workbook;

namespace {

const QString kTyped = QStringLiteral(KORRIN_WORKBOOK_FIXTURES "/typed.xls");

}  // namespace

TEST(Xls, ListsSheetsAndReadsTypedCells) {
  const auto book = Workbook::open(kTyped);
  EXPECT_EQ(book->sheetNames(), (QStringList{"'My Sheet$'", "Data$"}));
  const Table t = book->read(QStringLiteral("Data$"), {}, true);
  EXPECT_EQ(t.columnNames, (QStringList{"Name", "Amount", "When", "Stamp", "Time"}));
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(rowSummary(t, 0), (QStringList{"T:alpha", "N:1.5", "D:2024-01-05T00:00:00.000",
                                           "D:2024-02-29T13:30:00.000", "D:1899-12-30T13:30:00.000"}));
  EXPECT_EQ(rowSummary(t, 1), (QStringList{"T:beta", "N:-2", "D:1900-03-01T00:00:00.000", "-", "-"}));
  EXPECT_EQ(t.columnTypes, (std::vector<CellType>{CellType::Text, CellType::Number, CellType::DateTime,
                                                  CellType::DateTime, CellType::DateTime}));

  const Table range = book->read(QStringLiteral("Data"), QStringLiteral("B2:C3"), false);
  EXPECT_EQ(range.columnNames, (QStringList{"F1", "F2"}));
  EXPECT_EQ(rowSummary(range, 1), (QStringList{"N:-2", "D:1900-03-01T00:00:00.000"}));
  EXPECT_EQ(rowSummary(book->read(QStringLiteral("My Sheet"), {}, false), 0), QStringList{"T:x"});
}

TEST(Xls, AnXlsNamedXlsxIsReadByItsContent) {
  const QString path = freshDir(QStringLiteral("wb")) + QStringLiteral("/renamed.xlsx");
  ASSERT_TRUE(QFile::copy(kTyped, path));
  EXPECT_EQ(Workbook::open(path)->read(QStringLiteral("Data$"), {}, true).rows.size(), 2u);
}

TEST(Xls, DamagedAndOversizedFilesGiveClearErrors) {
  QFile f(kTyped);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  const QString truncated = writeBytes(bytes.left(1536), QStringLiteral("truncated.xls"));
  try {
    const auto book = Workbook::open(truncated);
    for (const QString& n : book->sheetNames()) book->read(n, {}, true);
  } catch (const AppError& e) {
    EXPECT_TRUE(e.description().contains(truncated)) << e.description().toStdString();
  }
  Limits limits;
  limits.maxCells = 10;  // the sheets declare 3 x 5 and 1 x 1 cells
  expectWorkbookError([&] { Workbook::open(kTyped, limits)->read(QStringLiteral("Data$"), {}, true); },
                      kTyped, {QStringLiteral("more than the 10 allowed")});
}
