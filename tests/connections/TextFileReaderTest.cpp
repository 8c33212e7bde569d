// The text-file reader on its own: line ends, pieces and field names (the edge table), the
// encodings it must tell apart, and the caps that keep a hostile file bounded.
#include <gtest/gtest.h>

#include "support/ConnectionFixture.h"
#include "connections/TextFileReader.h"

#include <vector>

namespace korrin::test {
namespace {

// Splits in-memory text with ReadTextTable and bytes with DecodeTextFile, and compares the
// resulting tables and strings with literals. A table stores its pieces in one flat list cut into
// rows by start positions, so the two helpers rebuild rows and names in a form that compares
// directly. Most tests exercise one of the two functions; the last one chains them, decoding bytes
// first and splitting the text afterwards. Problems come back in the table's error text, which is
// why the tests look at that field and catch nothing.
std::vector<QStringList> rowsOf(const TextFileTable& t) {
  std::vector<QStringList> rows;
  for (std::int64_t r = 0; r < t.rowCount(); ++r) {
    QStringList row;
    // Row r runs from rowStarts[r] up to, but not including, rowStarts[r + 1], so rowStarts needs
    // one entry more than there are rows. The rows {a, b, c} and {d} have the starts 0, 3, 4; an
    // empty line has two equal starts and gives an empty list.
    for (auto i = t.rowStarts[r]; i < t.rowStarts[r + 1]; ++i) row << t.values[i];
    rows.push_back(row);
  }
  return rows;
}

QStringList namesOf(const TextFileTable& t) { return QStringList(t.fieldNames.begin(), t.fieldNames.end()); }

// The members are filled by position in the table below, so their order matters. A row lists just
// the pieces its line really had: a short line has fewer entries than there are fields.
struct Case {
  const char* name;
  QString text;
  QString delimiter;
  bool header;
  QStringList fields;
  std::vector<QStringList> rows;
};

TEST(TextFileReaderTest, LinesPiecesAndFieldNames) {
  const QString T = QStringLiteral("\t");
  // Without a header the fields are numbered from 1 up to the piece count of the widest line. With
  // a header the first line gives the names and is not a row. A blank name becomes F and its
  // position, and a name already taken gets a suffix: in "A, blank, F2" the blank would be F2, but
  // the third field owns that name, so it becomes F2_2.
  const Case cases[] = {
      {"CR LF with a final line end", "a\tb\r\nc\td\r\n", T, false, {"1", "2"}, {{"a", "b"}, {"c", "d"}}},
      {"CR LF without a final line end", "a\tb\r\nc\td", T, false, {"1", "2"}, {{"a", "b"}, {"c", "d"}}},
      {"LF only ends lines in a file without CR", "a\tb\nc\td\n", T, false, {"1", "2"}, {{"a", "b"}, {"c", "d"}}},
      {"LF only, two in a row give an empty line", "a\n\nb", T, false, {"1"}, {{"a"}, {}, {"b"}}},
      {"CR only, a final CR adds no line", "a\rb\r", T, false, {"1"}, {{"a"}, {"b"}}},
      {"two CRs give an empty line", "a\r\rb", T, false, {"1"}, {{"a"}, {}, {"b"}}},
      {"in a file with CR a lone LF stays in the value", "a\r\nb\nc\r\n", T, false, {"1"}, {{"a"}, {"b\nc"}}},
      {"a lone LF after the last line end is dropped", "a\r\n\n", T, false, {"1"}, {{"a"}}},
      {"an empty line in the middle is a record of nulls", "a\tb\r\n\r\nc\td\r\n", T, false, {"1", "2"},
       {{"a", "b"}, {}, {"c", "d"}}},
      {"a short line leaves its last fields null", "a\tb\tc\r\nd\r\n", T, false, {"1", "2", "3"},
       {{"a", "b", "c"}, {"d"}}},
      {"a trailing delimiter counts one more empty piece", "a\tb\t\r\nc\r\n", T, false, {"1", "2", "3"},
       {{"a", "b", ""}, {"c"}}},
      {"header only", "Name\tQty\r\n", T, true, {"Name", "Qty"}, {}},
      {"a data line longer than the header keeps its values", "x\ty\r\n1\t2\t3\r\n", T, true,
       {"x", "y", "F3"}, {{"1", "2", "3"}}},
      {"repeated and blank names get unique ones", "Name\tName\t\tF4\r\n1\t2\t3\t4\r\n", T, true,
       {"Name", "Name_2", "F3", "F4"}, {{"1", "2", "3", "4"}}},
      {"a made-up name avoids a later real one", "A\t\tF2\r\n1\t2\t3\r\n", T, true, {"A", "F2_2", "F2"},
       {{"1", "2", "3"}}},
      {"names differing only in case are repeats", "id\tID\r\n1\t2\r\n", T, true, {"id", "ID_2"}, {{"1", "2"}}},
      {"semicolon delimiter; a Tab is an ordinary character", "a;b\tc;d\r\n", ";", false, {"1", "2", "3"},
       {{"a", "b\tc", "d"}}},
      {"no quoting: a quoted delimiter still splits", "\"a;b\";c\r\n", ";", false, {"1", "2", "3"},
       {{"\"a", "b\"", "c"}}},
      {"a delimiter of several characters is matched whole", "a||b|c||d", "||", false, {"1", "2", "3"},
       {{"a", "b|c", "d"}}},
      {"only empty lines: no fields", "\r\n\r\n", T, false, {}, {{}, {}}},
      {"NUL characters are kept", QString::fromUtf16(u"a\u0000b\tc", 5), T, false, {"1", "2"},
       {{QString::fromUtf16(u"a\u0000b", 3), "c"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextFileTable t = ReadTextTable(c.text, c.delimiter, c.header);
    EXPECT_TRUE(t.error.isEmpty());
    // Holds for the header-only case and for the case of empty lines too: having no rows or no
    // fields is not the same as having no lines.
    EXPECT_FALSE(t.noLines);
    EXPECT_EQ(namesOf(t), c.fields);
    EXPECT_EQ(rowsOf(t), c.rows);
  }
}

TEST(TextFileReaderTest, AnEmptyFileHasNoLines) {
  // With a header wanted there is no first line to take names from, so both settings must end in
  // the same empty table.
  for (bool header : {false, true}) {
    const TextFileTable t = ReadTextTable(QString(), QStringLiteral("\t"), header);
    EXPECT_TRUE(t.noLines);
    EXPECT_TRUE(t.fieldNames.empty());
    EXPECT_EQ(t.rowCount(), 0);
  }
}

TEST(TextFileReaderTest, LongValuesAreCutAndLongLinesDoNotGrowMemory) {
  // The first value is 1000 characters over the 4000 that are kept. The second one shows that the
  // reader still finds the delimiter behind the part it cut off.
  const QString big(5000, u'x');
  TextFileTable t = ReadTextTable(big + QStringLiteral("\tshort"), QStringLiteral("\t"), false);
  ASSERT_EQ(t.values.size(), 2u);
  EXPECT_EQ(t.values[0], QString(4000, u'x'));
  EXPECT_EQ(t.values[1], QStringLiteral("short"));

  // One 8-million-character line without a delimiter keeps only its first 4000 characters.
  const QString line(8'000'000, u'y');
  t = ReadTextTable(line, QStringLiteral(","), false);
  // Stops the test here if the count is wrong, because the next line indexes the list.
  ASSERT_EQ(t.values.size(), 1u);
  EXPECT_EQ(t.values[0].size(), 4000);
}

TEST(TextFileReaderTest, CapsEndInAnErrorNotInAPartialTable) {
  TextFileLimits limits;
  limits.maxFields = 5;
  // The cap itself is still allowed: six fields are refused under a cap of 5, five are accepted.
  EXPECT_FALSE(ReadTextTable(QStringLiteral("a,b,c,d,e,f"), QStringLiteral(","), false, limits).error.isEmpty());
  EXPECT_TRUE(ReadTextTable(QStringLiteral("a,b,c,d,e"), QStringLiteral(","), false, limits).error.isEmpty());

  // Back to the defaults, so that maxValues is the one cap lowered for the checks that follow.
  limits = {};
  limits.maxValues = 10;
  // 4 rows of 3 fields make 12 values, over the cap of 10.
  EXPECT_FALSE(ReadTextTable(QStringLiteral("1,2,3\n4,5,6\n7,8,9\n10,11,12"), QStringLiteral(","), false, limits)
                   .error.isEmpty());
  // Ragged lines count as full rows of the widest one: 4 rows of 4 fields.
  EXPECT_FALSE(ReadTextTable(QStringLiteral("1,2,3,4\n5\n6\n7"), QStringLiteral(","), false, limits)
                   .error.isEmpty());
  // 3 rows of 3 fields make 9 values, which fits.
  EXPECT_TRUE(ReadTextTable(QStringLiteral("1,2,3\n4,5,6\n7,8,9"), QStringLiteral(","), false, limits)
                  .error.isEmpty());

  // A line of 100,000 delimiters under the default caps.
  EXPECT_FALSE(ReadTextTable(QString(100'000, u','), QStringLiteral(","), false).error.isEmpty());
}

TEST(TextFileReaderTest, Encodings) {
  struct EncodingCase {
    const char* name;
    // The UTF-16 cases give their length of 6, because a length taken from the literal would end
    // at its first zero byte. A byte order mark picks the encoding and is not part of the text.
    // Without one, a single byte sequence that is not valid UTF-8 decides for the whole file, so
    // C3 A9 then reads as two characters instead of é.
    QByteArray bytes;
    QString text;
  } cases[] = {
      {"UTF-8", QByteArray("caf\xC3\xA9 \xE2\x82\xAC"), QString::fromUtf8("café €")},
      {"UTF-8 with BOM", QByteArray("\xEF\xBB\xBFName\tQty"), QStringLiteral("Name\tQty")},
      {"Windows-1252", QByteArray("caf\xE9 \x80 \x93x\x94"), QString::fromUtf8("café € “x”")},
      {"invalid UTF-8 anywhere makes the whole file Windows-1252", QByteArray("\xC3\xA9 and \xE9"),
       QString::fromUtf8("Ã© and é")},
      {"UTF-16 LE with BOM", QByteArray("\xFF\xFEO\0K\0", 6), QStringLiteral("OK")},
      {"UTF-16 BE with BOM", QByteArray("\xFE\xFF\0O\0K", 6), QStringLiteral("OK")},
      {"empty", QByteArray(), QString()},
  };
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeTextFile(c.bytes), c.text);
  }
}

// The csv-spectrum shapes: the reader has no quoting, so each must still load, piece by piece.
TEST(TextFileReaderTest, CsvSpectrumShapesLoadWithoutQuoting) {
  const QString comma = QStringLiteral(",");
  struct Spectrum {
    const char* name;
    QByteArray bytes;
    // Counts lines after the header, not CSV records. A line break inside quotes therefore adds a
    // row: quotes_and_newlines has 5 lines and so 4 rows, where a quoting reader would find 2.
    std::int64_t rows;
    // A comma inside quotes splits as well. In comma_in_quotes the data line has 6 pieces against
    // 5 names, so the sixth field gets the made-up name F6.
    QStringList fields;
  } cases[] = {
      {"comma_in_quotes", "first,last,address,city,zip\nJohn,Doe,120 any st.,\"Anytown, WW\",08123\n", 1,
       {"first", "last", "address", "city", "zip", "F6"}},
      {"escaped_quotes", "a,b\n1,\"ha \"\"ha\"\" ha\"\n3,4\n", 2, {"a", "b"}},
      {"newlines_cr", "a,b,c\r1,2,3\r\"Once upon \ra time\",5,6\r7,8,9\r", 4, {"a", "b", "c"}},
      {"quotes_and_newlines", "a,b\n1,\"ha \n\"\"ha\"\" \nha\"\n3,4\n", 4, {"a", "b"}},
      {"utf8", "a,b,c\n1,2,3\n4,5,\xca\xa4\n", 2, {"a", "b", "c"}},
      {"latin1", "a,b\n\xe9,\xfc\n", 1, {"a", "b"}},
      {"empty", "a,b,c\n1,\"\",\"\"\n2,3,4\n", 2, {"a", "b", "c"}},
      {"null", QByteArray("a,b\n\0,x\n", 8), 1, {"a", "b"}},
  };
  for (const Spectrum& c : cases) {
    SCOPED_TRACE(c.name);
    const TextFileTable t = ReadTextTable(DecodeTextFile(c.bytes), comma, true);
    EXPECT_TRUE(t.error.isEmpty());
    EXPECT_EQ(t.rowCount(), c.rows);
    EXPECT_EQ(namesOf(t), c.fields);
  }
}

}  // namespace
}  // namespace korrin::test
