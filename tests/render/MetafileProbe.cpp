// Draws slide 1 of a deck once and then waits to be killed: korrin_metafile_probe DECK. Its
// metafiles go to whatever converter the PATH names.
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/pptx/PptxApplication.h"
#include "platform/render/SlideRenderer.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) return 2;
  auto application = korrin::pptx::PptxApplication::create();
  auto presentation = application->Presentations()->Open(QString::fromLocal8Bit(argv[1]));
  korrin::render::SlideRenderer renderer(presentation->Slides()->Item(1));
  renderer.image(QSize(720, 540));
  return app.exec();
}
