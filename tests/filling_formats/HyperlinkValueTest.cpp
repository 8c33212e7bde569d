// Hyperlink values: recognition and the display text and address taken from them.
#include <gtest/gtest.h>

#include "filling/HyperlinkValue.h"

namespace korrin::test {
namespace {

using namespace modGlobalFunctions;

TEST(HyperlinkValue, Forms) {
  struct Case {
    const char* value;
    bool isLink;
    const char* text;
    const char* address;
  } cases[] = {
      {"HYPERLINK://Report#report.pdf", true, "Report", "report.pdf"},
      {"hyperlink://Report#report.pdf", true, "Report", "report.pdf"},
      {"HyperLink://Report#https://x.org/a?b=1", true, "Report", "https://x.org/a?b=1"},
      {"HYPERLINK://Report", true, "Report", ""},
      {"HYPERLINK://Report#report.pdf#page2", true, "Report", "report.pdf"},
      {"Sales: HYPERLINK://Report#report.pdf", true, "Report", "report.pdf"},
      {"HYPERLINK://#only.pdf", true, "", "only.pdf"},
      {"HYPERLINK://", true, "", ""},
      {"HYPERLINK://Ä Bericht#ü.pdf", true, "Ä Bericht", "ü.pdf"},
      {"a HYPERLINK://one#1 HYPERLINK://two#2", true, "one", "1 HYPERLINK://two"},
      {"42", false, "42", "42"},
      {"", false, "", ""},
      {"HYPERLINK:/Report#x", false, "HYPERLINK:/Report#x", "HYPERLINK:/Report#x"},
      {"http://Report#x", false, "http://Report#x", "http://Report#x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const QString value = QString::fromUtf8(c.value);
    EXPECT_EQ(IsHyperlinkValue(value), c.isLink);
    // A value that is no link comes back whole from both getters, so 42 is its own text and its
    // own address.
    EXPECT_EQ(GetHyperlinkText(value), QString::fromUtf8(c.text));
    EXPECT_EQ(GetHyperlinkAddress(value), QString::fromUtf8(c.address));
  }
}

}  // namespace
}  // namespace korrin::test
