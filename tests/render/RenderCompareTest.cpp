// Decks drawn by the renderer and by LibreOffice stay alike: a floor on the median similarity
// (SSIM on greyscale) that scripts/render-compare prints, so a regression fails.
#include "support/TestEnvironment.h"
#include "support/builder/PresentationBuilder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include <signal.h>
#include <unistd.h>

namespace korrin::test {
namespace {

// What a run printed and how it ended.
struct Outcome {
  bool hung = false;  // ended by us, not by itself
  int code = -1;      // its exit code; -1 where it did not exit by itself
  QString out, err;
};

// Runs `program` to its end, in a process group of its own with whatever converters it starts.
// Only a hung run is ended, when `deadline` passes: a bound kept under the test's own timeout so
// no converter outlives the test. No verdict rests on how long a run takes.
Outcome runToEnd(const QString& program, const QStringList& args, const QDeadlineTimer& deadline,
                 const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  QProcess proc;
  proc.setProcessEnvironment(env);
  proc.setChildProcessModifier([] { ::setpgid(0, 0); });
  proc.start(program, args);
  Outcome run;
  if (!proc.waitForStarted(-1)) {
    run.err = proc.errorString();
    return run;
  }
  if (!proc.waitForFinished(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)))) {
    ::kill(-static_cast<pid_t>(proc.processId()), SIGKILL);
    proc.waitForFinished(-1);
    run.hung = true;
  }
  if (!run.hung && proc.exitStatus() == QProcess::NormalExit) run.code = proc.exitCode();
  run.out = QString::fromUtf8(proc.readAllStandardOutput());
  run.err = QString::fromUtf8(proc.readAllStandardError());
  return run;
}

// Under the test's timeout (600 s), with room to end what hung and report it.
QDeadlineTimer testDeadline() { return QDeadlineTimer(540 * 1000); }

std::string said(const Outcome& run) {
  return (run.hung ? QStringLiteral("ended as hung\n") : QString()).toStdString() + run.out.toStdString() + run.err.toStdString();
}

// What render_slides printed; it must end well.
QString renderSlides(const QStringList& args, const QDeadlineTimer& deadline) {
  const Outcome r = runToEnd(QStringLiteral(KORRIN_RENDER_SLIDES), args, deadline);
  EXPECT_EQ(r.code, 0) << said(r);
  return r.out;
}

// A floor on each deck's median; a deck of ten pages or more has padded page numbers.
TEST(RenderCompare, DecksLookAsLibreOfficeDrawsThem) {
  QStringList missing;
  for (const auto& [converter, package] : {std::pair("soffice", "libreoffice-impress"), std::pair("pdftocairo", "poppler-utils")})
    if (QStandardPaths::findExecutable(QString::fromLatin1(converter)).isEmpty())
      missing << QStringLiteral("%1 (package %2)").arg(QString::fromLatin1(converter), QString::fromLatin1(package));
  if (!missing.isEmpty())
    GTEST_SKIP() << "not compared with LibreOffice: " << missing.join(QStringLiteral(" and ")).toStdString() << " not installed";
  const QDeadlineTimer deadline = testDeadline();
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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RENDER_SLIDES"), QStringLiteral(KORRIN_RENDER_SLIDES));
    const Outcome run = runToEnd(QStringLiteral(KORRIN_SOURCE_DIR "/scripts/render-compare"), {QString::fromUtf8(c.deck), out}, deadline, env);
    ASSERT_EQ(run.code, 0) << said(run);
    const QString printed = run.out;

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
  const QDeadlineTimer deadline = testDeadline();
  auto run = [&deadline](const QStringList& args) { return renderSlides(args, deadline); };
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

// LibreOffice's export leaves hidden slides out: its pages pair with the visible slides in order,
// a hidden slide is named and not compared, and the median covers only the slides compared.
TEST(RenderCompare, PagesPairWithTheVisibleSlides) {
  PresentationBuilder builder;
  for (int i = 0; i < 4; ++i) {
    SlideSpec& slide = builder.addSlide(QStringLiteral("Blank"));
    slide.add(ShapeSpec::textBox(QStringLiteral("Box"), QStringLiteral("Slide %1 of four").arg(i + 1)).at(60 + 90 * i, 60 + 80 * i, 300, 60));
    slide.hidden = i == 1;
  }
  const QString dir = freshDir(QStringLiteral("render-hidden"));
  const QString deck = dir + QStringLiteral("/deck.pptx"), own = dir + QStringLiteral("/own"), out = dir + QStringLiteral("/out");
  builder.save(deck);
  const QDeadlineTimer deadline = testDeadline();
  auto run = [&deadline](const QStringList& args) { return renderSlides(args, deadline); };
  run({deck, own, QStringLiteral("640")});
  // Pages as LibreOffice makes them: slides 1, 3 and 4.
  for (const auto& [slide, page] : {std::pair(1, 1), std::pair(3, 2), std::pair(4, 3)})
    ASSERT_TRUE(QFile::copy(own + QStringLiteral("/slide-%1.png").arg(slide), own + QStringLiteral("/page-%1.png").arg(page)));

  const QString printed = run({deck, out, QStringLiteral("640"), QStringLiteral("--against"), own});
  for (const char* line : {"slide 1: SSIM 1.0000", "slide 2: hidden, not compared", "slide 3: SSIM 1.0000", "slide 4: SSIM 1.0000",
                           "compared 3 of 4 slides (1 hidden)", "median SSIM 1.0000"})
    EXPECT_TRUE(printed.contains(QString::fromLatin1(line))) << line << "\n" << printed.toStdString();
}

}  // namespace
}  // namespace korrin::test
