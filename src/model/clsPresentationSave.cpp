// Save preparation: blanking the data values of the slide master and the slides before the
// presentation is written, so that the file keeps the settings and not the values.
#include "common/DataPath.h"
#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/PowerPointVersion.h"
#include "common/InterfaceLanguage.h"
#include "common/Message.h"
#include "common/modOEM.h"
#include "connections/ConnectionCollection.h"
#include "connections/clsConnection.h"
#include "common/ProductPresentation.h"
#include "model/clsPresentation.h"
#include "model/clsshape.h"
#include "platform/office/Cell.h"
#include "platform/office/Chart.h"
#include "platform/office/Columns.h"
#include "platform/office/CustomLayout.h"
#include "platform/office/CustomLayouts.h"
#include "platform/office/Design.h"
#include "platform/office/Designs.h"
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
#include "platform/office/Tags.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"

#include <cmath>

namespace korrin {
namespace {

// Clears the cells from the stored start row and start column to the end of the table and leaves
// what lies before them, such as a heading row. In a table of 5 rows and 3 columns with no start
// stored and CopyFieldNames on, startRow becomes 2 and startColumn 1, so rows 2 to 5 are emptied
// and row 1 stays.
void BlankTable(const clsshape& settings, const std::shared_ptr<office::Shape>& shape) {
  double startRow = settings.StartFillingRowAt();
  // Written as a negated test so that NaN also falls back to the default: a comparison with NaN is
  // false, and startRow <= 0 would let it through.
  if (!(startRow > 0)) startRow = settings.CopyFieldNames() ? 2 : 1;
  double startColumn = settings.StartFillingColumnAt();
  if (!(startColumn > 0)) startColumn = 1;
  const auto table = shape->Table();
  const std::int32_t rows = table->Rows()->Count();
  const std::int32_t columns = table->Columns()->Count();
  // Starts beyond the table clear nothing; the bounds also keep huge stored starts harmless.
  if (startRow > rows || startColumn > columns) return;
  // A fractional start is rounded up, so 2.5 clears from row 3. After the return above the start
  // is at most the whole number rows, so the rounded value also fits the integer it is cast to.
  for (auto r = static_cast<std::int32_t>(std::ceil(startRow)); r <= rows; ++r) {
    for (auto c = static_cast<std::int32_t>(std::ceil(startColumn)); c <= columns; ++c) {
      // Guarded cell by cell, so that one cell that raises does not keep the rest from being
      // cleared.
      IgnoringErrors([&] { table->Cell(r, c)->Shape()->TextFrame()->TextRange()->SetText(QString()); });
    }
  }
}

// Decides from the stored settings whether the shape is blanked at all, then tries one step for
// each kind of content. Each step has its own guard, so a failure in the text step still lets the
// later steps hide or clear their part.
void BlankShape(const std::shared_ptr<office::Shape>& shape) {
  clsshape settings;
  // A shape whose settings cannot be read is left alone; going on would judge it by a settings
  // object that was never properly loaded.
  try {
    settings.ShapeItem(shape);
  } catch (...) {
    return;
  }
  if (!settings.KorrinEnabled()) return;
  // Only what a fill writes again is blanked: a shape with a source type that no fill handles
  // (a cleared link whose leftover flags still mark it) keeps the user's content.
  const std::int32_t sourceType = settings.SourceType();
  // The test takes in the whole numeric range from kClock to kTable. A new source type numbered
  // outside it is not blanked until these bounds are changed.
  if (sourceType < clsshape::kClock || sourceType > clsshape::kTable) return;

  IgnoringErrors([&] {
    if (shape->HasTextFrame() == 0) return;
    const auto range = shape->TextFrame()->TextRange();
    // Text that is already empty stays as it is; any other text becomes a single space, not the
    // empty string that table cells get.
    if (!range->Text().isEmpty()) range->SetText(QStringLiteral(" "));
  });
  // If the type cannot be read it stays 0, which matches none of the kinds tested below, so those
  // steps do nothing.
  std::int32_t type = 0;
  IgnoringErrors([&] { type = shape->Type(); });
  IgnoringErrors([&] {
    // The type is tested first because LinkFormat is meaningful only on linked shapes. The shape
    // is hidden and its link is not touched; if the link cannot be read, the visibility stays as
    // it was.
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

// What the user is told after KeepDataPaths rewrote paths; changes holds a line per path.
QString DataPathsRewritten(const QStringList& changes) {
  // Compared in upper case, so "de" and "DE" give the same text. A language without a branch of
  // its own gets the English text.
  const QString language = gLanguage.toUpper();
  QString intro;
  if (language == QLatin1String("DE"))
    intro = QStringLiteral("Die Präsentation liegt jetzt in einem anderen Ordner. Damit ihre Verbindungen weiter "
                           "dieselben Dateien lesen, wurden diese Datenpfade angepasst:");
  else if (language == QLatin1String("DK"))
    intro = QStringLiteral("Præsentationen ligger nu i en anden mappe. For at forbindelserne stadig læser de samme "
                           "filer, er disse datastier ændret:");
  else if (language == QLatin1String("ES"))
    intro = QStringLiteral("La presentación está ahora en otra carpeta. Para que sus conexiones sigan leyendo los "
                           "mismos archivos, se han cambiado estas rutas de datos:");
  else if (language == QLatin1String("FR"))
    intro = QStringLiteral("La présentation se trouve maintenant dans un autre dossier. Pour que ses connexions "
                           "lisent toujours les mêmes fichiers, ces chemins de données ont été réécrits :");
  else if (language == QLatin1String("NL"))
    intro = QStringLiteral("De presentatie staat nu in een andere map. Zodat de verbindingen dezelfde bestanden "
                           "blijven lezen, zijn deze gegevenspaden aangepast:");
  else
    intro = QStringLiteral("The presentation now lies in another folder. So that its connections still read the "
                           "same files, these data paths were rewritten:");
  return intro + QStringLiteral("\n\n") + changes.join(QLatin1Char('\n'));
}

// Top-level shapes only: grouped data shapes keep their values.
void BlankShapes(const std::shared_ptr<office::Shapes>& shapes) {
  // The count can be read once because blanking empties or hides shapes but deletes none, so the
  // indexes from 1 to count stay valid. A shape that cannot be fetched leaves the pointer null and
  // is passed over.
  const std::int32_t count = shapes->Count();
  for (std::int32_t i = 1; i <= count; ++i) {
    std::shared_ptr<office::Shape> shape;
    IgnoringErrors([&] { shape = shapes->Item(i); });
    if (shape) BlankShape(shape);
  }
}

}  // namespace

// Compares the presentation name each connection holds with the present full name, and puts the
// paths of those that differ through RebasedDataPath. Returns the descriptions of the connections
// whose strings changed; the list is empty when there is no presentation, no full name or no
// connection collection.
QStringList clsPresentation::KeepDataPaths() {
  QStringList rewritten;
  QStringList changes;
  QString fullName;
  IgnoringErrors([&] { fullName = myActivePresentation ? myActivePresentation->FullName() : QString(); });
  if (fullName.isEmpty() || !connections_) return rewritten;
  for (const auto& entry : *connections_) {
    const std::shared_ptr<clsConnection>& connection = entry.item;
    if (!connection) continue;
    // A return inside this guard only goes on to the next connection; it does not leave the
    // method.
    IgnoringErrors([&] {
      const QString old = connection->ActivePresentationName();
      if (old == fullName) return;
      // The connection reads from where the presentation now is, by the rewritten paths.
      connection->ActivePresentationName(fullName);
      // Both old strings are read before either is written, since the comparison and the message
      // to the user still need them.
      const QString file = connection->ConnectionFileString();
      const QString text = connection->ConnectionString();
      const QString newFile = modGlobalFunctions::RebasedDataPath(file, old, fullName);
      const QString newText = modGlobalFunctions::RebasedDataPath(text, old, fullName);
      if (newFile == file && newText == text) return;
      connection->ConnectionFileString(newFile);
      connection->ConnectionString(newText);
      // The tag must be built after both setters, so that the record saved with the presentation
      // carries the new paths. Adding a tag under a name that exists replaces its value.
      Bound().Tags()->Add(QString::fromUtf16(kConnectionTagPrefix) + connection->ConnectionTagNumber(),
                          connection->TagString());
      rewritten << connection->ConnectionDescription();
      const bool database = connection->ConnectionType() == clsConnection::kDatabase;
      // A database connection shows its connection string, any other its file string. The three
      // values go in with one arg call, so a "%1" inside a path is not taken for a place marker.
      changes << QStringLiteral("%1: %2 \u2192 %3")
                     .arg(connection->ConnectionDescription(), database ? text : file, database ? newText : newFile);
    });
  }
  // Shown once after the loop, so several rewritten connections give one message, and none gives
  // no message.
  if (!changes.isEmpty())
    modGlobalFunctions::ShowMessage(DataPathsRewritten(changes), 64, gProductLongName);
  return rewritten;
}

// Runs in a fixed order: data paths first, then the slide master, the slides, and last the designs
// with their layouts. Nothing happens when the presentation is absent, is not one of the
// product's, or cannot be checked.
void clsPresentation::PrepareSave() {
  try {
    if (!myActivePresentation || !modGlobalFunctions::IsProductPresentation(myActivePresentation))
      return;
  } catch (...) {
    return;
  }
  KeepDataPaths();
  PrepareSaveSlide(0);
  std::int32_t count = 0;
  std::shared_ptr<office::Slides> slides;
  IgnoringErrors([&] {
    slides = myActivePresentation->Slides();
    count = slides->Count();
  });
  // When the slides cannot be reached count is still 0, so the loop does not run and the null
  // pointer is not used.
  for (std::int32_t i = 1; i <= count; ++i) {
    std::int32_t slideIndex = 0;
    IgnoringErrors([&] { slideIndex = slides->Item(i)->SlideIndex(); });
    // An index that could not be read stays 0, and 0 means the slide master to PrepareSaveSlide;
    // the test keeps such a slide from being taken for it.
    if (slideIndex > 0) PrepareSaveSlide(slideIndex);
  }
  // The fill writes the designs' masters and their layouts too (from version 12 on): the file
  // keeps none of their values either.
  if (modGlobalFunctions::GetPowerPointMajorVersion(gPowerPoint) < 12) return;
  IgnoringErrors([&] {
    const auto designs = myActivePresentation->Designs();
    for (std::int32_t d = 1; d <= designs->Count(); ++d) {
      IgnoringErrors([&] {
        const auto master = designs->Item(d)->SlideMaster();
        // The first design's master is the presentation's slide master, which PrepareSaveSlide(0)
        // has already handled; its layouts have not been, so they are still walked below.
        if (d > 1) BlankShapes(master->Shapes());
        const auto layouts = master->CustomLayouts();
        for (std::int32_t l = 1; l <= layouts->Count(); ++l)
          IgnoringErrors([&] { BlankShapes(layouts->Item(l)->Shapes()); });
      });
    }
  });
}

// Takes 0 for the slide master and a number from 1 up for a slide, then passes the shapes to
// BlankShapes.
void clsPresentation::PrepareSaveSlide(std::int32_t SlideIndex) {
  try {
    if (!myActivePresentation) return;
    const std::shared_ptr<office::Shapes> shapes =
        SlideIndex == 0 ? myActivePresentation->SlideMaster()->Shapes()
                        : myActivePresentation->Slides()->Item(SlideIndex)->Shapes();
    BlankShapes(shapes);
  } catch (...) {
    // A slide that cannot be reached is left as it is.
  }
}

}  // namespace korrin
