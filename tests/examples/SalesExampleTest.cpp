// The example generator still writes a working example, and the committed example is still
// what it writes and still refreshes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "examples/SalesExample.h"
#include "platform/office/Presentation.h"
#include "platform/office/Tags.h"
#include "support/KorrinProcess.h"
#include "support/TestEnvironment.h"

namespace korrin::test {
namespace {

// Generates the sales example into build or scratch folders with writeSalesExample and checks it
// from two sides: by opening the presentation and reading its tags, and by running a refresh as a
// separate korrin run. The committed copy goes through the same refresh and is also compared with
// a newly generated one, so a generator change without regenerated files fails here. The tests
// share no state beyond the committed folder, which they only read.
const QString kCommitted = QStringLiteral(KORRIN_EXAMPLES_DIR "/sales");

QString in(const QString& folder, const char* name) { return QDir(folder).filePath(QString::fromLatin1(name)); }

TEST(SalesExample, GeneratorWritesDataAndALinkedPresentation) {
  // Into the build folder, where the regenerated example can be looked at.
  const QString dir = QStringLiteral(KORRIN_EXAMPLE_BUILD_DIR);
  writeSalesExample(dir);
  // QFileInfo reports size 0 for a file that does not exist, so this one check catches a missing
  // file as well as an empty one.
  for (const char* name : {kSalesPresentation, kSalesDatabase, kSalesFocusFile, kSalesTargets}) {
    EXPECT_GT(QFileInfo(in(dir, name)).size(), 0) << name;
  }
  const auto opened = openPresentation(in(dir, kSalesPresentation));
  const auto tags = opened.presentation->Tags();
  EXPECT_EQ(tags->Item(QStringLiteral("MUNDARIX VERSION")), QStringLiteral("12"));
  // Connection tags are numbered with three digits, so the first is read as "MUNDARIX
  // CONNECTION001".
  for (const char* number : {"001", "002", "003", "004", "005"}) {
    EXPECT_FALSE(tags->Item(QStringLiteral("MUNDARIX CONNECTION") + QLatin1String(number)).isEmpty()) << number;
  }
  // The tag must still hold the reference to Focus.Region, not a region name put in its place.
  EXPECT_TRUE(tags->Item(QStringLiteral("MUNDARIX CONNECTION003")).contains(QLatin1String("##FILTER=Focus.Region##")));
}

TEST(SalesExample, GeneratedExampleRefreshesWithoutErrors) {
  const QString dir = freshDir(QStringLiteral("generated-refresh"));
  writeSalesExample(dir);
  const KorrinRun run = runKorrin({QStringLiteral("refresh"), in(dir, kSalesPresentation), dir + QStringLiteral("/out.pptx")});
  EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  // Comparing with an empty list, rather than testing isEmpty(), makes a failure print the
  // messages themselves.
  EXPECT_EQ(korrinMessages(run), QStringList()) << run.standardError.toStdString();
  EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/out.pptx")));
}

TEST(SalesExample, CommittedExampleIsWhatTheGeneratorWrites) {
  const QString dir = freshDir(QStringLiteral("compare"));
  writeSalesExample(dir);
  for (const char* name : {kSalesPresentation, kSalesDatabase, kSalesFocusFile, kSalesTargets}) {
    // Stops the test here, before a missing presentation is opened below.
    ASSERT_TRUE(QFileInfo::exists(in(kCommitted, name))) << "examples/sales/" << name << " is missing";
  }
  // Data settings and texts, not bytes: zip times and picture encodings may differ.
  const auto committed = openPresentation(in(kCommitted, kSalesPresentation));
  const auto generated = openPresentation(in(dir, kSalesPresentation));
  EXPECT_EQ(allTags(committed.presentation), allTags(generated.presentation))
      << "examples/sales is out of date: regenerate it with make_sales_example";
  // Plain text has no zip times or pictures, so its bytes can be compared directly.
  EXPECT_EQ(fileBytes(in(kCommitted, kSalesFocusFile)), fileBytes(in(dir, kSalesFocusFile)));
}

TEST(SalesExample, CommittedExampleRefreshesAndStaysUnchanged) {
  const QString out = freshDir(QStringLiteral("committed-refresh")) + QStringLiteral("/sales-refreshed.pptx");
  const QString source = in(kCommitted, kSalesPresentation);
  std::vector<QByteArray> before;
  const std::vector<const char*> files = {kSalesPresentation, kSalesDatabase, kSalesFocusFile, kSalesTargets};
  // Must be read before the run: before[i] belongs to files[i], and the loop at the end compares
  // them by that index.
  for (const char* name : files) before.push_back(fileBytes(in(kCommitted, name)));
  const KorrinRun run = runKorrin({QStringLiteral("refresh"), source, out});
  EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  EXPECT_EQ(korrinMessages(run), QStringList()) << run.standardError.toStdString();
  EXPECT_TRUE(QFileInfo::exists(out));
  // Neither the presentation nor its data is written by a refresh.
  for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(fileBytes(in(kCommitted, files[i])), before[i]) << files[i];
}

}  // namespace
}  // namespace korrin::test
