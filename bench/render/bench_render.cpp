// Drawing a slide of the example at 1920 x 1080: the full draw, and the repaint after one text
// value changes (the changed shape's area over the kept picture and the kept pictures of the
// shapes under and over it, as the slide view does it).
// bench_render [DECK] [SLIDE] [RUNS]: medians and worst of RUNS runs, with machine and commit.
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "platform/pptx/PptxApplication.h"
#include "platform/pptx/PptxPresentation.h"
#include "platform/render/SlideRenderer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>
#include <QSysInfo>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <vector>

namespace {
// Measures two ways of painting one slide into an offscreen image and prints the median and worst
// time of each. The first loop discards what the renderer keeps before every draw; the second
// changes one shape's text and repaints only that shape's area, so it depends on the pictures left
// by the first. The median of an even number of samples is the mean of the middle two: 2, 4, 6 and
// 9 give 5.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}
}  // namespace

int main(int argc, char** argv) {
  // Must be set before QApplication is constructed, which is when Qt picks its platform plugin; no
  // display is needed then.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList a = app.arguments();
  const QString deck = a.size() > 1 ? a[1] : QStringLiteral(KORRIN_SOURCE_DIR "/examples/sales/sales.pptx");
  const int slideNo = a.size() > 2 ? a[2].toInt() : 3;
  const int runs = a.size() > 3 ? a[3].toInt() : 50;
  auto application = korrin::pptx::PptxApplication::create();
  auto pres = application->open(deck, true, false, false);
  auto slide = pres->Slides()->Item(slideNo);
  // The text shape to change: the first with text.
  int changed = 0;
  // Shapes count from 1, so 0 can mean that none was found; the search stops at the first hit, and
  // with 0 the repaint loop below is skipped.
  for (int i = 1; i <= slide->Shapes()->Count() && !changed; ++i)
    if (slide->Shapes()->Item(i)->HasTextFrame()) changed = i;

  QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  std::vector<double> full, partial;
  korrin::render::SlideRenderer r(slide);
  const QSizeF size = r.slideSize();
  // Largest size of the slide's proportions that fits the image, placed at the top left: a 720 x
  // 540 slide becomes 1440 x 1080.
  const QRectF fit = QRectF(QPointF(0, 0), size.scaled(QSizeF(1920, 1080), Qt::KeepAspectRatio));
  for (int i = 0; i < runs; ++i) {
    r.invalidate(0);
    QElapsedTimer t;
    t.start();
    QPainter p(&target);
    r.paint(p, fit);
    // Ends painting before the clock is read, and frees the image for the next run's painter.
    p.end();
    full.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
  }
  for (int i = 0; i < runs && changed; ++i) {
    // Setting the text is left out of the timing; the run number makes each text new, so every
    // repaint has a real change to show.
    slide->Shapes()->Item(changed)->TextFrame()->TextRange()->SetText(QStringLiteral("Value %1").arg(i));
    QElapsedTimer t;
    t.start();
    r.invalidate(changed);
    const QRectF area = r.shapeBounds(changed);
    QPainter p(&target);
    // One factor serves both axes because the proportions were kept. On a slide 960 wide k is 2,
    // so an area starting at x = 100 is clipped from pixel 200.
    const double k = fit.width() / size.width();
    p.setClipRect(QRectF(fit.x() + area.x() * k, fit.y() + area.y() * k, area.width() * k, area.height() * k));
    r.repaintShape(p, fit, area, changed);
    p.end();
    partial.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
  }
  QProcess git;
  // Asks for the commit of the source folder at the time of the run. If git is missing or fails,
  // the commit is left blank and the timings are still printed.
  git.start(QStringLiteral("git"), {QStringLiteral("-C"), QStringLiteral(KORRIN_SOURCE_DIR), QStringLiteral("rev-parse"), QStringLiteral("--short"), QStringLiteral("HEAD")});
  git.waitForFinished(5000);
  QTextStream out(stdout);
  out << "machine: " << QSysInfo::prettyProductName() << ", " << QThread::idealThreadCount() << " threads, "
      << QSysInfo::currentCpuArchitecture() << "; commit " << QString::fromUtf8(git.readAllStandardOutput()).trimmed() << "\n";
  out << "deck " << deck << " slide " << slideNo << ", 1920 x 1080, " << runs << " runs\n";
  out << "full draw: median " << QString::number(median(full), 'f', 2) << " ms, worst "
      << QString::number(*std::max_element(full.begin(), full.end()), 'f', 2) << " ms\n";
  // No samples exist when no shape had a text frame, and max_element would then return an end
  // iterator that must not be dereferenced.
  if (!partial.empty())
    out << "repaint after one text change (shape " << changed << "): median " << QString::number(median(partial), 'f', 2)
        << " ms, worst " << QString::number(*std::max_element(partial.begin(), partial.end()), 'f', 2) << " ms\n";
  return 0;
}
