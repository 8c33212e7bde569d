// Locale patterns in Windows and formatter syntax, and the system short time built from them.
#include <gtest/gtest.h>

#include "format/FormatTestSupport.h"
#include "platform/format/Format.h"
#include "platform/format/LocalePatterns.h"

using namespace korrin::fmt;
using korrin::fmt::test::locale;
using korrin::fmt::test::sample;

namespace {

// Checks the translation of Qt's locale patterns into two other syntaxes, Windows and the
// formatter's own, and then that Format renders the results correctly. The first two tests compare
// pattern text alone. The later ones start from real locales, so they also depend on the locale
// data that Qt supplies.
TEST(LocalePatterns, QtPatternsInWindowsSyntax) {
  // The time zone code t is dropped along with the space or brackets around it. Literal text comes
  // out quoted, and spaces next to it join the quotes, as in ' den '.
  const std::pair<const char*, const char*> cases[] = {
      {"h:mm:ss AP t", "h:mm:ss tt"},
      {"HH:mm:ss t", "HH:mm:ss"},
      {"h:mm AP", "h:mm tt"},
      {"H:mm:ss (t)", "H:mm:ss"},
      {"hh:mm", "HH:mm"},  // Qt's h without AM/PM is a 24-hour clock
      {"H.mm.ss", "H.mm.ss"},
      {"ap h:mm", "tt h:mm"},
      {"H\u6642mm\u5206ss\u79D2 t", "H'\u6642'mm'\u5206'ss'\u79D2'"},
      {"dddd 'den' d. MMMM yyyy", "dddd' den 'd. MMMM yyyy"},
  };
  for (const auto& [qt, windows] : cases) {
    EXPECT_EQ(qtToWindowsPattern(QString::fromUtf8(qt)), QString::fromUtf8(windows)) << qt;
  }
}

TEST(LocalePatterns, QtPatternsInFormatterSyntax) {
  // Minutes become n because m is the month here. Slash and colon are escaped so that they stay
  // literal instead of standing for the locale's separator, and quoted letters are escaped one by
  // one.
  const std::pair<const char*, const char*> cases[] = {
      {"M/d/yy", "m\\/d\\/yy"},
      {"dd.MM.yyyy", "dd.mm.yyyy"},
      {"h:mm:ss AP t", "h\\:nn\\:ss AMPM"},
      {"HH:mm", "hh\\:nn"},
      {"dddd 'den' d. MMMM yyyy", "dddd \\d\\e\\n d. mmmm yyyy"},
      {"'It''s' h", "\\I\\t'\\s h"},
  };
  for (const auto& [qt, macro] : cases) {
    EXPECT_EQ(qtToMacroPattern(QString::fromUtf8(qt)), QString::fromUtf8(macro)) << qt;
  }
}

TEST(LocalePatterns, SystemTimeFormatAndTheShortTimeBuiltFromIt) {
  // The language layer turns "tt" into "AM/PM" and drops ":ss"; the formatter must read the result.
  const struct {
    const char* locale;
    const char* windows;
    const char* shortTime;
    const char* shown;
  } cases[] = {
      {"en_US", "h:mm:ss tt", "h:mm AM/PM", "5:04 PM"},
      {"de_DE", "HH:mm:ss", "HH:mm", "17:04"},
      {"en_GB", "HH:mm:ss", "HH:mm", "17:04"},
      {"fi_FI", "H.mm.ss", "H.mm.ss", "17.04.03"},
  };
  for (const auto& c : cases) {
    const QString windows = windowsTimeFormat(locale(c.locale));
    EXPECT_EQ(windows, QString::fromLatin1(c.windows)) << c.locale;
    QString shortTime = windows;
    // Finnish separates with dots, so ":ss" is not found and the seconds stay: "H.mm.ss" shows
    // 17.04.03.
    shortTime.replace(QStringLiteral("tt"), QStringLiteral("AM/PM")).remove(QStringLiteral(":ss"));
    EXPECT_EQ(shortTime, QString::fromLatin1(c.shortTime)) << c.locale;
    // The sample is in January at 17:04, so an mm wrongly read as the month would show 01 instead
    // of 04.
    EXPECT_EQ(Format(sample(), shortTime, locale(c.locale)), QString::fromLatin1(c.shown)) << c.locale;
  }
}

TEST(LocalePatterns, ShortDateShowsFourDigitYearsAndSeparatorsComeFromTheLocale) {
  EXPECT_EQ(qtShortDatePattern(locale("en_US")), QStringLiteral("M'/'d'/'yyyy"));
  EXPECT_EQ(namedDatePattern(NamedDateFormat::ShortDate, locale("de_DE")), QStringLiteral("dd.mm.yyyy"));
  EXPECT_EQ(dateSeparator(locale("en_US")), QStringLiteral("/"));
  EXPECT_EQ(dateSeparator(locale("de_DE")), QStringLiteral("."));
  EXPECT_EQ(dateSeparator(locale("nl_NL")), QStringLiteral("-"));
  EXPECT_EQ(timeSeparator(locale("en_US")), QStringLiteral(":"));
  EXPECT_EQ(timeSeparator(locale("fi_FI")), QStringLiteral("."));
}

TEST(LocalePatterns, EveryLocaleRendersItsNamedFormatsWithoutCodesLeakingThrough) {
  // A literal letter of a locale pattern ("de", "den", "à") must never be read as a code.
  for (const char* name : {"es_ES", "da_DK", "fr_FR", "ja_JP", "pt_BR", "ru_RU", "zh_CN", "ko_KR"}) {
    const QLocale l = locale(name);
    // The expected text comes from Qt itself, so new locale data does not break the test. The date
    // must stay the same as that of sample().
    const QString expected = l.toString(QDate(2024, 1, 15), QLocale::LongFormat);
    EXPECT_EQ(Format(sample(), QStringLiteral("Long Date"), l), expected) << name;
  }
}

}  // namespace
