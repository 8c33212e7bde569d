// Freezing one page of an off-line copy: the values of the page's row written into the data
// shapes of the slide it was copied from; sub-query shapes once more after their connection
// was re-queried on the rows the first pass read.
#include "runtime/clsRuntime.h"

#include "common/DebugLog.h"
#include "common/Globals.h"
#include "common/SystemUtilities.h"
#include "connections/clsConnection.h"
#include "filling/GraphFill.h"
#include "filling/HyperlinkValue.h"
#include "filling/LinkedObject.h"
#include "filling/TableFill.h"
#include "filling/ValueFormat.h"
#include "platform/office/ActionSetting.h"
#include "platform/office/ActionSettings.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/Hyperlink.h"
#include "platform/office/LinkFormat.h"
#include "platform/office/NotesPage.h"
#include "platform/office/Presentation.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "runtime/RuntimeSupport_p.h"

#include <cmath>

namespace korrin {

using runtime_detail::kObjectName;

// Freezes one copied page in two passes over the records the model holds for its source slide. The
// first pass writes every data shape it can fill. The second requeries sub-query connections and
// writes only their shapes again, so it has to come after the values that the first pass reads.
// Page picks the rows of scrolling shapes, Slide is the page being written, and SlideInfo names
// the source slide whose records apply.
void clsRuntime::FillSlideValues(double Page, const std::shared_ptr<office::Slide>& Slide,
                                 const clsRTSlideInfo& SlideInfo) {
  FillSlideShapes(1, Page, Slide, SlideInfo);
  FillSlideShapes(2, Page, Slide, SlideInfo);
}

// The notes of the page's position in the copy. A notes page without a second shape has no
// place for them and is left alone instead of ending the copy.
void clsRuntime::FillNotes(clsConnection& connection, const std::shared_ptr<office::Slide>& Slide) {
  // Shapes are counted from 1, and the loop stops at the first one with a text frame. On a usual
  // PowerPoint notes page the first shape is the slide image and the second the notes body, hence
  // Item(2) below.
  const auto shapes = Slide->NotesPage()->Shapes();
  const std::int32_t count = shapes->Count();
  bool hasText = false;
  for (std::int32_t i = 1; i <= count && !hasText; ++i) hasText = shapes->Item(i)->HasTextFrame() != 0;
  if (!hasText || count < 2) return;
  const auto second = shapes->Item(2);
  if (second->HasTextFrame() == 0) return;
  // The row is the slide's position, not the scroll row of a shape: the slide at position 3 gets
  // row 3 of the Notes column.
  second->TextFrame()->TextRange()->SetText(
      connection.GetValueDatabase(Slide->SlideIndex(), QStringLiteral("Notes"), 1, false));
}

void clsRuntime::FillSlideShapes(int Pass, double Page, const std::shared_ptr<office::Slide>& Slide,
                                 const clsRTSlideInfo& SlideInfo) {
  // Indexed by the source slide's number, not by the position of the page, which moves as pages
  // are added. A number outside the model makes at() throw.
  const auto& records = slideInfoShapes_.at(static_cast<std::size_t>(SlideInfo.SlideNumber));
  const QString basePresentation = gOfflinePresentation ? gOfflinePresentation->FullName() : presentation_->FullName();
  for (const auto& S : records) {
    const auto connection = ConnectionOf(S->ConnectionTagNumber);
    clsConnection& C = *connection;
    // ShapeNumber is a position among the slide's shapes, so the page must keep the shape order of
    // its source slide or values land in the wrong shapes.
    const auto P = Slide->Shapes()->Item(static_cast<std::int32_t>(S->ShapeNumber));

    if (C.ColumnExists(QStringLiteral("Notes"))) FillNotes(C, Slide);

    // Page counts from 1, so page 1 starts at ScrollRow itself. With ScrollRow 1 and ScrollStep 5,
    // page 3 starts at (3 - 1) * 5 + 1 = row 11. A shape that does not scroll shows the same row
    // on every page.
    const double rowValue = S->IsScrolling ? (Page - 1) * S->ScrollStep + S->ScrollRow : S->ScrollRow;
    std::int32_t row = static_cast<std::int32_t>(std::lround(rowValue));

    const bool subQuery = C.IsSubQuery();
    // Must run before the values below are read, otherwise the second pass would write the first
    // pass's result again.
    if (subQuery && Pass == 2) C.Requery(true);

    if (Pass == 1 || subQuery) {
      const std::int32_t type = P->Type();
      // The first matching branch wins: a shape with a text frame is filled as text whatever its
      // type or SourceType. A shape that fits no branch stays as it is.
      if (P->HasTextFrame() != 0) {
        const auto range = P->TextFrame()->TextRange();
        const QString old = range->Text();
        QString v = C.GetValueDatabase(row, S->Column, 1, false);
        if (!S->Format.isEmpty()) v = modGlobalFunctions::FormatValue(v, S->Format);
        // Done after formatting, so a format that yields nothing also ends as one space, and the
        // comparison with the old text uses that space.
        if (v.isEmpty()) v = QStringLiteral(" ");
        if (modGlobalFunctions::IsHyperlinkValue(v)) {
          const auto hyperlink = range->ActionSettings()->Item(office::ppMouseClick)->Hyperlink();
          hyperlink->SetAddress(modGlobalFunctions::GetHyperlinkAddress(v));
          hyperlink->SetTextToDisplay(modGlobalFunctions::GetHyperlinkText(v));
        } else if (v != old) {
          // Reached only when the text differs, because setting the text again can flatten mixed
          // formatting inside the range.
          range->SetText(v);
        }
      } else if (type == office::msoLinkedOLEObject || type == office::msoLinkedPicture) {
        // A hidden shape counts as having no source, so any non-empty path differs from it and is
        // filled in.
        const QString old = P->Visible() != office::msoFalse ? P->LinkFormat()->SourceFullName().toUpper() : QString();
        // A blob is linked again even when its path equals the old one, since the file's content
        // may have changed under the same name.
        const bool blob = C.IsBlob(S->Column);
        QString v;
        if (blob) {
          modDebug::WriteLog(0, kObjectName,
                             QStringLiteral("writing blob %1 %2 %3").arg(Slide->SlideIndex()).arg(row).arg(S->Column));
          bool inGroup = true;
          v = C.FillBlob(presentation_->FullName(), Slide->SlideIndex(), S->ShapeNumber, row, S->Column, true, &inGroup);
          modDebug::WriteLog(0, kObjectName, QStringLiteral("writing blob done"));
        } else {
          v = C.GetValueObject(row, S->Column, S->Folder, S->Extension, 1, false);
        }
        // The page is addressed by its position: a presentation whose numbering starts
        // elsewhere than at 1 gives slide numbers that are no positions.
        if (v != old || blob)
          modGlobalFunctions::FillLinkedObject(
              presentation_, basePresentation, Slide->SlideIndex(), S->ShapeNumber, v, true, true,
              blob ? modGlobalFunctions::BlobRecord(S->Column, row, C.ConnectionDescription()) : QString());
      } else if (S->SourceType == 4) {
        // A scrolling graph gets a start row and the rounded scroll step; with the numbers above,
        // page 3 passes row 11 and 5. A graph that does not scroll is filled without a row.
        bool eof = false;
        if (S->IsScrolling) {
          modDebug::WriteLog(2, kObjectName, QStringLiteral("FillLinkedGraphWithScroll 8"));
          std::int32_t count = static_cast<std::int32_t>(std::lround(S->ScrollStep));
          modGlobalFunctions::FillLinkedGraphWithScroll(P, C, row, count, S->CopyColumnNames, S->ExpandColumns, true,
                                                        true, eof, false);
        } else {
          modGlobalFunctions::FillLinkedGraph(P, C, S->CopyColumnNames, S->ExpandColumns, false, true, true, eof, false);
        }
      } else if (S->SourceType == 5) {
        // ExpandRows counts only for a table that does not scroll; a scrolling one always passes
        // false, together with its scroll step.
        bool noData = false;
        modGlobalFunctions::FillLinkedTable(P, C, row, S->CopyColumnNames, S->StartFillingRowAt,
                                            S->StartFillingColumnAt, S->IsScrolling ? false : S->ExpandRows,
                                            S->ExpandColumns, S->TableFormats, noData, S->ScrollStep);
      }
    }
    // Runs after every record, also those the second pass skips, so a long copy keeps yielding
    // between shapes.
    modGlobalFunctions::YieldForWindow();
  }
}

}  // namespace korrin
