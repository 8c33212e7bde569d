// Writes every slide of a deck as a PNG through the renderer: render_slides DECK OUTDIR [WIDTH]
// -> OUTDIR/slide-1.png... (scripts/render-compare sets it beside LibreOffice's pages).
#include "platform/pptx/PptxApplication.h"
#include "platform/pptx/PptxPresentation.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/render/SlideRenderer.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 3) {
    QTextStream(stderr) << "usage: render_slides DECK OUTDIR [WIDTH]\n";
    return 2;
  }
  const int width = args.size() > 3 ? args[3].toInt() : 1280;
  QDir().mkpath(args[2]);
  try {
    auto application = korrin::pptx::PptxApplication::create();
    auto pres = application->open(args[1], true, false, false);
    auto slides = pres->Slides();
    for (int i = 1; i <= slides->Count(); ++i) {
      korrin::render::SlideRenderer r(slides->Item(i));
      const QSizeF s = r.slideSize();
      const QImage img = r.image(QSize(width, static_cast<int>(width * s.height() / s.width() + 0.5)));
      const QString out = QDir(args[2]).filePath(QStringLiteral("slide-%1.png").arg(i));
      if (!img.save(out)) {
        QTextStream(stderr) << "cannot write " << out << "\n";
        return 1;
      }
    }
  } catch (const std::exception& e) {
    QTextStream(stderr) << "render_slides: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
