// Number patterns and named number formats under pinned locales.
#include <gtest/gtest.h>

#include "format/FormatTestSupport.h"
#include "platform/format/Format.h"

#include <limits>

using namespace korrin::fmt;
using korrin::fmt::test::check;
using korrin::fmt::test::locale;

namespace {

// This rounding differs from CLng, which turns 2.5 into 2; the two must not share one helper. It
// works on the decimal digits of the number, so 9.995 carries through to "10.00".
TEST(FormatNumber, DigitPlaceholdersRoundHalvesAwayFromZeroOnDecimalDigits) {
  // A "0" prints a digit even when there is none, whereas "#" prints nothing, so 0 under "#" is
  // empty. The decimal point stays even with no digits after it, giving "1.". Digits beyond the
  // placeholders are kept: 12.5 under ".00" is "12.50". Text between placeholders is set among the
  // digits, as in "123-45-6789".
  check({
      {1234.5, "0", "en_US", "1235"},
      {2.5, "0", "en_US", "3"},
      {-2.5, "0", "en_US", "-3"},
      {0.125, "0.00", "en_US", "0.13"},
      {1.005, "0.00", "en_US", "1.01"},  // 1.00499999... in binary, 1.005 to 15 digits
      {9.995, "0.00", "en_US", "10.00"},
      {0.5, "#.##", "en_US", ".5"},
      {1, "#.##", "en_US", "1."},
      {1.5, "0.0#", "en_US", "1.5"},
      {1.257, "0.0#", "en_US", "1.26"},
      {5, "#", "en_US", "5"},
      {0, "#", "en_US", ""},
      {0, "#,###", "en_US", ""},
      {0.5, ".00", "en_US", ".50"},
      {12.5, ".00", "en_US", "12.50"},
      {1e20, "0", "en_US", "100000000000000000000"},
      {123456789, "000-00-0000", "en_US", "123-45-6789"},
      {5, "00.00", "en_US", "05.00"},
      {1234.5, "0 kg", "en_US", "1235 kg"},
  });
}

// The zeros set a minimum width and do not cut anything off. Text is read as a number first, so
// "001" becomes 1 and is padded again, while "abc" is not a number and comes back as it was.
TEST(FormatNumber, ThreeDigitTagNumbersKeepLongerNumbers) {
  check({
      {7, "000", "en_US", "007"},
      {42, "000", "en_US", "042"},
      {999, "000", "en_US", "999"},
      {1000, "000", "en_US", "1000"},
      {1234, "000", "en_US", "1234"},
      {"1", "000", "en_US", "001"},
      {"001", "000", "en_US", "001"},
      {"abc", "000", "en_US", "abc"},
  });
}

// A comma between placeholders groups the digits, but commas after the last one each divide by
// 1000: 1234567 with two of them is 1.234567 and prints "1.2". A percent sign multiplies by 100
// before rounding, so 0.256 under "0%" is 25.6 and prints "26%". Unused "#" groups print neither
// digits nor separators.
TEST(FormatNumber, GroupingScalingPercentAndLocaleSeparators) {
  check({
      {1234.5678, "#,##0.00", "en_US", "1,234.57"},
      {1234.5678, "#,##0.00", "de_DE", "1.234,57"},
      {1234567.891, "#,##0", "en_US", "1,234,568"},
      {-1234.5, "#,##0.00", "en_US", "-1,234.50"},
      {1234.56, "###,###,###,###,###,##0.00", "en_US", "1,234.56"},
      {0, "###,###,###,###,###,##0", "en_US", "0"},
      {1234567, "#,##0,", "en_US", "1,235"},
      {1234567, "0.0,,", "en_US", "1.2"},
      {0.256, "0.0%", "en_US", "25.6%"},
      {0.256, "0.0%", "de_DE", "25,6%"},
      {0.256, "0%", "en_US", "26%"},
      {1234.5, "0.00", "de_DE", "1234,50"},
      {1234.5, "0.00", "fr_FR", "1234,50"},
      {1234567.5, "#,##0.0", "fr_FR", "1\u202F234\u202F567,5"},
  });
}

TEST(FormatNumber, ExponentsScientificAndEngineering) {
  check({
      {1234.5, "0.00E+00", "en_US", "1.23E+03"},
      {1234.5, "0.00E+00", "de_DE", "1,23E+03"},
      {0.000123, "0.00E+00", "en_US", "1.23E-04"},
      {0.000123, "0.00E-00", "en_US", "1.23E-04"},
      {1234.5, "0.00E-00", "en_US", "1.23E03"},
      {1234.5, "0.00e+00", "en_US", "1.23e+03"},
      {12345, "##0.0E+0", "en_US", "12.3E+3"},
      {1234.5, "00.0E+0", "en_US", "12.3E+2"},
      {9.999, "0.00E+00", "en_US", "1.00E+01"},
      {0, "0.00E+00", "en_US", "0.00E+00"},
      {-1234.5, "0.00E+00", "en_US", "-1.23E+03"},
      {1.7976931348623157e308, "0.00E+00", "en_US", "1.80E+308"},
      {5e-324, "0.00E+00", "en_US", "4.94E-324"},
  });
}

// The sections serve positive, negative, zero and Null values in turn. A negative section supplies
// its own sign, so -5 under "(0)" gets no extra minus; if it is empty, the first section is used
// with a minus in front. The sign is settled after rounding, which is why -0.001 prints as "0.00".
// Without a fourth section, Null gives empty text.
TEST(FormatNumber, SectionsForNegativeZeroAndNull) {
  check({
      {5, "0;(0)", "en_US", "5"},
      {-5, "0;(0)", "en_US", "(5)"},
      {0, "0;(0);\"zero\"", "en_US", "zero"},
      {-5, "0;;\"zero\"", "en_US", "-5"},
      {-5, "0;", "en_US", "-5"},
      {-0.001, "0.00", "en_US", "0.00"},
      {-5, "$#,##0", "en_US", "-$5"},
      {5, "\"$\"0.00", "en_US", "$5.00"},
      {-1234.5, "#,##0.00;(#,##0.00)", "de_DE", "(1.234,50)"},
      {Value::null(), "0;-0;\"zero\";\"null\"", "en_US", "null"},
      {Value::null(), "0", "en_US", ""},
      {true, "0", "en_US", "-1"},
      {false, "0.0", "en_US", "0.0"},
  });
}

// The values arrive as text and are parsed under the locale before the pattern applies. Text that
// is no number comes back bare, without the percent or currency sign, and empty text stays empty
// instead of turning into "0.00".
TEST(FormatNumber, ValueFormatSpecPatternsGiveTheDocumentedExamples) {
  // The patterns that value formats build: number, currency before/after, percentage.
  check({
      {"1234.56", "###,###,###,###,###,##0.00", "en_US", "1,234.56"},
      {"1234.56", "0\"$\"", "en_US", "1235$"},
      {"1234.56", "\"€\"###,###,###,###,###,##0.00", "en_US", "€1,234.56"},
      {"0.256", "0.0%", "en_US", "25.6%"},
      {"1234,56", "###,###,###,###,###,##0.00", "de_DE", "1.234,56"},
      {"n/a", "0.00", "en_US", "n/a"},
      {"n/a", "0.0%", "en_US", "n/a"},
      {"", "0.00", "en_US", ""},
  });
}

// Reading and writing use the same locale, and there is no second try under another one: "1,5" in
// en_US is a badly grouped number and is returned unchanged. Signs and symbols of the input are
// consumed, so "(12)" prints as -12 and "$1,234.50" as 1235.
TEST(FormatNumber, TextReadsAsANumberUnderTheLocaleOnly) {
  check({
      {"1,234.5", "0.00", "en_US", "1234.50"},
      {"  42 ", "000", "en_US", "042"},
      {"(12)", "0", "en_US", "-12"},
      {"$1,234.50", "0", "en_US", "1235"},
      {"1.234,5", "0.00", "de_DE", "1234,50"},
      {"1,5", "0.00", "de_DE", "1,50"},
      {"1.5", "0.00", "de_DE", "1.5"},  // "." groups thousands in German: not a number
      {"1,5", "0.00", "en_US", "1,5"},
      {"12,5 €", "0.0", "de_DE", "12,5"},
      {"1 234,5", "0.0", "fr_FR", "1234,5"},
      {"1e3", "0", "en_US", "1000"},
      {"&H1F", "0", "en_US", "31"},
  });
}

// Currency takes the place of its symbol and its negative form from the locale: parentheses in
// en_US, a minus sign in de_DE with a no-break space before the euro sign. Standard groups the
// digits and Fixed does not. The word formats test for zero, so 3 is "Yes".
TEST(FormatNumber, NamedNumberFormats) {
  check({
      {1234.5, "General Number", "en_US", "1234.5"},
      {1234.5, "General Number", "de_DE", "1234,5"},
      {1e20, "General Number", "en_US", "1E+20"},
      {1234.5, "Currency", "en_US", "$1,234.50"},
      {-1234.5, "Currency", "en_US", "($1,234.50)"},
      {1234.5, "Currency", "de_DE", "1.234,50\u00A0€"},
      {-1234.5, "Currency", "de_DE", "-1.234,50\u00A0€"},
      {1234.567, "Fixed", "en_US", "1234.57"},
      {1234.567, "Fixed", "de_DE", "1234,57"},
      {1234.567, "Standard", "en_US", "1,234.57"},
      {1234.567, "Standard", "de_DE", "1.234,57"},
      {0.256, "Percent", "en_US", "25.60%"},
      {0.256, "Percent", "de_DE", "25,60%"},
      {1234.5, "Scientific", "en_US", "1.23E+03"},
      {0, "Yes/No", "en_US", "No"},
      {3, "Yes/No", "en_US", "Yes"},
      {0, "True/False", "en_US", "False"},
      {1, "On/Off", "en_US", "On"},
      {1234.5, "currency", "en_US", "$1,234.50"},
      {"n/a", "Currency", "en_US", "n/a"},
      {"1234.5", "Standard", "en_US", "1,234.50"},
  });
}

// With an empty pattern, text is not parsed, so "007" keeps its zeros. NaN and infinity have no
// digits to place, so they print as words and skip the pattern, even the currency symbol.
TEST(FormatNumber, GeneralFormatOfEveryKind) {
  check({
      {1234.5, "", "en_US", "1234.5"},
      {1234.5, "", "de_DE", "1234,5"},
      {"007", "", "en_US", "007"},
      {"anything", "", "en_US", "anything"},
      {true, "", "en_US", "True"},
      {Value(), "", "en_US", ""},
      {Value::null(), "", "en_US", ""},
      {std::numeric_limits<double>::quiet_NaN(), "0.00", "en_US", "NaN"},
      {std::numeric_limits<double>::infinity(), "#,##0", "en_US", "Infinity"},
      {-std::numeric_limits<double>::infinity(), "Currency", "en_US", "-Infinity"},
  });
}

}  // namespace
