// Column letters and the cell rule by which a chart sheet receives value texts.
#include "ChartFillFixture.h"

#include "filling/ChartFill.h"

#include <gtest/gtest.h>

namespace korrin::test {
namespace {

using modGlobalFunctions::ChartSheet;
using modGlobalFunctions::ColumnLetter;
using modGlobalFunctions::SetChartCell;

TEST(ColumnLetter, SpreadsheetLettersAcrossTheAlphabetBoundaries) {
  const std::pair<int, const char*> cases[] = {{1, "A"},   {2, "B"},    {26, "Z"},     {27, "AA"}, {52, "AZ"},
                                               {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"},
                                               {0, ""},    {-3, ""}};
  for (const auto& [column, letters] : cases) EXPECT_EQ(ColumnLetter(column), QString::fromLatin1(letters)) << column;
}

struct CellCase {
  QLocale::Language language;
  QLocale::Country country;
  const char* format;
  const char* value;
  QVariant expected;  // null: an empty cell
};

TEST(SetChartCell, NumbersAndDatesAreConvertedByTheCellsFormatUnderTheLocale) {
  constexpr auto en = QLocale::English;
  constexpr auto us = QLocale::UnitedStates;
  constexpr auto de = QLocale::German;
  constexpr auto ger = QLocale::Germany;
  const CellCase cases[] = {
      {en, us, "0.0", "1.5", 1.5},
      {en, us, "General", "12", 12.0},
      {en, us, "0.0", "abc", QStringLiteral("abc")},
      {en, us, "0.0", "", QVariant()},
      // A gap, not the text "#N/A".
      {en, us, "0.0", "#N/A", QVariant()},
      {en, us, "m/d/yyyy", "9/5/2013", 41522.0},
      {en, us, "m/d/yyyy", "0", 0.0},
      {en, us, "m/d/yyyy", "abc", QStringLiteral("abc")},
      {en, us, "[h]:mm:ss", "6:00:00", 0.25},
      // Letters in quotes, colours and escapes do not make a date format.
      {en, us, "\"day\" 0.0", "2.5", 2.5},
      {en, us, "[Red]0.00;[Blue]-0.00", "2", 2.0},
      // A cell that shows no dates keeps a date-like text as text.
      {en, us, "General", "9/5/2013", QStringLiteral("9/5/2013")},
      {de, ger, "0.00", "1,5", 1.5},
      // "General" holds an n but shows no date: a decimal comma still makes a number.
      {de, ger, "General", "1,5", 1.5},
      {de, ger, "dd.mm.yyyy", "05.09.2013", 41522.0},
      {de, ger, "dd/mm/yyyy", "0", 0.0},
  };
  for (const CellCase& c : cases) {
    LocaleScope locale(QLocale(c.language, c.country));
    ChartSheet sheet;
    sheet.resize(3, 2);
    sheet.formats[2][1] = QString::fromLatin1(c.format);
    QString value = QString::fromUtf8(c.value);
    // Sheet row 2 + record 2 - 1 = row 3.
    SetChartCell(value, sheet, 2, 2, 2);
    const QVariant got = sheet.cells[2][1];
    const std::string label = std::string(c.format) + " <- " + c.value;
    if (c.expected.isNull()) {
      EXPECT_TRUE(got.isNull()) << label << " gave " << got.toString().toStdString();
    } else if (c.expected.typeId() == QMetaType::Double) {
      ASSERT_EQ(got.typeId(), QMetaType::Double) << label << " gave " << got.toString().toStdString();
      EXPECT_DOUBLE_EQ(got.toDouble(), c.expected.toDouble()) << label;
    } else {
      EXPECT_EQ(got.typeId(), QMetaType::QString) << label;
      EXPECT_EQ(got.toString(), c.expected.toString()) << label;
    }
    for (int r = 0; r < 3; ++r)
      for (int col = 0; col < 2; ++col)
        if (r != 2 || col != 1) {
          EXPECT_TRUE(sheet.cells[r][col].isNull()) << label << " touched " << r << "," << col;
        }
  }
}

TEST(SetChartCell, NotAvailableLeavesTheValueEmptyAndCellsOutsideTheSheetAreIgnored) {
  ChartSheet sheet;
  sheet.resize(2, 2);
  QString na = QStringLiteral("#N/A");
  SetChartCell(na, sheet, 1, 1, 1);
  EXPECT_EQ(na, QString());
  QString v = QStringLiteral("7");
  SetChartCell(v, sheet, 2, 2, 1);   // row 3 of 2
  SetChartCell(v, sheet, 1, 1, 3);   // column 3 of 2
  SetChartCell(v, sheet, 1, 0, 1);   // row 0
  SetChartCell(v, sheet, 1, 1, 0);   // column 0
  for (const auto& row : sheet.cells)
    for (const QVariant& cell : row) EXPECT_TRUE(cell.isNull());
}

}  // namespace
}  // namespace korrin::test
