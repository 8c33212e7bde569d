// Decks drawn by the renderer and by LibreOffice stay alike: a floor on the median similarity
// (SSIM on greyscale) that scripts/render-compare prints, so a regression fails.
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace korrin::test {
namespace {

// A floor on each deck's median; a deck of ten pages or more has padded page numbers.
TEST(RenderCompare, DecksLookAsLibreOfficeDrawsThem) {
  if (QStandardPaths::findExecutable("soffice").isEmpty() || QStandardPaths::findExecutable("pdftocairo").isEmpty())
    GTEST_SKIP() << "LibreOffice (soffice) and pdftocairo are not installed";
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

// Against its own pictures a deck scores 1 on every slide, and the reference moved a pixel
// scores under that: the figure that says how near a pixel is on each slide.
TEST(RenderCompare, ReferenceMovedAPixelScoresUnderItself) {
  const QString deck = QStringLiteral(KORRIN_SOURCE_DIR "/tests/render/decks/chart-3d.pptx");
  const QString own = freshDir(QStringLiteral("render-own")), out = freshDir(QStringLiteral("render-ceiling"));
  auto run = [](const QStringList& args) {
    QProcess proc;
    proc.start(QStringLiteral(KORRIN_RENDER_SLIDES), args);
    EXPECT_TRUE(proc.waitForFinished(120000));
    EXPECT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().toStdString();
    return QString::fromUtf8(proc.readAllStandardOutput());
  };
  run({deck, own, QStringLiteral("640")});
  const QStringList drawn = QDir(own).entryList({"slide-*.png"}, QDir::Files);
  ASSERT_FALSE(drawn.isEmpty());
  for (const QString& f : drawn) QFile::copy(own + "/" + f, own + "/" + QString(f).replace(QStringLiteral("slide-"), QStringLiteral("page-")));

  const QString printed = run({deck, out, QStringLiteral("640"), QStringLiteral("--against"), own, QStringLiteral("--ceiling")});
  const QRegularExpression line(QStringLiteral("^slide \\d+: SSIM ([0-9.]+); their page a pixel right ([0-9.]+), a pixel down ([0-9.]+)$"),
                                QRegularExpression::MultilineOption);
  int slides = 0;
  for (auto it = line.globalMatch(printed); it.hasNext(); ++slides) {
    const auto m = it.next();
    EXPECT_DOUBLE_EQ(m.captured(1).toDouble(), 1.0) << printed.toStdString();
    for (int k : {2, 3}) {
      EXPECT_LT(m.captured(k).toDouble(), 0.999) << printed.toStdString();
      EXPECT_GT(m.captured(k).toDouble(), 0.5) << printed.toStdString();
    }
  }
  EXPECT_EQ(slides, static_cast<int>(drawn.size())) << printed.toStdString();
}

}  // namespace
}  // namespace korrin::test
