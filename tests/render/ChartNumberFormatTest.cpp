// Chart numbers under spreadsheet format codes, as the spreadsheet shows them (the test locale
// is English, United States).
#include "platform/render/ChartNumberFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace korrin::test {
namespace {

struct Shown {
  const char* code;
  double value;
  const char* text;
};

std::string shown(const char* code, double v) {
  return render::chartNumber(v, render::chartPattern(QString::fromUtf8(code))).toStdString();
}

TEST(ChartNumberFormatTest, CurrencyTagsPaddingAndDigitsThatOnlyAlign) {
  const Shown cases[] = {
      {"[$\xE2\x82\xAC-407] #,##0", 1234.5, "\xE2\x82\xAC 1,235"},
      {"[$\xE2\x82\xAC-407] #,##0", -1234.5, "-\xE2\x82\xAC 1,235"},
      {"[$$-409]#,##0.00", 2.5, "$2.50"},
      {"#,##0;[Red]-#,##0", -1234.5, "-1,235"},
      {"_($* #,##0_);_($* (#,##0);_($* \"-\"??_);_(@_)", 1234.5, " $1,235 "},
      {"_($* #,##0_);_($* (#,##0);_($* \"-\"??_);_(@_)", -1234.5, " $(1,235)"},
      {"_($* #,##0_);_($* (#,##0);_($* \"-\"??_);_(@_)", 0, " $-   "},
      {"#,##0.0??", 2.5, "2.5  "},
      {"#,##0.0??", 2.125, "2.125"},
      {"#,##0.0??", -12345.25, "-12,345.25 "},
      {"??0", 5, "  5"},
      {"?,??0.0 \"m\"", 5, "   5.0 m"},
      {"\"?\"0", 7, "?7"},
      {"General", 0.25, "0.25"},
  };
  for (const Shown& c : cases) EXPECT_EQ(shown(c.code, c.value), c.text) << c.code << " of " << c.value;
}

// A negative value that falls to a later section shows no sign, as under a negative section.
TEST(ChartNumberFormatTest, ConditionsChooseTheSection) {
  const Shown cases[] = {
      {"[>=1000]#,##0,\"K\";0", 12345, "12K"},
      {"[>=1000]#,##0,\"K\";0", 999, "999"},
      {"[>=1000]#,##0,\"K\";0", -5000, "5000"},
      {"[>=1000000]0.0,,\"M\";[>=1000]0.0,\"K\";0", 2500000, "2.5M"},
      {"[>=1000000]0.0,,\"M\";[>=1000]0.0,\"K\";0", 2500, "2.5K"},
      {"[>=1000000]0.0,,\"M\";[>=1000]0.0,\"K\";0", 25, "25"},
      {"[>=-30000]\"a\"0;[>=-50000]\"b\"0;\"c\"0", -10000, "-a10000"},
      {"[>=-30000]\"a\"0;[>=-50000]\"b\"0;\"c\"0", -40000, "b40000"},
      {"[>=-30000]\"a\"0;[>=-50000]\"b\"0;\"c\"0", -60000, "c60000"},
      {"[<>0]0.0;\"none\"", 0, "none"},
  };
  for (const Shown& c : cases) EXPECT_EQ(shown(c.code, c.value), c.text) << c.code << " of " << c.value;
}

TEST(ChartNumberFormatTest, FractionsTakeTheNearestTheirDenominatorAllows) {
  const Shown cases[] = {
      {"# ?/?", 1234.5, "1234 1/2"},
      {"# ?/?", 0.25, "1/4"},
      {"# ?/?", 3, "3"},
      {"# ?/?", 0.99, "1"},
      {"# ?/?", 0, "0"},
      {"# ?/?", -1.75, "-1 3/4"},
      {"# ?\?/?\?", 0.3333, "1/3"},
      {"# ?\?/?\?", 3.14159, "3 14/99"},
      {"?/8", 0.3, "2/8"},
      {"# ?/8", 2.3, "2 2/8"},
      {"?/?", 1.5, "3/2"},
      {"# ?/?;\"minus \"# ?/?", -0.5, "minus 1/2"},
      {"d/m/yyyy", 45000, "15/3/2023"},
  };
  for (const Shown& c : cases) EXPECT_EQ(shown(c.code, c.value), c.text) << c.code << " of " << c.value;
}

// 15 minutes 30 seconds, a day and a half, and 15 March 2023 at 18:00.
TEST(ChartNumberFormatTest, TimesAndDatesAsTheSpreadsheetReadsTheirCodes) {
  const double quarterHour = (15 * 60 + 30) / 86400.0, dayAndAHalf = 1.5, march = 45000.75;
  const Shown cases[] = {
      {"mm:ss", quarterHour, "15:30"},
      {"h:mm", march, "18:00"},
      {"[h]:mm", dayAndAHalf, "36:00"},
      {"[mm]:ss", quarterHour, "15:30"},
      {"[mm]:ss", dayAndAHalf, "2160:00"},
      {"[s]", quarterHour, "930"},
      {"mm:ss.0", quarterHour + 0.26 / 86400, "15:30.3"},
      {"ss.00", 59.996 / 86400, "00.00"},
      {"mm:ss.00", 59.996 / 86400, "01:00.00"},
      {"mmmmm", march, "M"},
      {"mmm d", march, "Mar 15"},
      {"[$-409]mmm-yy", march, "Mar-23"},
      {"m/d/yyyy h:mm", march, "3/15/2023 18:00"},
  };
  for (const Shown& c : cases) EXPECT_EQ(shown(c.code, c.value), c.text) << c.code << " of " << c.value;
}

// A time or date past the spreadsheet's last day, or a code longer than the spreadsheet keeps,
// shows the number as General does; seconds keep nine decimals at most.
TEST(ChartNumberFormatTest, NumbersPastWhatACodeCanShowStandAsGeneral) {
  const std::string longCode(300, '0');
  const std::pair<std::string, double> cases[] = {
      {"[h]:mm", 1e18}, {"mmmmm", 1e300}, {"mm:ss.0", -3e6}, {longCode, 1234.5}, {"#,##0;" + longCode, -5},
  };
  for (const auto& [code, v] : cases) EXPECT_EQ(shown(code.c_str(), v), shown("General", v)) << code.substr(0, 20) << " of " << v;
  EXPECT_EQ(shown("ss.000000000000", 30.5 / 86400).substr(0, 12), "30.500000000");
}

// A colour tag colours the section it stands in: by name, or by its number in the
// spreadsheet's default palette; quoted, it is text.
TEST(ChartNumberFormatTest, ColourTagsColourTheirSection) {
  struct Coloured {
    const char* code;
    double value;
    QRgb rgb;  // 0: no colour
    const char* text;
  };
  const Coloured cases[] = {
      {"#,##0;[Red]-#,##0", -1234.5, 0xFF0000, "-1,235"},
      {"#,##0;[Red]-#,##0", 1234.5, 0, "1,235"},
      {"[Blue]0;[Magenta]-0;[Green]\"zero\"", 0, 0x00FF00, "zero"},
      {"[Blue]0;[Magenta]-0;[Green]\"zero\"", 3, 0x0000FF, "3"},
      {"[color10]0.0;[COLOR45]0.0", -2, 0xFF9900, "2.0"},
      {"[Color10]0.0", 2, 0x008000, "2.0"},
      {"[Red][<0]0;[Yellow]0", -1, 0xFF0000, "-1"},
      {"[Red][<0]0;[Yellow]0", 1, 0xFFFF00, "1"},
      {"[$\xE2\x82\xAC-407][Cyan]0", 5, 0x00FFFF, "\xE2\x82\xAC" "5"},
      {"[Red]General", 5, 0xFF0000, "5"},
      {"\"[Red]\"0", 5, 0, "[Red]5"},
      {"[Color57]0", 5, 0, "5"},
      {"General", -5, 0, "-5"},
  };
  for (const Coloured& c : cases) {
    const QColor color = render::chartNumberColor(c.value, QString::fromUtf8(c.code));
    EXPECT_EQ(color.isValid() ? color.rgb() & 0xFFFFFF : 0u, c.rgb) << c.code << " of " << c.value;
    EXPECT_EQ(shown(c.code, c.value), c.text) << c.code << " of " << c.value;
  }
}

}  // namespace
}  // namespace korrin::test
