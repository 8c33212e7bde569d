// Format specs and table-column entries: building, reading back under either separator, and
// values shown under them in pinned locales.
#include "filling_formats/FormatFixture.h"

#include "common/TagSeparator.h"
#include "filling/ValueFormat.h"
#include "platform/AppError.h"

namespace korrin::test {
namespace {

using namespace modGlobalFunctions;

// Checks the round trip of format specs: settings are built into a separated text, parsed back
// into settings, and applied to values under a pinned locale. A spec starts with its category, and
// the category decides which fields follow; a column entry puts a column name in front. The
// separator depends on a registry setting, a line feed when it is absent and a tab when it is "1",
// so the setting has to be in place before a spec is written, and many tests run under both.
const QString LF(QChar(10));
const QString TAB(QChar(9));

// Writes "|" where the current separator goes.
QString spec(const char* text) {
  // The separator is looked up at each call, so a spec made before the setting changes keeps the
  // old one. The bar itself cannot be used as content in these texts.
  return QString::fromUtf8(text).replace(QLatin1Char('|'), GetTagSeparator());
}

struct Settings {
  // The -7 and "keep" are marks that the specs below do not contain; finding one afterwards shows
  // that the parser left the field alone.
  std::int32_t category = -7, places = -7, dateIndex = -7, timeIndex = -7, position = -7;
  bool thousands = false;
  QString symbol = QStringLiteral("keep"), pattern = QStringLiteral("keep");
};

// Takes the starting settings by value and returns the filled copy, so one start can serve several
// calls unchanged.
Settings parse(const QString& text, Settings s = {}) {
  ParseFormatSpec(text, s.category, s.places, s.thousands, s.dateIndex, s.timeIndex, s.symbol,
                  s.position, s.pattern);
  return s;
}

class ValueFormatTest : public FormatFixture {};

TEST_F(ValueFormatTest, ValuesUnderSpecsInPinnedLocales) {
  // A value that cannot be read as a number comes back unchanged, while an unknown category, an
  // unknown date or time index, or too many places give an empty text. Twenty places still work,
  // 341 do not. For the currency position, 0, a missing field and an unreadable one put the symbol
  // in front, and another number such as 7 puts it behind.
  struct Case {
    const char* locale;
    const char* value;
    const char* spec;
    const char* expected;
  } cases[] = {
      {"en_US", "1234.56", "", "1234.56"},
      {"en_US", "1234.56", "0", "1234.56"},
      {"en_US", "abc", "0|2|1", "abc"},
      {"en_US", "1234.56", "1", "1235"},
      {"en_US", "1234.56", "1|2|1", "1,234.56"},
      {"en_US", "1234567.891", "1|0|1", "1,234,568"},
      {"en_US", "1234.5", "1|3|0", "1234.500"},
      {"en_US", "-0.5", "1|1|0", "-0.5"},
      {"en_US", "3.25", "1|20|0", "3.25000000000000000000"},
      // A damaged spec's billion places would build a pattern of gigabytes: the step fails.
      {"en_US", "3.25", "1|1231202690|0", ""},
      {"en_US", "3.25", "2|2147483647|0|$|0", ""},
      {"en_US", "3.25", "5|341|0", ""},
      {"en_US", "1234.56", "2|0|0|$|1", "1235$"},
      {"en_US", "1234.56", "2|2|1|€|0", "€1,234.56"},
      {"en_US", "1234.56", "2|2|1|EUR|7", "1,234.56EUR"},
      {"en_US", "1234.56", "2|2|1|€|x", "€1,234.56"},
      {"en_US", "1234.56", "2|2|1|€", "€1,234.56"},
      {"en_US", "5", "2|0|0|a\"b|0", "a\"b5"},
      {"en_US", "5", "2|1|0|\"|1", "5.0\""},
      {"en_US", "5", "2|0|0|;|0", ";5"},
      {"en_US", "0.256", "5|1|0", "25.6%"},
      {"en_US", "12.5", "5|0|1", "1,250%"},
      {"en_US", "n/a", "1|2|1", "n/a"},
      {"en_US", "n/a", "2|2|1|$|0", "n/a"},
      {"en_US", "n/a", "5|2|0", "n/a"},
      {"en_US", "1234.56", "7|2|1", ""},
      {"en_US", "2024-03-05", "3|3", ""},
      {"en_US", "13:45:10", "4|3", ""},
      {"en_US", "1234.56", "6|#,##0.0", "1,234.6"},
      {"en_US", "3/5/2024", "6|dd-mm-yyyy", "05-03-2024"},
      {"en_US", "3/5/2024", "3|2", "3/5/2024"},
      {"en_US", "3/5/2024 13:45:10", "4|0", "1:45:10 PM"},
      {"en_US", "13:45:10", "4|2", "1:45 PM"},
      {"de_DE", "1234,56", "1|2|1", "1.234,56"},
      {"de_DE", "1234,56", "2|2|1|€|1", "1.234,56€"},
      {"de_DE", "0,256", "5|1|0", "25,6%"},
      {"de_DE", "1234.56", "0", "1234.56"},
      {"de_DE", "5.3.2024", "6|yyyy/mm/dd", "2024.03.05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.value + " " + c.spec);
    // Values are read as well as written in the locale: under de_DE "1234,56" becomes "1.234,56".
    // Category 0 does neither, so "1234.56" stays as it is there.
    pinLocale(c.locale);
    // For example, 12.5 under "5|0|1" is multiplied by 100, rounded to no places and grouped,
    // which gives "1,250%".
    EXPECT_EQ(FormatValue(QString::fromUtf8(c.value), spec(c.spec)), QString::fromUtf8(c.expected));
  }
}

TEST_F(ValueFormatTest, TheSystemShortTimeFollowsTheLocalesTimePattern) {
  setLanguage("EN", "HH:mm:ss");
  EXPECT_EQ(FormatValue(QStringLiteral("13:45:10"), spec("4|2")), QStringLiteral("13:45"));
  // The pattern is taken over when the language is set, so it has to be set again for the new
  // pattern to count. The same spec and value now give a twelve-hour time.
  setLanguage("EN", "h:mm:ss tt");
  EXPECT_EQ(FormatValue(QStringLiteral("13:45:10"), spec("4|2")), QStringLiteral("1:45 PM"));
}

TEST_F(ValueFormatTest, BuildWritesOnlyTheCategorysFields) {
  // The fields a category does not use are filled as well, so that one written by mistake would
  // show: category 0 gets places, a symbol and a pattern and still yields just "0". Unknown
  // categories such as 9 and -1 are written as the bare number.
  struct Case {
    std::int32_t category, places;
    // Both -1 and 1 stand for true and are written as 1.
    std::int16_t thousands;
    std::int32_t dateIndex, timeIndex;
    const char* symbol;
    std::int32_t position;
    const char* pattern;
    const char* expected;
  } cases[] = {
      {0, 2, -1, 1, 1, "$", 1, "x", "0"},
      {1, 2, -1, 1, 1, "$", 1, "x", "1|2|1"},
      {1, 0, 0, 1, 1, "$", 1, "x", "1|0|0"},
      {2, 2, 1, 1, 1, "€", 0, "x", "2|2|1|€|0"},
      {3, 2, 1, 1, 2, "$", 1, "x", "3|1"},
      {4, 2, 1, 1, 2, "$", 1, "x", "4|2"},
      {5, 1, 0, 1, 1, "$", 1, "x", "5|1|0"},
      {6, 1, 0, 1, 1, "$", 1, "dd-mm-yyyy", "6|dd-mm-yyyy"},
      {9, 1, 0, 1, 1, "$", 1, "x", "9"},
      {-1, 1, 0, 1, 1, "$", 1, "x", "-1"},
  };
  // A null removes the registry value and "1" writes it, so the table is built once with each
  // separator.
  for (const char* setting : {static_cast<const char*>(nullptr), "1"}) {
    setFileFormat2000(setting);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.expected);
      EXPECT_EQ(BuildFormatSpec(c.category, c.places, c.thousands, c.dateIndex, c.timeIndex,
                                QString::fromUtf8(c.symbol), c.position, QString::fromUtf8(c.pattern)),
                spec(c.expected));
    }
  }
}

TEST_F(ValueFormatTest, ParseFillsOnlyWhatTheSpecGives) {
  Settings s = parse(spec("1|2|1"));
  EXPECT_EQ(s.category, 1);
  EXPECT_EQ(s.places, 2);
  EXPECT_TRUE(s.thousands);
  // Fields of other categories keep what the caller passed in.
  EXPECT_EQ(s.dateIndex, -7);
  EXPECT_EQ(s.symbol, QStringLiteral("keep"));
  EXPECT_EQ(s.position, -7);

  // The thousands flag is read from the word True as well as from 1.
  s = parse(spec("2|2|True|€|1"));
  EXPECT_EQ(s.category, 2);
  EXPECT_TRUE(s.thousands);
  EXPECT_EQ(s.symbol, QStringLiteral("€"));
  EXPECT_EQ(s.position, 1);

  // Unreadable fields keep the caller's values but do not stop the later fields.
  Settings start;
  start.thousands = true;
  // Neither "two" nor "maybe" can be read, so places stays -7 and thousands stays true from the
  // start settings. The symbol after them is still taken, and the position -3 is brought to 1.
  s = parse(spec("2|two|maybe|£|-3"), start);
  EXPECT_EQ(s.places, -7);
  EXPECT_TRUE(s.thousands);
  EXPECT_EQ(s.symbol, QStringLiteral("£"));
  EXPECT_EQ(s.position, 1);

  // A missing or unreadable position is "in front".
  EXPECT_EQ(parse(spec("2|2|1|$")).position, 0);
  EXPECT_EQ(parse(spec("2|2|1|$|abc")).position, 0);
  EXPECT_EQ(parse(spec("2|2|1|$|0")).position, 0);

  // An unreadable category keeps the caller's and reads that category's fields.
  Settings date;
  date.category = 3;
  s = parse(spec("x|2"), date);
  EXPECT_EQ(s.category, 3);
  EXPECT_EQ(s.dateIndex, 2);

  EXPECT_EQ(parse(spec("4|1")).timeIndex, 1);
  EXPECT_EQ(parse(spec("3|0")).dateIndex, 0);
  // A readable 0 does overwrite: thousands was true at the start and is false afterwards.
  EXPECT_FALSE(parse(spec("5|1|0"), start).thousands);
  // An unknown category is taken over, but the fields behind it are not read, so places keeps its
  // mark.
  s = parse(spec("8|1|1"));
  EXPECT_EQ(s.category, 8);
  EXPECT_EQ(s.places, -7);
}

// The language code must match exactly: "de" and "DE " fall through to the dollar, as do an empty
// code and ES. In these defaults the euro goes in front of the amount and the dollar behind it.
TEST_F(ValueFormatTest, TheEmptySpecGivesTheLanguagesCurrencyDefaults) {
  struct Case {
    const char* language;
    const char* symbol;
    std::int32_t position;
  } cases[] = {{"DE", "€", 0}, {"NL", "€", 0}, {"DK", "€", 0}, {"FR", "€", 0}, {"EN", "$", 1},
               {"ES", "$", 1}, {"de", "$", 1}, {"", "$", 1},    {"DE ", "$", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    setLanguage(c.language, "h:mm:ss tt");
    Settings start;
    start.places = 4;
    const Settings s = parse(QString(), start);
    EXPECT_EQ(s.category, 0);
    EXPECT_EQ(s.symbol, QString::fromUtf8(c.symbol));
    EXPECT_EQ(s.position, c.position);
    // An empty spec resets the category to 0 and fills symbol and position; places and pattern
    // stay with the caller.
    EXPECT_EQ(s.places, 4);
    EXPECT_EQ(s.pattern, QStringLiteral("keep"));
    EXPECT_EQ(FormatValue(QStringLiteral("1234.5"), QString()), QStringLiteral("1234.5"));
  }
}

TEST_F(ValueFormatTest, SpecsReadBackUnderEitherSeparator) {
  for (const char* written : {static_cast<const char*>(nullptr), "1"}) {
    setFileFormat2000(written);
    // Both specs are built before the inner loop changes the setting, so they keep the separator
    // they were written with. The two loops together cover all four pairings.
    const QString currency = BuildFormatSpec(2, 2, -1, 0, 0, QStringLiteral("€"), 1, QString());
    const QString custom = BuildFormatSpec(6, 0, 0, 0, 0, QString(), 0, QStringLiteral("#,##0.0"));
    for (const char* reading : {static_cast<const char*>(nullptr), "1"}) {
      SCOPED_TRACE(std::string(written ? written : "-") + " read " + (reading ? reading : "-"));
      setFileFormat2000(reading);
      // Two places, grouping and position 1 turn 1234.5 into "1,234.50€", whichever separator the
      // setting names at the time of reading.
      EXPECT_EQ(FormatValue(QStringLiteral("1234.5"), currency), QStringLiteral("1,234.50€"));
      EXPECT_EQ(FormatValue(QStringLiteral("1234.56"), custom), QStringLiteral("1,234.6"));
    }
  }
}

TEST_F(ValueFormatTest, PatternsHoldingTheSeparator) {
  // Stored by hand: read only up to the separator.
  Settings s = parse(QStringLiteral("6") + LF + QStringLiteral("0.0") + LF + QStringLiteral("rest"));
  EXPECT_EQ(s.pattern, QStringLiteral("0.0"));
  // Written here: line breaks and the separator in use become blanks, so the pattern reads back
  // whole.
  for (const char* setting : {static_cast<const char*>(nullptr), "1"}) {
    setFileFormat2000(setting);
    // The pattern holds a line feed followed by a tab, so it contains both possible separators.
    const QString built = BuildFormatSpec(6, 0, 0, 0, 0, QString(), 0,
                                          QStringLiteral("0.0") + LF + TAB + QStringLiteral("\"x\""));
    // A line feed becomes a blank under either setting. A tab does so only when it is the
    // separator in use, and otherwise stays in the text.
    const QString blankOrTab = setting ? QStringLiteral(" ") : TAB;
    EXPECT_EQ(parse(built).pattern, QStringLiteral("0.0 ") + blankOrTab + QStringLiteral("\"x\""));
    const QString currency = BuildFormatSpec(2, 0, 0, 0, 0, QStringLiteral("a") + TAB + LF, 1, QString());
    const Settings c = parse(currency);
    EXPECT_EQ(c.symbol, QStringLiteral("a") + blankOrTab + QStringLiteral(" "));
    // The position follows the symbol, so reading 1 here shows that the symbol's own tab and line
    // feed did not split it into further fields.
    EXPECT_EQ(c.position, 1);
  }
}

TEST_F(ValueFormatTest, ColumnEntries) {
  for (const char* setting : {static_cast<const char*>(nullptr), "1"}) {
    SCOPED_TRACE(setting ? setting : "-");
    setFileFormat2000(setting);
    // The entry is the column name followed by an ordinary spec, here category 1 with two places
    // and grouping.
    const QString entry = BuildColumnFormatSpec(QStringLiteral("Amount"), 1, 2, 1, 0, 0, QString(), 0, QString());
    EXPECT_EQ(entry, spec("Amount|1|2|1"));
    QString name = QStringLiteral("keep");
    Settings s;
    ParseColumnFormatSpec(entry, name, s.category, s.places, s.thousands, s.dateIndex, s.timeIndex,
                          s.symbol, s.position, s.pattern);
    EXPECT_EQ(name, QStringLiteral("Amount"));
    EXPECT_EQ(s.category, 1);
    EXPECT_EQ(s.places, 2);
    EXPECT_TRUE(s.thousands);
    EXPECT_EQ(FormatColumnValue(QStringLiteral("1234.5"), entry), QStringLiteral("1,234.50"));
    // The name is not looked at; an entry without a spec leaves the value as it is.
    EXPECT_EQ(FormatColumnValue(QStringLiteral("0.5"), spec("other|5|0|0")), QStringLiteral("50%"));
    EXPECT_EQ(FormatColumnValue(QStringLiteral("1234.5"), QStringLiteral("AMOUNT")), QStringLiteral("1234.5"));
    EXPECT_EQ(FormatColumnValue(QStringLiteral("1234.5"), QString()), QStringLiteral("1234.5"));
    // A separator with nothing after it counts as an empty spec, so the value is left alone too.
    EXPECT_EQ(FormatColumnValue(QStringLiteral("1234.5"), spec("AMOUNT|")), QStringLiteral("1234.5"));
  }
  // An entry written with the other separator still reads.
  setFileFormat2000(nullptr);
  // The entry uses tabs while the line feed is in force. With no places, the half in 1234.5 is
  // rounded up to "1,235".
  EXPECT_EQ(FormatColumnValue(QStringLiteral("1234.5"), QStringLiteral("AMOUNT\t1\t0\t1")), QStringLiteral("1,235"));
}

// Parsing is stricter than formatting: the same entries that FormatColumnValue answers with the
// unchanged value raise an AppError here.
TEST_F(ValueFormatTest, ColumnEntriesWithoutASpecReportAnError) {
  QString name = QStringLiteral("keep");
  Settings s;
  s.category = 4;
  EXPECT_THROW(ParseColumnFormatSpec(QString(), name, s.category, s.places, s.thousands, s.dateIndex,
                                     s.timeIndex, s.symbol, s.position, s.pattern),
               AppError);
  // An empty entry fails before anything is filled, so even the name is untouched.
  EXPECT_EQ(name, QStringLiteral("keep"));
  EXPECT_EQ(s.category, 4);
  EXPECT_THROW(ParseColumnFormatSpec(QStringLiteral("AMOUNT"), name, s.category, s.places, s.thousands,
                                     s.dateIndex, s.timeIndex, s.symbol, s.position, s.pattern),
               AppError);
  // Here the name is already stored when the error is raised, so a caller that catches it finds
  // the new name beside its old settings.
  EXPECT_EQ(name, QStringLiteral("AMOUNT"));
  EXPECT_EQ(s.category, 4);
  EXPECT_EQ(s.symbol, QStringLiteral("keep"));
}

}  // namespace
}  // namespace korrin::test
