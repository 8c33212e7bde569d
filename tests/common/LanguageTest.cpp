// Choosing the interface language and country, and the date/time format names set with it.
#include <gtest/gtest.h>

#include "common/InterfaceLanguage.h"
#include "common/InterfaceTexts.h"
#include "common/SystemTimeFormat.h"
#include "common/modOEM.h"
#include "platform/format/Format.h"

#include <QLocale>
#include <QTime>

#include <map>
#include <stdexcept>

namespace korrin {
namespace {

// Copies each text out through its pointer, so a snapshot keeps its contents when a later
// SetLanguage changes the globals behind it.
std::map<QString, QString> CurrentTexts() {
  std::map<QString, QString> s;
  for (const InterfaceText& t : AllInterfaceTexts()) s[QString::fromLatin1(t.name)] = *t.value;
  return s;
}

// Leaves the requested language loaded, so a caller that wants another one must set it afterwards.
std::map<QString, QString> TextsOf(const QString& language) {
  modDeclares::SetLanguage(language);
  return CurrentTexts();
}

class LanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gProductName = QStringLiteral("Korrin");
    gProductNameAmpersand = QStringLiteral("K&orrin");
    gProductLongName = QStringLiteral("Korrin Enterprise Edition");
  }
  // The order matters. SetLanguage derives gFmtSystemShortTime again, so the time source and the
  // default locale must be back in place first; otherwise the last test's pattern would stay in
  // the global. Dropping the source first also discards lambdas that refer to locals of a finished
  // test.
  void TearDown() override {
    modGlobalFunctions::SetSystemTimeFormatSource({});
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    modDeclares::SetLanguage(QStringLiteral("EN"));
    modDeclares::SetCountry(QString());
  }
};

// The stored code and the loaded texts can differ. With " DE" the English texts are loaded, yet
// GetLanguage still returns " DE" with its leading blank.
TEST_F(LanguageTest, CodeIsKeptAsGivenAndOnlyExactCodesChooseALanguage) {
  struct Case {
    QString code;
    QString loads;
  } cases[] = {
      {"EN", "EN"}, {"DE", "DE"}, {"DK", "DK"}, {"ES", "ES"}, {"FR", "FR"}, {"NL", "NL"},
      {"nl", "EN"}, {"NL ", "EN"}, {" DE", "EN"}, {"", "EN"}, {"XX", "EN"}, {"English", "EN"},
  };
  for (const Case& c : cases) {
    // The reference is taken by loading the exact code first, so the comparison needs no text
    // written out here.
    const auto expected = TextsOf(c.loads);
    // Start from another language so that a load that does nothing is noticed.
    modDeclares::SetLanguage(c.loads == QLatin1String("DE") ? QStringLiteral("FR")
                                                            : QStringLiteral("DE"));
    modDeclares::SetLanguage(c.code);
    EXPECT_EQ(modDeclares::GetLanguage(), c.code) << c.code.toStdString();
    EXPECT_EQ(gLanguage, c.code);
    EXPECT_TRUE(CurrentTexts() == expected) << c.code.toStdString();
  }
}

// Texts follow the language, but the format names are fixed English keywords in every load, so
// German texts still go with "Long Date".
TEST_F(LanguageTest, SecondCallReplacesTheTextsAndKeepsTheFormatNames) {
  modDeclares::SetLanguage(QStringLiteral("EN"));
  const QStringList afterEnglish{gFmtGeneralDate, gFmtLongDate, gFmtShortDate,
                                 gFmtLongTime,    gFmtShortTime, gFmtSystemShortTime};
  modDeclares::SetLanguage(QStringLiteral("DE"));
  EXPECT_EQ(txtCancel, QStringLiteral("Abbrechen"));
  const QStringList afterGerman{gFmtGeneralDate, gFmtLongDate, gFmtShortDate,
                                gFmtLongTime,    gFmtShortTime, gFmtSystemShortTime};
  EXPECT_EQ(afterEnglish, afterGerman);
  // Only the first five names are compared with constants; the sixth comes from the system and
  // differs between machines.
  EXPECT_EQ(afterGerman.mid(0, 5), (QStringList{"General Date", "Long Date", "Short Date",
                                                "Long Time", "Short Time"}));
}

// Only ":ss" is cut and only a lower-case "tt" is replaced, after which outer blanks are gone:
// "h:mm:ss tt" becomes "h:mm tt" and then "h:mm AM/PM". "H.mm.ss" keeps its seconds because they
// follow a dot, and "TT" stays as it is.
TEST_F(LanguageTest, SystemShortTimeDropsSecondsAndTakesTheAmPmToken) {
  struct Case {
    QString system;
    QString stored;
  } cases[] = {
      {"HH:mm:ss", "HH:mm"},
      {"h:mm:ss tt", "h:mm AM/PM"},
      {"tt h:mm:ss", "AM/PM h:mm"},
      {"H.mm.ss", "H.mm.ss"},
      {"HH:mm", "HH:mm"},
      {"h:mm:ss TT", "h:mm TT"},
      {"  h:mm:ss tt  ", "h:mm AM/PM"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // The lambda refers to the loop variable, so it is valid for this pass only; the load below
    // has to run before the pass ends.
    modGlobalFunctions::SetSystemTimeFormatSource([&] { return c.system; });
    modDeclares::SetLanguage(QStringLiteral("EN"));
    EXPECT_EQ(gFmtSystemShortTime, c.stored) << c.system.toStdString();
  }
}

// The exception must not leave SetLanguage. The texts and the fixed format names still have to be
// loaded although the system pattern could not be read.
TEST_F(LanguageTest, UnreadableLocaleLeavesOnlyTheSystemShortTimeEmpty) {
  modGlobalFunctions::SetSystemTimeFormatSource(
      []() -> QString { throw std::runtime_error("no locale"); });
  modDeclares::SetLanguage(QStringLiteral("FR"));
  EXPECT_TRUE(gFmtSystemShortTime.isEmpty());
  EXPECT_EQ(gFmtGeneralDate, QStringLiteral("General Date"));
  EXPECT_EQ(gFmtShortTime, QStringLiteral("Short Time"));
  EXPECT_EQ(txtCancel, QStringLiteral("Annuler"));
}

// No source is installed here, so the pattern comes from Qt's default locale. It must come out in
// the formatter's own syntax, which is checked by formatting a time with it: 14:05:09 gives "2:05
// PM" under "h:mm AM/PM".
TEST_F(LanguageTest, SystemShortTimeFollowsTheLocaleInTheFormattersSyntax) {
  struct Case {
    QLocale locale;
    QString stored;
    QString shown;  // 14:05:09 under the stored pattern
  } cases[] = {
      {QLocale(QLocale::English, QLocale::UnitedStates), "h:mm AM/PM", "2:05 PM"},
      {QLocale(QLocale::German, QLocale::Germany), "HH:mm", "14:05"},
  };
  for (const Case& c : cases) {
    // The default locale is global to the process and is read during the load, so it is set before
    // SetLanguage.
    QLocale::setDefault(c.locale);
    modDeclares::SetLanguage(QStringLiteral("EN"));
    EXPECT_EQ(gFmtSystemShortTime, c.stored) << c.locale.name().toStdString();
    EXPECT_EQ(fmt::Format(fmt::Value(QTime(14, 5, 9)), gFmtSystemShortTime, c.locale), c.shown)
        << c.locale.name().toStdString();
  }
}

TEST_F(LanguageTest, CountryIsStoredUnchangedAndChangesNothingElse) {
  modDeclares::SetLanguage(QStringLiteral("NL"));
  const auto texts = CurrentTexts();
  const QString shortTime = gFmtSystemShortTime;
  // The blanks and lower case of " uk " must survive, and a null string clears the country left by
  // the pass before.
  for (const QString& country : {QStringLiteral("BE"), QStringLiteral(" uk "), QString()}) {
    modDeclares::SetCountry(country);
    EXPECT_EQ(gCountry, country);
    EXPECT_EQ(modDeclares::GetLanguage(), QStringLiteral("NL"));
    EXPECT_TRUE(CurrentTexts() == texts);
    EXPECT_EQ(gFmtSystemShortTime, shortTime);
  }
}

}  // namespace
}  // namespace korrin
