// Text codes (@ & < > !) and text that passes through unchanged.
#include <gtest/gtest.h>

#include "format/FormatTestSupport.h"
#include "platform/format/Format.h"

using namespace korrin::fmt;
using korrin::fmt::test::check;
using korrin::fmt::test::locale;

namespace {

// Checks how text fills the placeholders of a pattern, when text bypasses the pattern, and how
// sections made of literals treat the sign. The first test runs a table through check; the others
// call Format directly. All of them name their locale, so the machine's own settings do not
// matter.
TEST(FormatText, PlaceholdersCaseAndFillDirection) {
  // Placeholders fill from the right and surplus characters go in front: "abcdef" in "@@@-@" puts
  // f last, cde before the dash and ab ahead of them.
  check({
      {"abc", "@@@@@", "en_US", "  abc"},
      {"abc", "!@@@@@", "en_US", "abc  "},
      {"abc", "&&&&&", "en_US", "abc"},
      {"abcdef", "@@@", "en_US", "abcdef"},
      {"abcdef", "!@@@", "en_US", "abcdef"},
      {"abcdef", "@@@-@", "en_US", "abcde-f"},
      {"12345", "@@@-@@", "en_US", "123-45"},
      {"007", "@@@@", "en_US", " 007"},  // numeric text keeps its own characters
      {12345, "@@@-@@", "en_US", "123-45"},
      {"Hello", ">", "en_US", "HELLO"},
      {"Hello", "<", "en_US", "hello"},
      {"Hello", ">@@@@@@@", "en_US", "  HELLO"},
      {"abc", "\"[\"@@@@\"]\"", "en_US", "[ abc]"},
      {"", "@;\"empty\"", "en_US", "empty"},
      {Value(), "@;\"empty\"", "en_US", "empty"},
      {"x", "@;\"empty\"", "en_US", "x"},
      {"", "@@", "en_US", "  "},
  });
}

TEST(FormatText, TextThatIsNoNumberOrDateComesBackUnchanged) {
  const char* patterns[] = {"0.00", "#,##0", "Currency", "Percent", "Long Date", "dd.mm.yyyy",
                            "hh:nn", "General Date", "\"lit\"", ""};
  for (const char* p : patterns) {
    EXPECT_EQ(Format(QStringLiteral("n/a"), QString::fromLatin1(p), locale("en_US")), QStringLiteral("n/a")) << p;
    EXPECT_EQ(Format(QStringLiteral("Müller & Söhne"), QString::fromLatin1(p), locale("de_DE")),
              QStringLiteral("Müller & Söhne"))
        << p;
  }
}

TEST(FormatText, LiteralOnlySectionsShowTheirText) {
  EXPECT_EQ(Format(5, QStringLiteral("\\Y\\e\\s"), locale("en_US")), QStringLiteral("Yes"));
  // A lone section also serves negative numbers and gets a minus sign; a second section, as in the
  // next line, replaces the sign with its own text.
  EXPECT_EQ(Format(-5, QStringLiteral("\"neg\""), locale("en_US")), QStringLiteral("-neg"));
  EXPECT_EQ(Format(-5, QStringLiteral("0;\"neg\""), locale("en_US")), QStringLiteral("neg"));
}

}  // namespace
