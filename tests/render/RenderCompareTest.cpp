// Decks drawn by the renderer and by LibreOffice stay alike: a floor on the median similarity
// (SSIM on greyscale) that scripts/render-compare prints, so a regression fails.
#include "support/TestEnvironment.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace korrin::test {
namespace {

// A floor on each deck's median; a deck of ten pages or more has padded page numbers.
TEST(RenderCompare, DecksLookAsLibreOfficeDrawsThem) {
  if (QStandardPaths::findExecutable("soffice").isEmpty() || QStandardPaths::findExecutable("pdftoppm").isEmpty())
    GTEST_SKIP() << "LibreOffice (soffice) and pdftoppm are not installed";
  struct DeckCase {
    const char* deck;
    double floor;
  } cases[] = {
      {KORRIN_SOURCE_DIR "/examples/sales/sales.pptx", 0.85},
      {KORRIN_SOURCE_DIR "/tests/render/decks/chart-eleven-4x3.pptx", 0.90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.deck);
    const QString out = freshDir(QStringLiteral("render-compare"));
    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RENDER_SLIDES"), QStringLiteral(KORRIN_RENDER_SLIDES));
    proc.setProcessEnvironment(env);
    proc.start(QStringLiteral(KORRIN_SOURCE_DIR "/scripts/render-compare"), {QString::fromUtf8(c.deck), out});
    ASSERT_TRUE(proc.waitForFinished(280000));
    const QString printed = QString::fromUtf8(proc.readAllStandardOutput());
    ASSERT_EQ(proc.exitCode(), 0) << printed.toStdString() << proc.readAllStandardError().toStdString();

    // Every page LibreOffice made has its figure, and the median stays above the floor.
    const int pages = static_cast<int>(QDir(out + "/libreoffice").entryList({"page-*.png"}, QDir::Files).size());
    ASSERT_GT(pages, 0);
    EXPECT_EQ(static_cast<int>(printed.count(QRegularExpression(QStringLiteral("^slide \\d+: SSIM "),
                                                                  QRegularExpression::MultilineOption))),
              pages)
        << printed.toStdString();
    const auto median = QRegularExpression(QStringLiteral("median SSIM ([0-9.]+)")).match(printed);
    ASSERT_TRUE(median.hasMatch()) << printed.toStdString();
    EXPECT_GE(median.captured(1).toDouble(), c.floor) << printed.toStdString();
  }
}

}  // namespace
}  // namespace korrin::test
