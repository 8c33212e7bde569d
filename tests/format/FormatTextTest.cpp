// Text codes (@ & < > !) and text that passes through unchanged.
#include <gtest/gtest.h>

#include "format/FormatTestSupport.h"
#include "platform/format/Format.h"

using namespace korrin::fmt;
using korrin::fmt::test::locale;

namespace {

struct Case {
  Value value;
  const char* pattern;
  const char* expected;
};

TEST(FormatText, PlaceholdersCaseAndFillDirection) {
  const Case cases[] = {
      {"abc", "@@@@@", "  abc"},
      {"abc", "!@@@@@", "abc  "},
      {"abc", "&&&&&", "abc"},
      {"abcdef", "@@@", "abcdef"},
      {"abcdef", "!@@@", "abcdef"},
      {"abcdef", "@@@-@", "abcde-f"},
      {"12345", "@@@-@@", "123-45"},
      {"007", "@@@@", " 007"},  // numeric text keeps its own characters
      {12345, "@@@-@@", "123-45"},
      {"Hello", ">", "HELLO"},
      {"Hello", "<", "hello"},
      {"Hello", ">@@@@@@@", "  HELLO"},
      {"abc", "\"[\"@@@@\"]\"", "[ abc]"},
      {"", "@;\"empty\"", "empty"},
      {Value(), "@;\"empty\"", "empty"},
      {"x", "@;\"empty\"", "x"},
      {"", "@@", "  "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Format(c.value, QString::fromUtf8(c.pattern), locale("en_US")), QString::fromUtf8(c.expected))
        << "pattern [" << c.pattern << "]";
  }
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
  EXPECT_EQ(Format(-5, QStringLiteral("\"neg\""), locale("en_US")), QStringLiteral("-neg"));
  EXPECT_EQ(Format(-5, QStringLiteral("0;\"neg\""), locale("en_US")), QStringLiteral("neg"));
}

}  // namespace
