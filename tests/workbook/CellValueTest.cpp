// Cell values as the provider types them: numbers, dates by number format and date system,
// text (shared, inline, rich, escaped), booleans, errors, cached formula results, and cells
// found out of order or without references.
#include "workbook/WorkbookTestSupport.h"

using namespace korrin;
using namespace korrin::test;
using korrin::workbook::Table;

namespace {

// One row per case, read without a header, column A only.
QString firstCell(const Table& t, std::size_t row) { return rowSummary(t, row).value(0); }

}  // namespace

TEST(CellValue, EachKindOfCellReadsAsItsType) {
  struct Case {
    std::string cell;  // inner of <c r="A1" ...>, as attributes + content
    const char* expected;
  };
  const Case cases[] = {
      {"><v>42</v>", "N:42"},
      {"><v> -1.25E2 </v>", "N:-125"},
      {" t=\"n\"><v>+7</v>", "N:7"},
      {" t=\"n\"><v>12abc</v>", "T:12abc"},
      {" s=\"1\"><v>45296</v>", "D:2024-01-05T00:00:00.000"},
      {" s=\"2\"><v>45296.5625</v>", "D:2024-01-05T13:30:00.000"},
      {" s=\"3\"><v>0.75</v>", "D:1899-12-30T18:00:00.000"},
      {" s=\"4\"><v>45296</v>", "N:45296"},
      {" s=\"5\"><v>1.5</v>", "N:1.5"},             // a duration stays a number
      {" s=\"6\"><v>5</v>", "N:5"},                 // "d" in quotes is no day
      {" s=\"99\"><v>45296</v>", "N:45296"},        // unknown style: a number
      {" s=\"1\"><v>-5</v>", "N:-5"},               // no date shows a negative serial
      {" s=\"1\"><v>59</v>", "D:1900-02-28T00:00:00.000"},
      {" s=\"1\"><v>61</v>", "D:1900-03-01T00:00:00.000"},
      {" t=\"s\"><v>1</v>", "T:two"},
      {" t=\"s\"><v>2</v>", "T:rich text"},
      {" t=\"s\"><v>3</v>", "T:a\r\nb"},
      {" t=\"s\"><v>99</v>", "-"},                   // beyond the string table
      {" t=\"s\"><v>-1</v>", "-"},
      {" t=\"s\"><v>x</v>", "-"},
      {" t=\"inlineStr\"><is><r><t>in</t></r><r><t>line</t></r><rPh><t>IGNORED</t></rPh></is>", "T:inline"},
      {" t=\"inlineStr\"><is><t><![CDATA[<cdata> & more]]></t></is>", "T:<cdata> & more"},
      {" t=\"inlineStr\"><is><t>&lt;&amp;&#65;&#x42;&quot;</t></is>", "T:<&AB\""},
      {" t=\"inlineStr\"><is><t></t></is>", "T:"},
      {" t=\"str\"><f>A2&amp;\"x\"</f><v>cached</v>", "T:cached"},
      {" t=\"b\"><f>TRUE()</f><v>1</v>", "B:1"},
      {" t=\"b\"><v>0</v>", "B:0"},
      {" t=\"e\"><f>1/0</f><v>#DIV/0!</v>", "T:#DIV/0!"},  // alone in its column: text
      {" t=\"e\"><v>#N/A</v>", "T:#N/A"},
      {"><f>1+1</f><v>2</v>", "N:2"},
      {"><f>1+1</f>", "-"},                          // a formula never calculated
      {" t=\"str\"><f>A1</f>", "-"},
      {" t=\"d\"><v>2024-01-05T13:30:00</v>", "D:2024-01-05T13:30:00.000"},
      {" t=\"d\"><v>not a date</v>", "T:not a date"},
      {" t=\"s\"><v>4</v>", "T:0042"},               // a number stored as text stays text
      {"/", "-"},
  };
  std::string data;
  int r = 1;
  for (const Case& c : cases) {
    const std::string ref = "A" + std::to_string(r);
    const std::string cell = c.cell == "/" ? "<c r=\"" + ref + "\"/>" : "<c r=\"" + ref + "\"" + c.cell + "</c>";
    // Column B keeps every row valued so that rows with an empty A are not trailing.
    data += "<row r=\"" + std::to_string(r) + "\">" + cell + "<c r=\"B" + std::to_string(r) + "\"><v>0</v></c></row>";
    ++r;
  }
  XlsxFixture f;
  f.sharedStringsXml(
      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<si><t>one</t></si><si><t>two</t></si>"
      "<si><r><rPr><b/></rPr><t>rich</t></r><r><t xml:space=\"preserve\"> text</t></r>"
      "<rPh sb=\"0\" eb=\"1\"><t>PHONETIC</t></rPh></si>"
      "<si><t>a_x000D_&#10;b</t></si><si><t>0042</t></si></sst>");
  f.sheet("S", data);
  const QString path = writeFixture(f);
  const auto book = workbook::Workbook::open(path);
  // Cell by cell, each in a one-cell range, so that column typing does not mix them.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const QString range = QStringLiteral("A%1").arg(i + 1);
    const Table t = book->read(QStringLiteral("S$"), range, false);
    const QString got = t.rows.empty() ? QStringLiteral("-") : firstCell(t, 0);
    EXPECT_EQ(got.toStdString(), cases[i].expected) << cases[i].cell;
  }
}

TEST(CellValue, Date1904ShiftsEveryDate) {
  XlsxFixture f;
  f.date1904().sheet("S", "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>0</v></c><c r=\"B1\" s=\"2\"><v>43834.5625</v></c>"
                          "<c r=\"C1\" s=\"3\"><v>0.5</v></c></row>");
  const Table t = readTable(writeFixture(f), QStringLiteral("S$"));
  EXPECT_EQ(rowSummary(t, 0), (QStringList{"D:1904-01-01T00:00:00.000", "D:2024-01-05T13:30:00.000",
                                           "D:1899-12-30T12:00:00.000"}));
}

TEST(CellValue, RowsAndCellsFoundOutOfOrderOrWithoutReferences) {
  XlsxFixture f;
  f.sheet("S",
          // Row 3 before row 1; row 1 given twice (the last wins); cells without r follow
          // the one before them; a row without r follows the row before it.
          "<row r=\"3\"><c r=\"B3\"><v>32</v></c><c><v>33</v></c></row>"
          "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
          "<row r=\"1\"><c r=\"A1\"><v>11</v></c><c><v>12</v></c></row>"
          "<row><c><v>41</v></c></row>"
          "<row r=\"2\"><c r=\"C2\"><v>23</v></c><c r=\"A2\"><v>21</v></c></row>");
  const Table t = readTable(writeFixture(f), QStringLiteral("S$"));
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_EQ(rowSummary(t, 0), (QStringList{"N:11", "N:12", "-"}));
  EXPECT_EQ(rowSummary(t, 1), (QStringList{"N:21", "-", "N:23"}));
  // The row without r came after row 1, so it is row 2; its A2 is given again later and the
  // later value wins.
  EXPECT_EQ(rowSummary(t, 2), (QStringList{"-", "N:32", "N:33"}));
}

TEST(CellValue, SheetWithoutStringTableOrStylesStillReads) {
  XlsxFixture f;
  f.sheet("S", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>45296</v></c>"
               "<c r=\"C1\"><v>3</v></c></row>")
      .drop("xl/styles.xml");
  const Table t = readTable(writeFixture(f), QStringLiteral("S$"));
  // No string table: A1 holds no value, so the used range starts at B1.
  EXPECT_EQ(rowSummary(t, 0), (QStringList{"N:45296", "N:3"}));
}

TEST(CellValue, LongTextIsCutAtTheLimit) {
  XlsxFixture f;
  f.strings({std::string(100, 'x')});
  f.sheet("S", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>" +
                   std::string(50, 'y') + "&amp;</t></is></c><c r=\"C1\" t=\"inlineStr\"><is><t>" +
                   std::string(10, 'z') + "\xC3\xA9\xC3\xA9</t></is></c></row>");
  workbook::Limits limits;
  limits.maxTextChars = 11;
  const Table t = readTable(writeFixture(f), QStringLiteral("S$"), {}, false, limits);
  EXPECT_EQ(rowSummary(t, 0), (QStringList{"T:" + QString(11, 'x'), "T:" + QString(11, 'y'),
                                           "T:" + QString(10, 'z') + QString::fromUtf8("\xC3\xA9")}));
}

TEST(CellValue, PrefixedElementsAndUtf16PartsRead) {
  const std::string sheet =
      "<?xml version=\"1.0\" encoding=\"UTF-16\"?><x:worksheet xmlns:x=\"http://schemas.openxmlformats."
      "org/spreadsheetml/2006/main\"><x:sheetData><x:row r=\"1\"><x:c r=\"A1\" t=\"inlineStr\"><x:is>"
      "<x:t>Grüße</x:t></x:is></x:c></x:row></x:sheetData></x:worksheet>";
  const QString text = QString::fromStdString(sheet);
  std::string utf16 = "\xFF\xFE";
  for (QChar c : text) {
    utf16 += static_cast<char>(c.unicode() & 0xFF);
    utf16 += static_cast<char>(c.unicode() >> 8);
  }
  XlsxFixture f;
  f.sheet("S", "").part("xl/worksheets/sheet1.xml", utf16);
  const Table t = readTable(writeFixture(f), QStringLiteral("S$"));
  EXPECT_EQ(rowSummary(t, 0), QStringList{QString::fromUtf8("T:Grüße")});
}
