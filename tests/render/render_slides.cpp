// Writes every slide of a deck as a PNG through the renderer: render_slides DECK OUTDIR [WIDTH]
// -> OUTDIR/slide-1.png... With --against PAGEDIR (LibreOffice's page-N.png from
// scripts/render-check) and --dpi N (their resolution) each slide is drawn at their scale on a
// picture of their page's size and OUTDIR also gets
// side-N.png (ours | theirs), diff-N.png, and one line per slide with the SSIM of the two on
// greyscale (11 x 11 Gaussian window, sigma 1.5), then the median. With --ceiling each line also
// gives the SSIM of their page against itself moved one pixel right, and one pixel down: how far a
// drawing a pixel off their rasteriser falls on that slide.
// LibreOffice's export leaves hidden slides out: the pages are paired with the visible slides in
// order, each hidden slide is named as not compared, and the last line says how many were.
#include "platform/pptx/PptxApplication.h"
#include "platform/pptx/PptxPresentation.h"
#include "platform/office/Slide.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/SlideShowTransition.h"
#include "platform/office/Slides.h"
#include "platform/render/Metafile.h"
#include "platform/render/SlideRenderer.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Plane = std::vector<double>;

Plane grey(const QImage& img) {
  const QImage g = img.convertToFormat(QImage::Format_Grayscale8);
  Plane out(static_cast<std::size_t>(g.width()) * g.height());
  for (int y = 0; y < g.height(); ++y) {
    const uchar* line = g.constScanLine(y);
    for (int x = 0; x < g.width(); ++x) out[static_cast<std::size_t>(y) * g.width() + x] = line[x];
  }
  return out;
}

Plane blur(const Plane& in, int w, int h) {
  static const std::vector<double> k = [] {
    std::vector<double> v(11);
    double sum = 0;
    for (int i = 0; i < 11; ++i) sum += v[i] = std::exp(-((i - 5) * (i - 5)) / (2 * 1.5 * 1.5));
    for (double& d : v) d /= sum;
    return v;
  }();
  Plane tmp(in.size()), out(in.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double s = 0;
      for (int i = -5; i <= 5; ++i) s += k[i + 5] * in[static_cast<std::size_t>(y) * w + std::clamp(x + i, 0, w - 1)];
      tmp[static_cast<std::size_t>(y) * w + x] = s;
    }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double s = 0;
      for (int i = -5; i <= 5; ++i) s += k[i + 5] * tmp[static_cast<std::size_t>(std::clamp(y + i, 0, h - 1)) * w + x];
      out[static_cast<std::size_t>(y) * w + x] = s;
    }
  return out;
}

double ssim(const QImage& a, const QImage& b) {
  const int w = a.width(), h = a.height();
  const Plane x = grey(a), y = grey(b.scaled(a.size()));
  Plane xx(x.size()), yy(x.size()), xy(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    xx[i] = x[i] * x[i];
    yy[i] = y[i] * y[i];
    xy[i] = x[i] * y[i];
  }
  const Plane mx = blur(x, w, h), my = blur(y, w, h), sxx = blur(xx, w, h), syy = blur(yy, w, h), sxy = blur(xy, w, h);
  const double c1 = std::pow(0.01 * 255, 2), c2 = std::pow(0.03 * 255, 2);
  double sum = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double vx = sxx[i] - mx[i] * mx[i], vy = syy[i] - my[i] * my[i], cxy = sxy[i] - mx[i] * my[i];
    sum += ((2 * mx[i] * my[i] + c1) * (2 * cxy + c2)) / ((mx[i] * mx[i] + my[i] * my[i] + c1) * (vx + vy + c2));
  }
  return x.empty() ? 0 : sum / static_cast<double>(x.size());
}

// `page` moved by (dx, dy) whole pixels onto white.
QImage moved(const QImage& page, int dx, int dy) {
  QImage out(page.size(), QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  p.drawImage(dx, dy, page);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 3) {
    QTextStream(stderr) << "usage: render_slides DECK OUTDIR [WIDTH] [--against PAGEDIR [--dpi N] [--ceiling]]\n";
    return 2;
  }
  QStringList plain = args;
  QString against;
  const bool ceiling = plain.removeAll(QStringLiteral("--ceiling")) > 0;
  if (const int at = static_cast<int>(plain.indexOf(QStringLiteral("--against"))); at > 0 && at + 1 < plain.size()) {
    against = plain[at + 1];
    plain.remove(at, 2);
  }
  // The pages' resolution: LibreOffice keeps the page size in hundredths of a millimetre and
  // poppler rounds the page up to whole pixels, so a page can be a row taller than the slide
  // (541 rows of a 16:9 slide at 96 dpi); the slide is drawn at its own scale from the page's
  // top left, not stretched to the page.
  double dpi = 0;
  if (const int at = static_cast<int>(plain.indexOf(QStringLiteral("--dpi"))); at > 0 && at + 1 < plain.size()) {
    dpi = plain[at + 1].toDouble();
    plain.remove(at, 2);
  }
  // 0 (as render-compare passes it) or nothing: the default width.
  const int asked = plain.size() > 3 ? plain[3].toInt() : 0;
  const int width = asked > 0 ? asked : 1280;
  QDir().mkpath(args[2]);
  std::vector<double> figures;
  QTextStream out(stdout);
  try {
    auto application = korrin::pptx::PptxApplication::create();
    auto pres = application->open(args[1], true, false, false);
    auto slides = pres->Slides();
    int page = 0, hidden = 0;
    for (int i = 1; i <= slides->Count(); ++i) {
      const bool shown = slides->Item(i)->SlideShowTransition()->Hidden() == korrin::office::msoFalse;
      if (shown) ++page;
      else ++hidden;
      korrin::render::SlideRenderer r(slides->Item(i));
      const QSizeF s = r.slideSize();
      const QDir dir(args[2]);
      QImage theirs;
      // poppler pads page numbers to the width of the largest (page-01.png of eleven).
      for (int pad = 1; pad <= 4 && !against.isEmpty() && shown && theirs.isNull(); ++pad)
        theirs.load(QDir(against).filePath(QStringLiteral("page-%1.png").arg(page, pad, 10, QLatin1Char('0'))));
      const QSize size = !theirs.isNull() ? theirs.size() : QSize(width, static_cast<int>(width * s.height() / s.width() + 0.5));
      const QSizeF drawn = dpi > 0 && !theirs.isNull() ? s * dpi / 72.0 : QSizeF(size);
      QImage img(size, QImage::Format_RGB32);
      const auto draw = [&] {
        img.fill(Qt::white);
        QPainter sp(&img);
        r.paint(sp, QRectF(QPointF(0, 0), drawn));
      };
      draw();
      // Drawn again once its metafiles are converted: with their pictures, not their frames.
      if (r.awaitsMetafiles()) {
        korrin::render::metafile::waitUntilConverted();
        draw();
      }
      const QString file = dir.filePath(QStringLiteral("slide-%1.png").arg(i));
      if (!img.save(file)) {
        QTextStream(stderr) << "cannot write " << file << "\n";
        return 1;
      }
      if (against.isEmpty()) continue;
      if (!shown) {
        out << "slide " << i << ": hidden, not compared (LibreOffice makes no page of it)\n";
        continue;
      }
      if (theirs.isNull()) {
        out << "slide " << i << ": no LibreOffice page\n";
        continue;
      }
      theirs = theirs.convertToFormat(QImage::Format_RGB32);
      QImage side(size.width() * 2 + 8, size.height(), QImage::Format_RGB32);
      side.fill(Qt::darkGray);
      QPainter p(&side);
      p.drawImage(0, 0, img);
      p.drawImage(size.width() + 8, 0, theirs);
      p.end();
      side.save(dir.filePath(QStringLiteral("side-%1.png").arg(i)));
      QImage diff(size, QImage::Format_RGB32);
      for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
          const QRgb a = img.pixel(x, y), b = theirs.pixel(x, y);
          const int d = std::min(255, std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)));
          diff.setPixel(x, y, qRgb(255, 255 - d, 255 - d));
        }
      diff.save(dir.filePath(QStringLiteral("diff-%1.png").arg(i)));
      const double f = ssim(img, theirs);
      figures.push_back(f);
      out << "slide " << i << ": SSIM " << QString::number(f, 'f', 4);
      if (ceiling)
        out << "; their page a pixel right " << QString::number(ssim(moved(theirs, 1, 0), theirs), 'f', 4) << ", a pixel down "
            << QString::number(ssim(moved(theirs, 0, 1), theirs), 'f', 4);
      out << "\n";
    }
    if (!against.isEmpty())
      out << "compared " << figures.size() << " of " << slides->Count() << " slides (" << hidden << " hidden)\n";
    if (!figures.empty()) {
      std::sort(figures.begin(), figures.end());
      const std::size_t n = figures.size();
      const double median = n % 2 ? figures[n / 2] : (figures[n / 2 - 1] + figures[n / 2]) / 2;
      out << "median SSIM " << QString::number(median, 'f', 4) << "\n";
    }
  } catch (const std::exception& e) {
    QTextStream(stderr) << "render_slides: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
