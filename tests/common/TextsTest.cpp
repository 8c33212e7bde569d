// The interface texts of the six languages: completeness, the invariants every translation
// keeps, the product names joined in at load time, and one-pass placeholder filling.
#include <gtest/gtest.h>

#include "common/InterfaceLanguage.h"
#include "common/InterfaceTexts.h"
#include "common/Placeholders.h"
#include "common/modOEM.h"

#include <QRegularExpression>
#include <QSet>

#include <map>

namespace korrin {
namespace {

using Snapshot = std::map<QString, QString>;

const QStringList kLanguages{"EN", "DE", "DK", "ES", "FR", "NL"};

void SetDefaultProductNames() {
  gProductName = QStringLiteral("Korrin");
  gProductNameAmpersand = QStringLiteral("K&orrin");
  gProductLongName = QStringLiteral("Korrin Enterprise Edition");
}

Snapshot Load(const QString& language) {
  modDeclares::SetLanguage(language);
  Snapshot s;
  for (const InterfaceText& t : AllInterfaceTexts()) s[QString::fromLatin1(t.name)] = *t.value;
  return s;
}

// Accelerator marks: "&" before a letter ("&&" would be a literal ampersand).
int Accelerators(const QString& s) {
  int n = 0;
  for (qsizetype i = 0; i + 1 < s.size(); ++i) {
    if (s.at(i) != QLatin1Char('&')) continue;
    if (s.at(i + 1) == QLatin1Char('&')) {
      ++i;
      continue;
    }
    ++n;
  }
  return n;
}

class TextsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDefaultProductNames(); }
  void TearDown() override {
    SetDefaultProductNames();
    modDeclares::SetLanguage(QStringLiteral("EN"));
  }
};

TEST_F(TextsTest, EveryLanguageAssignsAllOfTheTexts) {
  EXPECT_EQ(AllInterfaceTexts().size(), 165u);
  for (const QString& language : kLanguages) {
    // Cleared first, so a text that a loader forgets shows up as empty.
    for (const InterfaceText& t : AllInterfaceTexts()) t.value->clear();
    const Snapshot texts = Load(language);
    for (const auto& [name, value] : texts)
      EXPECT_FALSE(value.isEmpty()) << language.toStdString() << " " << name.toStdString();
  }
}

TEST_F(TextsTest, TranslationsKeepPlaceholdersFiltersAndLineStructure) {
  const Snapshot english = Load(QStringLiteral("EN"));
  for (const QString& language : kLanguages) {
    const Snapshot texts = Load(language);
    for (const auto& [name, value] : texts) {
      const QString& en = english.at(name);
      const std::string where = language.toStdString() + " " + name.toStdString();
      EXPECT_EQ(value.count(QStringLiteral("%s")), en.count(QStringLiteral("%s"))) << where;
      EXPECT_EQ(value.count(QStringLiteral("%i")), en.count(QStringLiteral("%i"))) << where;
      EXPECT_EQ(value.count(QLatin1Char('|')), en.count(QLatin1Char('|'))) << where;
      EXPECT_FALSE(value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')))
          << where;
    }
    EXPECT_EQ(texts.at("txtOpeningConnection").count(QStringLiteral("%s")), 1);
    EXPECT_EQ(texts.at("txtPopulatingSlide").count(QStringLiteral("%i")), 1);
    // Two pairs each: the dialog's own file type first, then all files.
    for (const char* filter : {"txtTextTxtAllFiles", "txtExcelXlsAllFiles"}) {
      const QStringList parts = texts.at(filter).split(QLatin1Char('|'));
      ASSERT_EQ(parts.size(), 4) << language.toStdString() << " " << filter;
      EXPECT_EQ(parts[1], english.at(filter).split(QLatin1Char('|'))[1]);
      EXPECT_EQ(parts[3], QStringLiteral("*.*"));
      for (const QString& part : parts) EXPECT_FALSE(part.trimmed().isEmpty());
    }
  }
}

TEST_F(TextsTest, AcceleratorsWhereEnglishHasThemSaveTheKnownExceptions) {
  // Captions whose translation deliberately carries no accelerator, or two.
  const std::map<QString, int> exceptions{
      {"NL txtSlideProperties", 0},      {"ES txtTextShapeProperties", 2},
      {"ES txtObjectProperties", 2},     {"ES txtGraphProperties", 2},
      {"FR txtObjectProperties", 0},     {"FR txtGraphProperties", 0},
      {"DE txtAboutProductLongName", 0}, {"NL txtAboutProductLongName", 0},
      {"DE txtVisitProductNameWebsite", 0}};
  const Snapshot english = Load(QStringLiteral("EN"));
  for (const QString& language : kLanguages) {
    const Snapshot texts = Load(language);
    for (const auto& [name, value] : texts) {
      const QString key = language + QLatin1Char(' ') + name;
      const int english_marks = Accelerators(english.at(name));
      const auto exception = exceptions.find(key);
      if (exception != exceptions.end())
        EXPECT_EQ(Accelerators(value), exception->second) << key.toStdString();
      else if (english_marks > 0)
        EXPECT_EQ(Accelerators(value), 1) << key.toStdString() << ": " << value.toStdString();
      else
        EXPECT_EQ(Accelerators(value), 0) << key.toStdString() << ": " << value.toStdString();
    }
  }
}

TEST_F(TextsTest, EnglishValuesAreKeptExactlyWhereTheTablesKeepThem) {
  const QStringList everywhere{
      "txtNoValidStartDateSpecified", "txtNoValidEndDateSpecified", "txtEndDateMustBeGreater",
      "txtSelectAComputerOnWhich", "txtSelectAFolderWhereThe", "txtThisComputerWasAlreadyAdded",
      "txtAreYouSureYouWant", "txtPresentationSuccessfullySent",
      "txtDistributionFolderNotSpecifiedIn", "txtSetDistributionList3", "txtStart", "txtStop",
      "txtOK", "txtExcel", "txtBegin", "txtKorrinFolder", "txtTxt", "txtXls", "txtProductName",
      "txtProductNameAmpersand"};
  const QStringList formatDialog{"txtFormat", "txtFormat2", "txtCategory", "txtSample",
                                 "txtDecimalPlaces2", "txtUse1000Separator", "txtSymbol",
                                 "txtPosition", "txtEnd"};
  const std::map<QString, QStringList> perLanguage{
      {"DE", QStringList{"txtIndex", "txtName", "txtName2", "txtName3",
                         "txtMasterScrollingConnection", "txtRefreshRate3"} + formatDialog},
      {"DK", QStringList{"txtNA", "txtTest", "txtFolder2", "txtMasterScrollingConnection",
                         "txtPagesOfflinePresentationsOnly", "txtScrollOver", "txtPages",
                         "txtCopyColumnNamesInFirst", "txtAutomaticallyAdjustNumberOfColumns",
                         "txtTablePropertyPage", "txtAvailableConnections2",
                         "txtStartFillingAtRow", "txtStartFillingAtColumn",
                         "txtCopyColumnNamesInFirst2"} + formatDialog},
      {"ES", QStringList{"txtNA", "txtGeneral", "txtMasterScrollingConnection"} + formatDialog},
      {"FR", QStringList{"txtIndex", "txtSource", "txtExtension2", "txtMasterScrollingConnection",
                         "txtPagesOfflinePresentationsOnly", "txtScrollOver", "txtPages",
                         "txtRefreshRate3", "txtMilliseconds3", "txtCopyColumnNamesInFirst",
                         "txtAutomaticallyAdjustNumberOfColumns", "txtTablePropertyPage",
                         "txtStartFillingAtRow", "txtStartFillingAtColumn",
                         "txtCopyColumnNamesInFirst2", "txtMinute", "txtMinutes"} + formatDialog},
      {"NL", QStringList{"txtOpenFile", "txtTextTxtAllFiles", "txtOpenMicrosoftExcelFile",
                         "txtExcelXlsAllFiles", "txtProductNameHelp", "txtTest", "txtGeneral",
                         "txtScrolling", "txtScrolling2", "txtScrollOver"}},
  };
  const Snapshot english = Load(QStringLiteral("EN"));
  for (const auto& [language, kept] : perLanguage) {
    const Snapshot texts = Load(language);
    const QSet<QString> expected = QSet<QString>(everywhere.begin(), everywhere.end()) +
                                   QSet<QString>(kept.begin(), kept.end());
    // Every other text is translated: an English value left behind is a forgotten translation.
    for (const auto& [name, value] : texts) {
      if (expected.contains(name))
        EXPECT_EQ(value, english.at(name)) << language.toStdString() << " " << name.toStdString();
      else
        EXPECT_NE(value, english.at(name)) << language.toStdString() << " " << name.toStdString();
    }
  }
}

TEST_F(TextsTest, KeywordsAndShippedWordingStayAsTheyAre) {
  for (const QString& language : kLanguages) {
    const Snapshot texts = Load(language);
    EXPECT_EQ(texts.at("txtKorrinFolder"), QStringLiteral("[KORRINFOLDER]"));
    EXPECT_EQ(texts.at("txtTxt"), QStringLiteral("txt"));
    EXPECT_EQ(texts.at("txtXls"), QStringLiteral("xls"));
    EXPECT_TRUE(texts.at("txtThisComputerWasAlreadyAdded").contains(QStringLiteral("distrubtion")));
    EXPECT_TRUE(texts.at("txtDistributionFolderNotSpecifiedIn").contains(QStringLiteral("Korrin.INI")));
  }
}

TEST_F(TextsTest, ValuesOfTheChosenLanguage) {
  struct Case {
    const char* language;
    const char* name;
    QString value;
  } cases[] = {
      {"ES", "txtEmpty", QStringLiteral("[Vacío]")},
      {"ES", "txtNA", QStringLiteral("[n/a]")},
      {"DE", "txtSlideShowProperties", QStringLiteral("&Verknüpfungen erstellen / bearbeiten")},
      {"DE", "txtName", QStringLiteral("Name:")},
      {"DE", "txtName3", QStringLiteral("Name:")},
      {"DK", "txtExcelXlsAllFiles", QStringLiteral("Excel (*.xls*)|*.xls*|All filer|*.*")},
      {"FR", "txtPopulatingSlide", QStringLiteral("Génération de diapos %i")},
      {"NL", "txtRowNotAvailableInCurrent", QStringLiteral("[Rij niet beschikbaar in het bestand]")},
      {"EN", "txtNA", QStringLiteral("[n/a]")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Load(QString::fromLatin1(c.language)).at(c.name), c.value) << c.language << " "
                                                                          << c.name;
  // The two check boxes that read the same in English differ in the Danish table.
  const Snapshot danish = Load(QStringLiteral("DK"));
  EXPECT_NE(danish.at("txtTheFirstRowContainsField"), danish.at("txtTheFirstRowContainsField2"));
}

TEST_F(TextsTest, ProductNamesAreJoinedInAsTheyStoodWhenTheLoaderRan) {
  gProductName = QStringLiteral("P");
  gProductNameAmpersand = QStringLiteral("&P");
  gProductLongName = QStringLiteral("P Long Edition");
  Snapshot texts = Load(QStringLiteral("EN"));
  EXPECT_EQ(texts.at("txtProductName"), QStringLiteral("P"));
  EXPECT_EQ(texts.at("txtProductNameAmpersand"), QStringLiteral("&P"));
  EXPECT_EQ(texts.at("txtProductNameHelp"), QStringLiteral("P &Help"));
  EXPECT_EQ(texts.at("txtVisitProductNameWebsite"), QStringLiteral("&Visit P website"));
  EXPECT_EQ(texts.at("txtAboutProductLongName"), QStringLiteral("&About P Long Edition"));

  struct Case {
    const char* language;
    const char* name;
    QString value;
  } joined[] = {
      {"DE", "txtVisitProductNameWebsite", QStringLiteral("P website besuchen")},
      {"DK", "txtVisitProductNameWebsite", QStringLiteral("&Besøg P hjemmesiden")},
      {"ES", "txtVisitProductNameWebsite", QStringLiteral("&Visite el website de P ")},
      {"NL", "txtAboutProductLongName", QStringLiteral("P Long Edition info")},
      {"FR", "txtProductNameHelp", QStringLiteral("P &Aide")},
  };
  for (const Case& c : joined)
    EXPECT_EQ(Load(QString::fromLatin1(c.language)).at(c.name), c.value) << c.language << " "
                                                                          << c.name;

  // A name changed after the load does not reach the texts already loaded.
  gProductName = QStringLiteral("Q");
  EXPECT_EQ(txtProductNameHelp, QStringLiteral("P &Aide"));
  EXPECT_EQ(txtProductName, QStringLiteral("P"));
}

TEST(PlaceholdersTest, FillsEveryOccurrenceInOnePass) {
  struct Case {
    QString text;
    QString token;
    QString value;
    QString expected;
  } cases[] = {
      {"Opening connection %s", "%s", "Sales", "Opening connection Sales"},
      // An inserted value is not scanned again.
      {"Opening connection %s", "%s", "50%s off", "Opening connection 50%s off"},
      {"%s and %s", "%s", "%s", "%s and %s"},
      {"%i/%i%i", "%i", "3", "3/33"},
      // Case-sensitive, and a lone "%" is plain text.
      {"%S %I 100%", "%s", "x", "%S %I 100%"},
      {"", "%s", "x", ""},
      {"no token", "", "x", "no token"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FillPlaceholder(c.text, c.token, c.value), c.expected) << c.text.toStdString();

  EXPECT_EQ(FillPlaceholders(QStringLiteral("%1 - %2 - %1"),
                             {{u"%1", QStringLiteral("%2")}, {u"%2", QStringLiteral("b")}}),
            QStringLiteral("%2 - b - %2"));
}

TEST_F(TextsTest, ProgressMessagesInTheChosenLanguage) {
  Load(QStringLiteral("ES"));
  EXPECT_EQ(FillPlaceholder(txtPopulatingSlide, u"%i", QString::number(3)),
            QStringLiteral("Generando diapositiva 3"));
  Load(QStringLiteral("DE"));
  EXPECT_EQ(FillPlaceholder(txtOpeningConnection, u"%s", QStringLiteral("Umsatz %s")),
            QStringLiteral("Verbindung Umsatz %s wird geöffnet."));
}

}  // namespace
}  // namespace korrin
