// The locale's date and time patterns, as the system layer hands them out.
#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>
#include <QTime>

#include "platform/system/LocaleFormats.h"

using namespace korrin::sys;

namespace {
// Newer locale data puts a narrow no-break space before AM/PM.
QString plainBlanks(QString s) {
  // U+202F and U+00A0 both become an ordinary space, so "2:03:56 PM" compares equal whichever
  // blank the locale data uses.
  s.replace(QChar(0x202F), ' ');
  s.replace(QChar(0x00A0), ' ');
  return s;
}
}  // namespace

TEST(LocaleFormats, FollowTheDefaultLocaleWithFourDigitYearsAndNoTimeZone) {
  // A default-constructed QLocale copies the current default, kept here because the loop replaces
  // it for the whole process.
  const QLocale saved;
  const QDate date(2026, 12, 3);
  const QTime time(14, 3, 56);
  const struct {
    QLocale locale;
    const char* shortDate;
    const char* longTime;
  } cases[] = {
      {QLocale(QLocale::German, QLocale::Germany), "03.12.2026", "14:03:56"},
      {QLocale(QLocale::English, QLocale::UnitedStates), "12/3/2026", "2:03:56 PM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString());
    QLocale::setDefault(c.locale);
    // Constructed after setDefault, so it formats with this case's locale.
    const QLocale l;
    EXPECT_EQ(l.toString(date, localeQtPattern(LocalePattern::ShortDate)), c.shortDate);
    EXPECT_EQ(plainBlanks(l.toString(time, localeQtPattern(LocalePattern::LongTime))), c.longTime);
    EXPECT_TRUE(localePattern(LocalePattern::ShortDate).contains("yyyy"));
    // Minutes are "nn" in this notation, unlike the Qt pattern used above, where they are "mm".
    EXPECT_TRUE(localePattern(LocalePattern::LongTime).contains("nn"));
  }
  // Later tests in this process would otherwise run with the last case's locale.
  QLocale::setDefault(saved);
}
