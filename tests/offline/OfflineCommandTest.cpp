// `korrin offline DECK DESTDIR` end to end: it needs the class records Install writes, writes the
// copy of the bundled example with its values into DESTDIR, prints its path, and answers each
// failure with one line and exit code 1.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "examples/SalesExample.h"
#include "platform/office/Presentation.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/registry/Registry.h"
#include "support/KorrinProcess.h"
#include "support/TestEnvironment.h"

namespace korrin::test {
namespace {

QString exampleCopy() {
  const QString dir = freshDir(QStringLiteral("example"));
  const QDir source(QStringLiteral(KORRIN_EXAMPLES_DIR "/sales"));
  for (const char* name : {kSalesPresentation, kSalesDatabase, kSalesFocusFile, kSalesTargets}) {
    const QString file = QString::fromLatin1(name);
    if (!QFile::copy(source.filePath(file), QDir(dir).filePath(file))) return {};
  }
  return QDir(dir).filePath(QString::fromLatin1(kSalesPresentation));
}

void install() {
  QProcess process;
  process.start(QStringLiteral(KORRIN_INSTALL_BINARY), {});
  ASSERT_TRUE(process.waitForFinished(60000));
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

class OfflineCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    deck_ = exampleCopy();
    ASSERT_FALSE(deck_.isEmpty());
    dest_ = freshDir(QStringLiteral("dest"));
  }
  QString deck_, dest_;
};

TEST_F(OfflineCommand, WithoutTheClassRecordsItSaysSo) {
  const KorrinRun run = runKorrin({QStringLiteral("offline"), deck_, dest_});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.standardOutput, QString());
  EXPECT_TRUE(run.standardError.contains(QLatin1String("KR11ENT.Application is not registered")))
      << run.standardError.toStdString();
  EXPECT_TRUE(run.standardError.contains(QLatin1String("Install"))) << run.standardError.toStdString();
  EXPECT_TRUE(QDir(dest_).isEmpty());
}

TEST_F(OfflineCommand, TheCopyOfTheExampleHoldsItsValuesAndItsPathIsPrinted) {
  install();
  const QByteArray before = fileBytes(deck_);
  const KorrinRun run = runKorrin({QStringLiteral("offline"), deck_, dest_});
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  const QString copy = QDir(dest_).filePath(QString::fromLatin1(kSalesPresentation));
  EXPECT_EQ(run.standardOutput, copy + QLatin1Char('\n'));
  EXPECT_EQ(korrinMessages(run), QStringList());
  EXPECT_EQ(fileBytes(deck_), before);
  // The run stood the add-in down in its own process only.
  EXPECT_FALSE(reg::loadHive(reg::Root::LocalMachine)->serialize().contains("Disabled"));

  const OpenedPresentation result = openPresentation(copy);
  const auto slide1 = result.presentation->Slides()->Item(1)->Shapes();
  EXPECT_EQ(shapeText(slide1->Item(QStringLiteral("Period"))), salesPeriod());
  EXPECT_EQ(shapeText(slide1->Item(QStringLiteral("Author"))), salesAuthor());
  // The region table pages through the regions: a slide per page.
  QStringList rows;
  for (std::int32_t s = 2; s <= 3; ++s) {
    const auto table = result.presentation->Slides()->Item(s)->Shapes()->Item(QStringLiteral("Region Totals"));
    for (int r = 2; r <= tableRows(table); ++r) rows << cellText(table, r, 1);
  }
  QStringList regions;
  for (const SalesRegion& region : salesRegions()) regions << region.name;
  EXPECT_EQ(rows, regions);
  // No data setting is left anywhere, on the master and the layout neither.
  for (const QString& tag : allTags(result.presentation))
    EXPECT_FALSE(tag.contains(QLatin1String("MUNDARIX"))) << tag.toStdString();
}

TEST_F(OfflineCommand, EachFailureIsOneLineAndAnExitCode) {
  install();
  struct Case {
    QStringList args;
    int exitCode;
    const char* says;
  };
  const QString missingFolder = dest_ + QStringLiteral("/missing");
  const std::vector<Case> cases = {
      {{QStringLiteral("offline"), dest_ + QStringLiteral("/none.pptx"), dest_}, 1, "does not exist"},
      {{QStringLiteral("offline"), deck_, missingFolder}, 1, "does not exist"},
      {{QStringLiteral("offline"), deck_, QFileInfo(deck_).absolutePath()}, 1, "replace the presentation itself"},
      {{QStringLiteral("offline"), deck_}, 2, "offline needs two arguments"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    const KorrinRun run = runKorrin(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.standardOutput, QString());
    const QStringList lines = korrinMessages(run);
    ASSERT_FALSE(lines.isEmpty()) << run.standardError.toStdString();
    EXPECT_TRUE(lines.first().startsWith(QLatin1String("korrin: "))) << lines.first().toStdString();
    EXPECT_TRUE(lines.first().contains(QLatin1String(c.says))) << lines.first().toStdString();
    if (c.exitCode == 1) {
      EXPECT_EQ(lines.size(), 1) << run.standardError.toStdString();
    }
  }
  EXPECT_TRUE(QDir(dest_).isEmpty());
}

}  // namespace
}  // namespace korrin::test
