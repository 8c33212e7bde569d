// Save preparation: blanking the data values of the slide master and the slides before the
// presentation is written, so that the file keeps the settings and not the values.
#include "common/ErrorHandling.h"
#include "common/ProductPresentation.h"
#include "model/clsPresentation.h"
#include "model/clsshape.h"
#include "platform/office/Cell.h"
#include "platform/office/Chart.h"
#include "platform/office/Columns.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/LinkFormat.h"
#include "platform/office/Master.h"
#include "platform/office/OLEFormat.h"
#include "platform/office/Presentation.h"
#include "platform/office/Rows.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/office/Table.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"

#include <cmath>

namespace korrin {
namespace {

void BlankTable(const clsshape& settings, const std::shared_ptr<office::Shape>& shape) {
  double startRow = settings.StartFillingRowAt();
  if (!(startRow > 0)) startRow = settings.CopyFieldNames() ? 2 : 1;
  double startColumn = settings.StartFillingColumnAt();
  if (!(startColumn > 0)) startColumn = 1;
  const auto table = shape->Table();
  const std::int32_t rows = table->Rows()->Count();
  const std::int32_t columns = table->Columns()->Count();
  // Starts beyond the table clear nothing; the bounds also keep huge stored starts harmless.
  if (startRow > rows || startColumn > columns) return;
  for (auto r = static_cast<std::int32_t>(std::ceil(startRow)); r <= rows; ++r) {
    for (auto c = static_cast<std::int32_t>(std::ceil(startColumn)); c <= columns; ++c) {
      IgnoringErrors([&] { table->Cell(r, c)->Shape()->TextFrame()->TextRange()->SetText(QString()); });
    }
  }
}

void BlankShape(const std::shared_ptr<office::Shape>& shape) {
  clsshape settings;
  try {
    settings.ShapeItem(shape);
  } catch (...) {
    return;
  }
  if (!settings.KorrinEnabled()) return;
  // Only what a fill writes again is blanked: a shape with a source type that no fill handles
  // (a cleared link whose leftover flags still mark it) keeps the user's content.
  const std::int32_t sourceType = settings.SourceType();
  if (sourceType < clsshape::kClock || sourceType > clsshape::kTable) return;

  IgnoringErrors([&] {
    if (shape->HasTextFrame() == 0) return;
    const auto range = shape->TextFrame()->TextRange();
    if (!range->Text().isEmpty()) range->SetText(QStringLiteral(" "));
  });
  std::int32_t type = 0;
  IgnoringErrors([&] { type = shape->Type(); });
  IgnoringErrors([&] {
    if ((type == office::msoLinkedPicture || type == office::msoLinkedOLEObject) &&
        !shape->LinkFormat()->SourceFullName().isEmpty())
      shape->SetVisible(office::msoFalse);
  });
  IgnoringErrors([&] {
    if (type == office::msoEmbeddedOLEObject &&
        office::chartKindOfProgId(shape->OLEFormat()->ProgID()) == office::ChartKind::MSGraph)
      shape->SetVisible(office::msoFalse);
  });
  IgnoringErrors([&] {
    if (type == office::msoTable) BlankTable(settings, shape);
  });
}

}  // namespace

void clsPresentation::PrepareSave() {
  try {
    if (!myActivePresentation || !modGlobalFunctions::IsProductPresentation(myActivePresentation))
      return;
  } catch (...) {
    return;
  }
  PrepareSaveSlide(0);
  std::int32_t count = 0;
  std::shared_ptr<office::Slides> slides;
  IgnoringErrors([&] {
    slides = myActivePresentation->Slides();
    count = slides->Count();
  });
  for (std::int32_t i = 1; i <= count; ++i) {
    std::int32_t slideIndex = 0;
    IgnoringErrors([&] { slideIndex = slides->Item(i)->SlideIndex(); });
    if (slideIndex > 0) PrepareSaveSlide(slideIndex);
  }
}

void clsPresentation::PrepareSaveSlide(std::int32_t SlideIndex) {
  try {
    if (!myActivePresentation) return;
    const std::shared_ptr<office::Shapes> shapes =
        SlideIndex == 0 ? myActivePresentation->SlideMaster()->Shapes()
                        : myActivePresentation->Slides()->Item(SlideIndex)->Shapes();
    const std::int32_t count = shapes->Count();
    // Top-level shapes only: grouped data shapes keep their values.
    for (std::int32_t i = 1; i <= count; ++i) {
      std::shared_ptr<office::Shape> shape;
      IgnoringErrors([&] { shape = shapes->Item(i); });
      if (shape) BlankShape(shape);
    }
  } catch (...) {
    // A slide that cannot be reached is left as it is.
  }
}

}  // namespace korrin
