// libFuzzer target: any bytes as a .pptx down the package road (open, walk, change, save a
// copy, reopen, compare), with every slide drawn small by the renderer before it changes.
#include "FuzzInput.h"
#include "PackageDriver.h"

#include "platform/AppError.h"
#include "platform/office/Design.h"
#include "platform/office/Designs.h"
#include "platform/office/Master.h"
#include "platform/office/Slide.h"
#include "platform/pptx/DefaultTemplate.h"
#include "platform/pptx/Document.h"
#include "platform/pptx/Package.h"
#include "platform/pptx/PptxPresentation.h"
#include "platform/render/Metafile.h"
#include "platform/render/SlideRenderer.h"

#include <QLoggingCategory>

// fontconfig keeps what it learns about each font family for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  korrin::fuzz::StartApplication(argc, argv);
  // Drawing never starts the metafile converter.
  korrin::render::metafile::setConversionEnabled(false);
  QLoggingCategory::setFilterRules(QStringLiteral("korrin.render.debug=false"));
  korrin::fuzz::SetSlideVisitor([](const std::shared_ptr<korrin::office::Slide>& slide) {
    // The first two slides: a chart costs a second to draw under the sanitizers, and a mutation
    // reaches the drawing of any slide's content through those two as well.
    try {
      if (slide->SlideIndex() > 2) return;
      // Small: the caps, not the pixel count, must keep a hostile slide cheap.
      korrin::render::SlideRenderer(slide).image(QSize(64, 48));
    } catch (const korrin::AppError&) {
    }
  });
  // Once before the clock runs: fonts and themes load on the first drawing.
  auto doc = std::make_shared<korrin::pptx::Document>(
      korrin::pptx::Package::fromParts(QStringLiteral("warm-up.pptx"), korrin::pptx::defaultTemplateParts()));
  auto pres = std::make_shared<korrin::pptx::PptxPresentation>(doc, std::weak_ptr<korrin::pptx::PptxApplication>());
  doc->owner = pres;
  korrin::render::SlideRenderer(pres->Designs()->Item(1)->SlideMaster()).image(QSize(64, 48));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korrin::fuzz::RunInput(data, size, QStringLiteral("input.pptx"), korrin::fuzz::DrivePackage);
  return 0;
}
