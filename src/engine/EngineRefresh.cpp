// The refresh of one slide: every data shape shows the value of its row, written only when it
// differs; then the advance after scrolled data and the slide's hiding rules.
#include "engine/EngineSupport_p.h"
#include "engine/FrmRuntimeTimer.h"

#include "common/DataPath.h"
#include "common/PowerPointVersion.h"
#include "common/VisibleSlides.h"
#include "connections/ConnectionCollection.h"
#include "connections/clsConnection.h"
#include "filling/ControlShapes.h"
#include "filling/GraphFill.h"
#include "filling/HyperlinkValue.h"
#include "filling/LinkedObject.h"
#include "filling/TableFill.h"
#include "filling/ValueFormat.h"
#include "platform/office/ActionSetting.h"
#include "platform/office/ActionSettings.h"
#include "platform/office/CustomLayout.h"
#include "platform/office/BulletFormat.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/GroupItems.h"
#include "platform/office/Hyperlink.h"
#include "platform/office/Master.h"
#include "platform/office/OLEFormat.h"
#include "platform/office/OLEObject.h"
#include "platform/office/ParagraphFormat.h"
#include "platform/office/Presentation.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/SlideShowSettings.h"
#include "platform/office/SlideShowView.h"
#include "platform/office/SlideShowWindow.h"
#include "platform/office/Slides.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"

#include <cmath>

namespace korrin {

using engine::Log;
using engine::Num;

namespace {

// A slide that is still on screen after its nested refresh and whose data is exhausted at its
// first rows would refresh itself again and again; this bounds that.
constexpr int kMaxNestedRefresh = 3;

// The setting is read afresh on each call, so AdvanceAfterRefresh follows a change made while the
// show runs. The answer decides whether the end of the data starts over or exits the show.
bool LoopsUntilStopped(const std::shared_ptr<office::Presentation>& presentation) {
  return presentation->SlideShowSettings()->LoopUntilStopped() == office::msoTrue;
}

}  // namespace

// A missing key may come back as null or as an exception, and both count as absent. FillShapes
// relies on this to skip a shape whose connection is gone, so the shape keeps what it shows.
bool FrmRuntimeTimer::ConnectionExists(const QString& Key) {
  try {
    return Connections_ && Connections_->Item(Key) != nullptr;
  } catch (...) {
    return false;
  }
}

// Both ends are included, 0 stands for the slide master, and a start above the stop refreshes
// nothing.
void FrmRuntimeTimer::RefreshRange(std::int32_t Startslide, std::int32_t Stopslide) {
  try {
    // Alive() is asked before each slide because a refresh can move or exit the show and let other
    // events run in between.
    for (double i = Startslide; i <= Stopslide && Alive(); i += 1) RefreshSlide(static_cast<std::int16_t>(i), false);
  } catch (...) {
    CatchError();
    // Errors already in the application's own range go on unchanged; others are wrapped as
    // application error 16 with their description kept.
    if (AppError::inAppRange(gErrNumber)) RaiseKeptError();
    throw AppError(AppError::appNumber(16), QString(), gErrDescription);
  }
}

// Puts the last read data on the first page of the slides. It works through showEnding_, which
// makes RefreshSlideShapes skip the index calculation and return before the advance and hiding
// rules, so no slide jump starts from here.
void FrmRuntimeTimer::EndWithLastReadData() {
  showEnding_ = true;
  // Clears the flag on every way out, exceptions included; left set, it would stop later refreshes
  // from scrolling or advancing.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{showEnding_};
  // A tick refreshes only the slides around the one on screen: the others may still show data
  // older than what the show read last, graphs too.
  SlideGraphsFilled_.assign(SlideGraphsFilled_.size(), false);
  // Layout graphs have their own flags, shared by the slides using the layout. Without this reset
  // FillShapes would skip a fixed graph there as already filled.
  LayoutGraphsFilled_.assign(LayoutGraphsFilled_.size(), false);
  for (std::size_t s = 0; s < SlideInfoShapes_.size(); ++s) {
    bool scrolls = false;
    for (const auto& R : SlideInfoShapes_[s]) {
      if (!R || !R->IsScrolling) continue;
      scrolls = true;
      // Back to the first page: with Row 2 and ScrollRow 12, the refresh below reads from row 2
      // again.
      R->ScrollRow = R->Row;
      R->ScrollTotalWaited = 0;
    }
    // The master keeps what it showed unless it has settings of its own.
    if (s == 0 && !scrolls && !HasDynamicMaster) continue;
    // Calls the inner method for each slide in its own wrapper, so one failing slide does not keep
    // the others from their last data. Passing true fills subqueries after the plain connections.
    IgnoringErrors([&] { RefreshSlideShapes(static_cast<std::int16_t>(s), true); });
  }
}

// The entry for a normal refresh, and for the nested ones AdvanceAfterRefresh starts. It counts
// the nesting depth and turns failures into application errors around RefreshSlideShapes.
void FrmRuntimeTimer::RefreshSlide(std::int16_t SlideNumber, bool SlideWithSubQuery) {
  // Holds a reference for the whole call, since events handled during a refresh may release the
  // last other owner. It is declared before the depth guard, so the guard still finds the object
  // alive when it counts down.
  const auto self = weak_from_this().lock();
  ++refreshDepth_;
  struct DepthGuard {
    int& depth;
    ~DepthGuard() { --depth; }
  } guard{refreshDepth_};
  try {
    RefreshSlideShapes(SlideNumber, SlideWithSubQuery);
  } catch (...) {
    CatchError();
    Log(2, QStringLiteral("RefreshSlide Error: ") + gErrDescription);
    // An unspecified error ends this slide's refresh after the log entry and is not passed on; the
    // caller continues with the next slide.
    if (gErrNumber == static_cast<double>(kErrUnspecified)) return;
    if (AppError::inAppRange(gErrNumber)) RaiseKeptError();
    throw AppError(AppError::appNumber(16), QString(), gErrDescription);
  }
}

// Fills the shapes of a slide, the master or a layout from the same kind of records. What it
// learns about the data goes into st, which the caller then uses, or drops in the case of a
// layout.
void FrmRuntimeTimer::FillShapes(const ShapeTarget& target, bool SlideWithSubQuery, RefreshState& st) {
  const std::shared_ptr<office::Shapes>& shapes = target.shapes;
  const ShapeRecords& records = target.records;
  const QString& master = target.master;
  const bool isCurrent = target.isCurrent;
  const bool graphsFilled = target.graphsFilled;
  const QString fullName = ShowWindow_->Presentation()->FullName();


  // With subqueries the records are walked twice: plain connections first, subqueries second, so a
  // subquery runs after the other shapes have taken their rows. Otherwise one pass handles both
  // kinds in record order.
  const int passes = SlideWithSubQuery ? 2 : 1;
  for (int pass = 1; pass <= passes; ++pass) {
    for (const auto& R : records) {
      Log(2, QStringLiteral("RefreshSlide A2"));
      const QString key = engine::ConnectionKey(R->ConnectionTagNumber);
      if (!ConnectionExists(key)) continue;
      const auto C = Connections_->Item(key);

      // Row is the shape's first row and stays put; ScrollRow is the page now due. A ScrollRow of
      // -1 means scrolling has not begun, so with Row 3 and ScrollRow -1 the shape starts at 3.
      double RowUsed = R->Row;
      if (R->IsScrolling) {
        st.SlideScrolls = true;
        Log(2, QStringLiteral("Scrollrow 1 "));
        if (R->ScrollRow == -1) R->ScrollRow = R->Row;
        RowUsed = R->ScrollRow;
      }
      Log(2, QStringLiteral("Scrollrow 1 ") + Num(RowUsed));
      const bool sub = C->IsSubQuery();
      if (SlideWithSubQuery && ((pass == 1 && sub) || (pass == 2 && !sub))) continue;
      if (sub) {
        // The subquery needs the shared collection before it runs, and gets it only if it has none
        // yet.
        if (!C->Connections()) C->Connections(Connections_);
        C->Requery();
      }

      std::shared_ptr<office::Shape> shape = shapes->Item(static_cast<std::int32_t>(R->ShapeNumber));
      std::int32_t type = shape->Type();
      // GroupShapeNumber counts from 1. A number outside the group, such as 5 in a group of 4,
      // leaves the group itself as the target instead of failing.
      if (type == office::msoGroup && R->GroupShapeNumber > 0 &&
          R->GroupShapeNumber <= shape->GroupItems()->Count()) {
        shape = shape->GroupItems()->Item(static_cast<std::int32_t>(R->GroupShapeNumber));
        type = shape->Type();
      }

      const bool onMaster = R->ConnectionTagNumber == master;
      // Records the outcome for the advance: a shape on the master connection that still has data
      // withdraws the exhausted mark, and one on another connection notes that data is left. It
      // uses the EndOfData of the latest read, so it must run after the shape's own read.
      auto bookkeeping = [&] {
        if (onMaster) {
          if (st.MasterDataExhausted && !st.EndOfData) st.MasterDataExhausted = false;
        } else if (!st.EndOfData) {
          st.OtherDataLeft = true;
        }
      };

      if (shape->HasTextFrame() == office::msoTrue) {
        // Text field.
        const auto range = shape->TextFrame()->TextRange();
        // Row 0 means there is no row to show, so the text is emptied, and only if it is not empty
        // already.
        if (RowUsed == 0) {
          if (!range->Text().isEmpty()) range->SetText(QString());
        } else {
          const QString present = range->Text();
          // This read's value is dropped; it only tells whether the source has data at its first
          // row. The next read overwrites EndOfData for the page shown. With Row 1 and ScrollRow
          // 9, the source can have data while the page is past its end.
          C->GetValueDatabase(R->Row, R->Column, 1, false, &st.EndOfData);
          if (st.AllDataExhausted && !st.EndOfData) st.AllDataExhausted = false;
          QString value = C->GetValueDatabase(RowUsed, R->Column, 1, false, &st.EndOfData);
          if (!R->Format.isEmpty()) value = modGlobalFunctions::FormatValue(value, R->Format);
          // The bullet is asked only when there is a break to turn: resolving it walks the
          // shape's, layout's and master's styles, for every text field at every tick.
          if (value.contains(QChar(11)) && modGlobalFunctions::GetPowerPointMajorVersion(gPowerPoint) >= 14 &&
              range->ParagraphFormat()->Bullet()->Visible() == office::msoTrue)
            value.replace(QChar(11), QStringLiteral("\r\n"));
          // An empty value is shown as one space. The change is made before the comparison, so an
          // empty field already showing a space is not written again.
          if (value.isEmpty()) value = QStringLiteral(" ");
          // The value is split into display text and address. From here on only the display text
          // is compared and shown; the address goes to the click action.
          if (gDisplayType == 1 && modGlobalFunctions::IsHyperlinkValue(value)) {
            const QString display = modGlobalFunctions::GetHyperlinkText(value);
            const QString address = modGlobalFunctions::GetHyperlinkAddress(value);
            value = display;
            const auto link = range->ActionSettings()->Item(office::ppMouseClick)->Hyperlink();
            link->SetAddress(address);
            link->SetTextToDisplay(display);
          }
          // Skipping equal text avoids needless redrawing. It also keeps MasterValueChanged
          // meaningful, since that flag restarts the slide on screen.
          if (value != present) {
            range->SetText(value);
            Log(1, QStringLiteral("Column:") + R->Column + QStringLiteral(":Rownbr:") + Num(RowUsed) +
                       QStringLiteral(":Value:") + value);
            if (isCurrent && onMaster) st.MasterValueChanged = true;
          }
        }
        if (onMaster) {
          if (st.MasterDataExhausted && !st.EndOfData) st.MasterDataExhausted = false;
          // With a step of one row, the end of the master data ends this pass at once: the shapes
          // after it keep their present values while the show prepares to move on.
          if (R->ScrollStep == 1 && st.EndOfData) {
            st.MasterDataExhausted = true;
            break;
          }
        } else if (!st.EndOfData) {
          st.OtherDataLeft = true;
        }
      } else if (type == office::msoLinkedPicture || type == office::msoLinkedOLEObject || type == office::msoMedia ||
                 type == office::msoOLEControlObject) {
        // Linked object.
        if (RowUsed == 0) {
          // No row to show: the object is filled with an empty value and the end-of-data marks
          // stay untouched.
          modGlobalFunctions::FillLinkedObjectShape(fullName, shape, QString(), true, false);
          continue;
        }
        // The present value depends on the kind of object: a browser and a player are asked for
        // their current location, other objects rely on the value remembered at the last valid
        // fill. A hidden one counts as empty, so a value that returns is written again.
        const bool browser = modGlobalFunctions::IsWebBrowserShape(shape);
        const bool player = !browser && modGlobalFunctions::IsMediaPlayerShape(shape);
        QString present;
        if (browser) {
          present = shape->OLEFormat()->Object()->Get(QStringLiteral("locationurl")).toString();
          // A scrolling browser changes its page in place, and this mark keeps AdvanceAfterRefresh
          // from restarting the slide for it.
          if (R->IsScrolling) st.BrowserScrolls = true;
        } else if (player) {
          present = shape->OLEFormat()->Object()->Get(QStringLiteral("url")).toString();
        } else {
          present = shape->Visible() == office::msoTrue ? R->CurrentValue : QString();
        }
        const bool blob = C->IsBlob(R->Column);
        QString value;
        if (blob) {
          // A blob is fetched only for the slide on screen; elsewhere the present value is carried
          // over.
          if (isCurrent) {
            BlobPlace place;
            place.container = target.blobContainer;
            place.shape = static_cast<std::int32_t>(R->ShapeNumber);
            place.groupItem = static_cast<std::int32_t>(R->GroupShapeNumber);
            value = C->FillBlob(fullName, place, RowUsed, R->Column);
          } else {
            value = present;
          }
        } else {
          // As with text, the first read tests the first row for data, and the second gives the
          // value and end mark of the page shown.
          C->GetValueObject(R->Row, R->Column, R->Folder, R->Extension, 1, false, &st.EndOfData);
          if (st.AllDataExhausted && !st.EndOfData) st.AllDataExhausted = false;
          value = modGlobalFunctions::ResolveDataPath(
              C->GetValueObject(RowUsed, R->Column, R->Folder, R->Extension, 1, false, &st.EndOfData), fullName);
        }
        Log(2, QStringLiteral("oldvalue = ") + present);
        Log(2, QStringLiteral("newvalue = ") + value);
        Log(2, QStringLiteral("vis = ") + QString::number(shape->Visible()));
        if (browser) {
          // A browser may report a location with a closing slash that the data lacks. One slash is
          // cut from both sides, so "page/" and "page" compare equal and the page is not loaded
          // again.
          auto trim = [](QString& v) {
            if (!v.isEmpty() && v != QLatin1String("about:blank") && v.endsWith(QLatin1Char('/'))) v.chop(1);
          };
          trim(value);
          trim(present);
        }
        // For a blob, equal strings say nothing about the content behind them, so it is written
        // regardless, except in a player.
        if (value != present || (blob && !player)) {
          Log(1, QStringLiteral("Column:") + R->Column + QStringLiteral(":Rownbr:") + Num(RowUsed) +
                     QStringLiteral(":Value:") + value);
          st.LinkedObjectWritten = true;
          R->ValidLinkedObject = modGlobalFunctions::FillLinkedObjectShape(fullName, shape, value, true, true);
          // Only a valid fill is remembered. After a failed one the old value stays, so a
          // differing new value is tried again at the next refresh.
          if (R->ValidLinkedObject) {
            R->CurrentValue = value;
            if (isCurrent && onMaster) st.MasterValueChanged = true;
          }
        }
        // An object without a value is hidden, and then reads as empty next time, so the empty
        // value is not written over and over. A browser stays visible.
        if (value.isEmpty() && shape->Visible() == office::msoTrue && !browser) shape->SetVisible(office::msoFalse);
        Log(2, QStringLiteral("vis = ") + QString::number(shape->Visible()));
        bookkeeping();
      } else if (R->SourceType == 4) {
        // Graph. A scrolling graph is filled again whenever its page moved, or it would keep
        // its first page for as long as its slide stays on screen.
        const bool pageMoved = R->IsScrolling && graphPages_.value(R.get(), -1) != R->ScrollRow;
        if (graphsFilled && !pageMoved) continue;
        // A source not read yet (away since the show began) has nothing to draw: the graph
        // keeps what it shows and the slide's other shapes are still filled.
        if (C->Columns().empty()) continue;
        // Only the end-of-data result matters here; the graph takes its values from the connection
        // itself in the fill below.
        modGlobalFunctions::ResolveDataPath(
            C->GetValueObject(R->Row, C->FirstColumn(), R->Folder, R->Extension, 1, false, &st.EndOfData), fullName);
        if (st.AllDataExhausted && !st.EndOfData) st.AllDataExhausted = false;
        if (!R->IsScrolling) {
          modGlobalFunctions::FillLinkedGraph(shape, *C, R->CopyColumnNames, R->ExpandColumns, false,
                                              gSlideShowRunning, gSlideShowRunning, st.EndOfData, false);
        } else {
          Log(2, QStringLiteral("FillLinkedGraphWithScroll 1"));
          // Rows and steps are held as doubles and rounded to whole numbers here. ScrollRow 6 with
          // ScrollStep 5 asks for 5 rows starting at row 6.
          auto start = static_cast<std::int32_t>(std::nearbyint(R->ScrollRow));
          auto count = static_cast<std::int32_t>(std::nearbyint(R->ScrollStep));
          modGlobalFunctions::FillLinkedGraphWithScroll(shape, *C, start, count, R->CopyColumnNames, R->ExpandColumns,
                                                        gSlideShowRunning, gSlideShowRunning, st.EndOfData, false);
          // Noted only after the fill, so a fill that throws is tried again at the next refresh.
          graphPages_[R.get()] = R->ScrollRow;
        }
        bookkeeping();
      } else if (R->SourceType == 5) {
        // Table.
        bool noData = false;
        if (!R->IsScrolling) {
          const auto row = static_cast<std::int32_t>(std::nearbyint(R->Row));
          // A fixed table may grow by its ExpandRows setting; a scrolling one passes false in that
          // place, so its page keeps its size.
          st.TableChanged = modGlobalFunctions::FillLinkedTable(shape, *C, row, R->CopyColumnNames, R->StartFillingRowAt,
                                                                R->StartFillingColumnAt, R->ExpandRows, R->ExpandColumns,
                                                                R->TableFormats, noData, R->ScrollStep);
          st.EndOfData = noData;
          if (st.AllDataExhausted && !st.EndOfData) st.AllDataExhausted = false;
        } else {
          const auto row = static_cast<std::int32_t>(std::nearbyint(R->ScrollRow));
          st.TableChanged = modGlobalFunctions::FillLinkedTable(shape, *C, row, R->CopyColumnNames, R->StartFillingRowAt,
                                                                R->StartFillingColumnAt, false, R->ExpandColumns,
                                                                R->TableFormats, noData, R->ScrollStep);
          st.EndOfData = noData;
          // A page past the last row says nothing about whether the source is empty, so a
          // scrolling table goes by the record count instead.
          if (C->LogicalRecordCount() != 0) st.AllDataExhausted = false;
        }
        bookkeeping();
        if (isCurrent && onMaster && st.TableChanged) st.MasterValueChanged = true;
        // A table on its first page withdraws the change mark, even one set by an earlier shape.
        // Unless a later shape sets it again, showing the first page does not restart the slide.
        if (R->ScrollRow == R->Row) st.MasterValueChanged = false;
      }
    }
    Log(2, QStringLiteral("RefreshSlide A2"));
  }

  Log(2, QStringLiteral("RefreshSlide A3"));
  // Visibility is settled once all objects are written. It covers the linked objects in the
  // records, not just those written now, and goes by their last fill result; an invalid browser is
  // left as it is.
  if (st.LinkedObjectWritten) {
    for (const auto& R : records) {
      if (R->SourceType != 3) continue;
      IgnoringErrors([&] {
        const auto shape = shapes->Item(static_cast<std::int32_t>(R->ShapeNumber));
        if (R->ValidLinkedObject)
          shape->SetVisible(office::msoTrue);
        else if (!modGlobalFunctions::IsWebBrowserShape(shape))
          shape->SetVisible(office::msoFalse);
      });
    }
  }
}

// SlideLayouts is indexed by slide number and holds positions in Layouts, negative for none: with
// {-1, 0, 0, 1}, slides 1 and 2 share entry 0. New lists clear the graph marks, because old ones
// would belong to other entries.
void FrmRuntimeTimer::LayoutInfo(const std::vector<std::shared_ptr<clsRTLayoutInfo>>& Layouts,
                                 const std::vector<std::int32_t>& SlideLayouts) {
  LayoutInfo_ = Layouts;
  SlideLayouts_ = SlideLayouts;
  LayoutGraphsFilled_.assign(Layouts.size(), false);
}

// A layout's shapes show on its slides; they take the data the slide's refresh reads.
void FrmRuntimeTimer::RefreshLayoutOf(std::int16_t SlideNumber, bool SlideWithSubQuery) {
  // Slides without an entry, or with one out of range, are passed over, so the lists may be
  // shorter than the presentation.
  if (SlideNumber < 0 || SlideNumber >= static_cast<std::int32_t>(SlideLayouts_.size())) return;
  const std::int32_t entry = SlideLayouts_[static_cast<std::size_t>(SlideNumber)];
  if (entry < 0 || entry >= static_cast<std::int32_t>(LayoutInfo_.size())) return;
  const auto& layout = LayoutInfo_[static_cast<std::size_t>(entry)];
  if (!layout || !layout->Layout || layout->Shapes.empty()) return;
  ShapeTarget target;
  target.shapes = layout->Layout->Shapes();
  target.records = layout->Shapes;
  target.isCurrent = SlideNumber == CurrentSlide_;
  target.graphsFilled = LayoutGraphsFilled_[static_cast<std::size_t>(entry)];
  target.blobContainer = layout->BlobContainer;
  // The layout gets a state of its own, so its end-of-data results never decide when the slide
  // advances.
  RefreshState st;
  FillShapes(target, SlideWithSubQuery, st);
  // Set after the fill, so a failure leaves the graphs due. Slides sharing the layout then find
  // its fixed graphs already drawn.
  LayoutGraphsFilled_[static_cast<std::size_t>(entry)] = true;
}

// Does the work of one refresh in a fixed order: scroll positions, layout, the slide's own shapes,
// advance, hiding rules. The show can end along the way, hence the repeated Alive() checks.
void FrmRuntimeTimer::RefreshSlideShapes(std::int16_t SlideNumber, bool SlideWithSubQuery) {
  Log(2, QStringLiteral("RefreshSlide:") + QString::number(SlideNumber));
  if (!Alive() || !ShowWindow_) return;
  const SlideRecord slideRecord =
      SlideNumber >= 0 && SlideNumber < static_cast<std::int32_t>(SlideInfo_.size()) ? SlideInfo_[SlideNumber] : nullptr;
  // A slide hidden from the start is left alone entirely: no reads, no fills and no advance.
  if (slideRecord && slideRecord->IsHiddenAtStartUp) return;

  RefreshState st;
  const auto presentation = ShowWindow_->Presentation();
  const QString fullName = presentation->FullName();
  // Number 0 selects the master's shapes; slides count from 1.
  const std::shared_ptr<office::Shapes> shapes =
      SlideNumber == 0 ? presentation->SlideMaster()->Shapes() : presentation->Slides()->Item(SlideNumber)->Shapes();

  // Positions are worked out before the shapes are filled, because FillShapes reads ScrollRow.
  // While the show is ending they must stay on the first page set by EndWithLastReadData.
  if (!showEnding_) {
    if (SlideNumber == 0) CalculateMasterIndexes();
    if (SlideNumber == CurrentSlide_ && Ready) CalculateIndexes();
  }
  st.NextVisible = SlideNumber > 0 ? modGlobalFunctions::GetNextVisibleSlide(presentation, SlideNumber) : 0;
  Log(2, QStringLiteral("RefreshSlide A1"));

  if (SlideNumber > 0) RefreshLayoutOf(SlideNumber, SlideWithSubQuery);
  if (!Alive()) return;
  ShapeTarget target;
  target.shapes = shapes;
  target.master = slideRecord ? slideRecord->MasterScrollingConnection : QString();
  target.records = ShapesOf(SlideNumber);
  target.isCurrent = SlideNumber == CurrentSlide_;
  target.graphsFilled = SlideGraphsFilled(SlideNumber);
  target.blobContainer = BlobPlace::Slide(SlideNumber);
  FillShapes(target, SlideWithSubQuery, st);
  if (SlideNumber >= 0 && SlideNumber < static_cast<std::int32_t>(SlideGraphsFilled_.size()))
    SlideGraphsFilled_[SlideNumber] = true;
  Log(2, QStringLiteral("RefreshSlide A4"));

  // The show is over: its slides only take the data it read last, on their first page.
  if (showEnding_) return;
  // False means the show has ended or a nested refresh has taken over; the state gathered here is
  // then out of date and must not reach the slide record.
  if (SlideNumber > 0 && !AdvanceAfterRefresh(SlideNumber, SlideWithSubQuery, st)) return;
  if (!Alive()) return;

  Log(2, QStringLiteral("RefreshSlide A9"));
  // FillShapes only ever clears AllDataExhausted, so one shape with data at its first row is
  // enough to mark the slide as having data.
  if (slideRecord && slideRecord->HasDataDefinitions && slideRecord->AllDataEOF != st.AllDataExhausted)
    slideRecord->AllDataEOF = st.AllDataExhausted;
  if (SlideNumber > 0) HideUnhideSlides(SlideNumber);
  Log(2, QStringLiteral("RefreshSlide A10"));
}

// Decides what follows once the shapes are filled: restart the slide for a new page, start over or
// exit at the end of a lone slide, or go on to the next visible one. False tells
// RefreshSlideShapes to stop there.
bool FrmRuntimeTimer::AdvanceAfterRefresh(std::int16_t SlideNumber, bool SlideWithSubQuery, const RefreshState& st) {
  const auto presentation = ShowWindow_->Presentation();
  const SlideRecord slideRecord = SlideNumber < static_cast<std::int32_t>(SlideInfo_.size()) ? SlideInfo_[SlideNumber] : nullptr;
  const bool hasPlayer = slideRecord && slideRecord->HasMediaPlayer;
  const ShapeRecords records = ShapesOf(SlideNumber);
  bool ShowJumped = false;

  // A1: a new page on the slide on screen restarts the slide, so its animations run again.
  if (st.MasterValueChanged && !st.MasterDataExhausted && st.SlideScrolls && SlideNumber == ViewSlideIndex() &&
      !st.BrowserScrolls) {
    // The flag covers the jump and the events handled in the yield after it, and is cleared on the
    // error path too.
    gSlideJumpInProgress = true;
    try {
      // With a media player, or video and scrolling on one slide, the restart is left out because
      // it would interrupt playback. ShowJumped is set all the same, so the slide is not left in
      // this same refresh.
      if (!hasPlayer && !VideoAndScrollingOnOneSlide_) {
        Log(1, QStringLiteral("Calculate indexes: Gotoslide 1 ") + Num(CurrentSlide_));
        Log(1, QStringLiteral("gotoslide refreshslide 36"));
        ShowWindow_->View()->GotoSlide(static_cast<std::int32_t>(CurrentSlide_), office::msoTrue);
      }
      ShowJumped = true;
      yieldChecked();
    } catch (...) {
      gSlideJumpInProgress = false;
      throw;
    }
    gSlideJumpInProgress = false;
    if (!Alive()) return false;
  }
  Log(2, QStringLiteral("RefreshSlide A6"));

  // A3: the only visible slide at the end of its data.
  if (modGlobalFunctions::GetNextVisibleSlide(presentation, SlideNumber) == SlideNumber && st.MasterValueChanged &&
      st.MasterDataExhausted) {
    if (LoopsUntilStopped(presentation)) {
      for (const auto& R : records) {
        if (!R->IsScrolling) continue;
        Log(2, QStringLiteral("Scrollrow 2 "));
        // -1 makes the next fill start at Row again. This happens even when the nesting limit
        // forbids the refresh below, so the next ordinary refresh starts over.
        R->ScrollRow = -1;
        R->ScrollTotalWaited = 0;
      }
      // The outer refresh has depth 1, and depths 1 to 3 may start another, so the chain ends at
      // depth 4.
      if (refreshDepth_ <= kMaxNestedRefresh) RefreshSlide(SlideNumber, SlideWithSubQuery);
      yieldChecked();
    } else {
      Log(0, QStringLiteral("lActivePresentation.View.Exit 3"));
      ShowWindow_->View()->Exit();
    }
    return false;
  }
  Log(2, QStringLiteral("RefreshSlide A7"));

  // A5: the slide's scrolled data has ended; the show moves on.
  if (!ShowJumped && SlideNumber == ViewSlideIndex() && st.SlideScrolls && st.MasterDataExhausted) {
    bool AdvanceDue = false;
    double MasterScrollTime = 0;
    // While other shapes still have data, the master's end alone is not enough. If its first
    // record has moved, say Row 1 and ScrollRow 4, the advance is due at once. If it still stands
    // on Row with ScrollTime 10, a scrolling shape must have waited at least 10; with time 0 the
    // slide stays.
    if (st.OtherDataLeft) {
      const QString master = MasterConnectionOf(static_cast<std::int32_t>(CurrentSlide_));
      for (const auto& R : records) {
        if (R->ConnectionTagNumber != master) continue;
        if (R->Row != R->ScrollRow)
          AdvanceDue = true;
        else
          MasterScrollTime = R->ScrollTime;
        break;
      }
      if (MasterScrollTime > 0)
        for (const auto& R : records)
          if (R->IsScrolling && R->ScrollTotalWaited >= MasterScrollTime) AdvanceDue = true;
    } else {
      AdvanceDue = true;
    }
    if (AdvanceDue) {
      // Positions are reset before the move, so the slide opens on its first page at its next
      // visit.
      for (const auto& R : records) {
        if (!R->IsScrolling) continue;
        R->ScrollTotalWaited = 0;
        R->ScrollRow = -1;
      }
      const auto view = ShowWindow_->View();
      // Starts from the position on screen at the moment of the call, not from SlideNumber,
      // because events in a yield may have moved the show.
      auto goNext = [&] {
        const auto position = static_cast<std::int16_t>(view->CurrentShowPosition());
        view->GotoSlide(modGlobalFunctions::GetNextVisibleSlide(presentation, position), office::msoTrue);
      };
      auto resetWaits = [&] {
        Log(2, QStringLiteral("ScrollTotalWaited reset 2 @ slide ") + Num(CurrentSlide_));
        for (const auto& R : records) R->ScrollTotalWaited = 0;
      };
      // A slide with a player is not left; its shapes return to their first page in place.
      if (hasPlayer) {
        if (refreshDepth_ <= kMaxNestedRefresh) RefreshSlide(SlideNumber, SlideWithSubQuery);
      } else {
        const std::int16_t nextVisible = modGlobalFunctions::GetNextVisibleSlide(presentation, SlideNumber);
        if (!VideoAndScrollingOnOneSlide_) {
          Log(1, QStringLiteral("Calculate indexes: Gotoslide 2"));
          yieldChecked();
          if (!Alive()) return false;
          // Any setting other than empty or "0" leaves the move to the presenter; the data is
          // still refreshed below.
          if (ManualAdvanceOnly_.isEmpty() || ManualAdvanceOnly_ == QLatin1String("0")) {
            Log(1, QStringLiteral("Calculate indexes: Gotoslide 3"));
            goNext();
          }
          yieldChecked();
          if (!Alive()) return false;
          // Refills the slide after the move, with its rows already set back, so the first page is
          // ready when it comes up again.
          if (refreshDepth_ <= kMaxNestedRefresh) RefreshSlide(SlideNumber, SlideWithSubQuery);
        } else if (!LoopsUntilStopped(presentation)) {
          // A next visible slide that is not further on means the show would wrap around. From
          // slide 3 to 4 it moves on; from the last slide back to 1 it exits, as looping is off.
          if (nextVisible > SlideNumber) {
            Log(1, QStringLiteral("gotoslide refreshslide 37"));
            goNext();
            resetWaits();
          } else {
            Log(0, QStringLiteral("lActivePresentation.View.Exit 5"));
            view->Exit();
          }
        } else {
          Log(2, QStringLiteral("gotoslide refresh slide 34"));
          goNext();
          resetWaits();
        }
      }
    }
  }
  // The moves and yields above may have ended the show, so the caller gets its state as of now.
  return Alive();
}

}  // namespace korrin
