// The design-time refresh: re-querying the connections, walking every container of the
// presentation and filling its data shapes with current values.
#include "model/PresentationFilling_p.h"

#include "common/AppErrors.h"
#include "common/DebugLog.h"
#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/InterfaceTexts.h"
#include "common/Placeholders.h"
#include "common/PowerPointVersion.h"
#include "common/SplashSink.h"
#include "common/SystemUtilities.h"
#include "common/TagSeparator.h"
#include "connections/ConnectionCollection.h"
#include "connections/clsConnection.h"
#include "filling/ClockText.h"
#include "filling/ControlShapes.h"
#include "filling/GraphFill.h"
#include "filling/HyperlinkValue.h"
#include "filling/LinkedObject.h"
#include "filling/TableFill.h"
#include "filling/ValueFormat.h"
#include "model/SlideScrollSettings.h"
#include "model/clsPresentation.h"
#include "model/clsshape.h"
#include "platform/AppError.h"
#include "platform/office/Chart.h"
#include "platform/office/ActionSetting.h"
#include "platform/office/ActionSettings.h"
#include "platform/office/BulletFormat.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/CustomLayout.h"
#include "platform/office/CustomLayouts.h"
#include "platform/office/Design.h"
#include "platform/office/Designs.h"
#include "platform/office/GroupItems.h"
#include "platform/office/Hyperlink.h"
#include "platform/office/LinkFormat.h"
#include "platform/office/Master.h"
#include "platform/office/OLEFormat.h"
#include "platform/office/OLEObject.h"
#include "platform/office/ParagraphFormat.h"
#include "platform/office/Presentation.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "platform/ui/Hourglass.h"


#include <functional>
#include <vector>

namespace korrin {
namespace {

// Refreshes a presentation by requerying its connections when asked and then sending the slide
// master, the design masters, the custom layouts and the slides through PresentationFilling. Each
// container is walked shape by shape; FillShape reads a shape's settings and picks the filler for
// its source type. A Site travels with the shape to say where it sits, because scrolling, blob
// places and relinking depend on that. Errors are caught at two levels, ShapeStep inside a shape
// and Attempt around it, and gSplash decides which one handles a failing step. Requerying comes
// first because the fillers read what the connections hold.
const QString kSource = QStringLiteral("clsPresentation");

// The error routine of FillValues and the walkers: report, then go on with what follows.
template <class Statement>
bool Attempt(ReportMemory& memory, Statement&& statement) {
  // Callers use the result to skip work that depends on the failed step, such as the shapes of a
  // container that could not be reached. Variables the statement was to set keep their initial
  // values, which is why counts start at 0: a loop over an unread count does not run.
  return ReportingErrors(reporter::FillRoad, &memory, std::forward<Statement>(statement), [] { SetMousePointer(0); });
}

// The error routine of the fillers. With a progress window open the error joins its list
// and the fill of the shape goes on with old and value emptied; otherwise it goes up to the
// walker unchanged.
template <class Statement>
void ShapeStep(QString& old, QString& value, Statement&& statement) {
  try {
    statement();
  } catch (...) {
    const std::shared_ptr<SplashSink> splash = gSplash;
    // Without a progress window the rethrow ends the fill of this shape, and the Attempt in
    // WalkShapes takes the error and moves on to the next shape. With one, the later steps of the
    // same shape still run, so they must cope with both strings being empty.
    if (!splash) throw;
    splash->AddError(CaughtDescription());
    // Two empty strings compare equal, so a closing "value != old" test skips the write unless a
    // step in between sets one of them again.
    old.clear();
    value.clear();
  }
}

// Turns a null link in an object chain into an AppError at that link, so a long chain can be
// written in one expression without dereferencing null. It must run inside a step that catches,
// such as Attempt or IgnoringErrors, or the error leaves the caller.
template <class T>
std::shared_ptr<T> Required(std::shared_ptr<T> object) {
  if (!object)
    throw AppError(kErrObjectRequired, AddInErrorSource(kSource), QStringLiteral("Object required"));
  return object;
}

std::int16_t MajorVersion() { return modGlobalFunctions::GetPowerPointMajorVersion(gPowerPoint); }

}  // namespace

// Only 11 (busy on) and 0 (busy off) have an effect; other codes change nothing.
void SetMousePointer(std::int32_t code) {
  if (code == 11) ui::SetBusyPointer(true);
  if (code == 0) ui::SetBusyPointer(false);
}

void clsPresentation::FillValues(bool Requery) {
  ReportMemory memory;
  // Starts as true, so a question that fails with an error lets the refresh go on; only an answer
  // of false stops it.
  bool refresh = true;
  // Within the open road the answer it was given stands; elsewhere the question is asked.
  Attempt(memory, [&] { refresh = RefreshConfirmed(); });
  if (!refresh) return;

  Attempt(memory, [] { SetMousePointer(11); });

  // With Requery false the shapes are filled from what the connections already hold.
  if (Requery)
    RequeryConnections([&](const std::function<void()>& step) { Attempt(memory, step); }, true);

  PresentationFilling filling(*this);
  // Index 0 stands for the presentation's slide master; real slides count from 1.
  filling.FillSlide(0);

  if (MajorVersion() >= 12) {
    // Designs and layouts are filled best-effort: what cannot be reached is passed over quietly.
    std::int32_t designCount = 0;
    // Only the reading of the counts is silent: a count that cannot be read stays 0 and its loop
    // is skipped. The fill calls below keep their own ReportMemory and report through Attempt.
    IgnoringErrors([&] {
      designCount = Required(Required(myActivePresentation)->Designs())->Count();
    });
    for (std::int32_t d = 1; d <= designCount; ++d) {
      filling.FillDesignMaster(d);
      std::int32_t layoutCount = 0;
      IgnoringErrors([&] {
        layoutCount = Required(Required(Required(Required(myActivePresentation->Designs())->Item(d))
                                            ->SlideMaster())
                                   ->CustomLayouts())
                          ->Count();
      });
      for (std::int32_t l = 1; l <= layoutCount; ++l) filling.FillCustomLayout(d, l);
    }
  }

  std::shared_ptr<office::Slides> slides;
  std::int32_t slideCount = 0;
  Attempt(memory, [&] {
    slides = Required(Required(myActivePresentation)->Slides());
    slideCount = slides->Count();
  });
  for (std::int32_t i = 1; i <= slideCount; ++i) {
    std::int32_t slideIndex = 0;
    // A slide whose index cannot be read is skipped without moving the progress bar; the jump to
    // the maximum after the loop makes up for that.
    if (!Attempt(memory, [&] { slideIndex = Required(slides->Item(i))->SlideIndex(); })) continue;
    // Read afresh for each slide, and held as an owning copy so that the window object stays alive
    // through this pass even if gSplash is reset meanwhile.
    const std::shared_ptr<SplashSink> splash = gSplash;
    if (!splash) {
      filling.FillSlide(slideIndex);
      continue;
    }
    // Cancelling is looked at before a slide is started, so a slide already begun is filled to its
    // end. The remaining passes then do nothing but reach this test.
    if (splash->IsCancelled()) continue;
    Attempt(memory, [&] {
      splash->Message(FillPlaceholder(txtPopulatingSlide, u"%i", QString::number(slideIndex)));
    });
    filling.FillSlide(slideIndex);
    Attempt(memory, [] { modGlobalFunctions::YieldForWindow(); });
    Attempt(memory, [&] { splash->ProgressValue(splash->ProgressValue() + 1); });
  }

  // A cancelled run leaves the bar where it stopped; otherwise it ends at the maximum whatever the
  // slides added up to.
  if (const std::shared_ptr<SplashSink> splash = gSplash) {
    Attempt(memory, [&] {
      if (!splash->IsCancelled()) splash->ProgressValue(splash->ProgressMaxValue());
    });
  }
  SetMousePointer(0);
}

// Goes through the connections twice, plain ones first and sub-queries second. The caller supplies
// the error policy through attempt, which must swallow a step's error if the remaining connections
// are still to be requeried. With yieldBetween the window gets a turn after each one.
void clsPresentation::RequeryConnections(const std::function<void(const std::function<void()>&)>& attempt,
                                         bool yieldBetween) {
  std::int32_t count = 0;
  attempt([&] { count = Required(Connections())->Count(); });
  // As on opening, a connection whose query reads other connections' values ("##FILTER=")
  // is reloaded after them, so that it filters by what they hold now.
  for (const bool filtered : {false, true}) {
    for (std::int32_t i = 1; i <= count; ++i) {
      // This default holds when IsSubQuery cannot be read: true in the first pass and false in the
      // second. Such a connection is therefore treated as a plain one and tried exactly once, not
      // twice or never.
      bool due = !filtered;
      IgnoringErrors([&] { due = Required(Required(Connections())->Item(i))->IsSubQuery() == filtered; });
      if (!due) continue;
      attempt([&] { Required(Required(Connections())->Item(i))->Requery(true); });
      if (yieldBetween) attempt([] { modGlobalFunctions::YieldForWindow(); });
    }
  }
}

// Requeries without filling any shape and without yielding between connections. Errors go to the
// log instead of the reporting that FillValues uses.
void clsPresentation::ReadConnectionsAgain() {
  RequeryConnections(
      [](const std::function<void()>& step) {
        try {
          step();
        } catch (...) {
          CatchError();
          // Guarded because an error thrown while logging would leave the handler and end the loop
          // before the remaining connections were requeried.
          IgnoringErrors([] {
            modDebug::WriteLog(1, kSource, QStringLiteral("ReadConnectionsAgain: ") + gErrDescription);
          });
        }
      },
      false);
}

PresentationFilling::PresentationFilling(clsPresentation& owner) : owner_(owner) {}

// Throws when the owner has no active presentation, so the walkers call it inside Attempt and the
// fillers inside ShapeStep.
std::shared_ptr<office::Presentation> PresentationFilling::presentation() const {
  return Required(owner_.ActivePresentation());
}

QString PresentationFilling::presentationFullName() const { return presentation()->FullName(); }

template <class Fill>
void PresentationFilling::WalkShapes(const std::shared_ptr<office::Shapes>& shapes,
                                     ReportMemory& memory, Fill fill) {
  // Calls fill once for each plain shape and once for each member of a group, but not for the
  // group itself. A plain shape gets item 0; a member gets its group's number and its own position
  // from 1. If the second shape is a group of three, fill receives (2, 1), (2, 2) and (2, 3).
  std::int32_t count = 0;
  if (!Attempt(memory, [&] { count = Required(shapes)->Count(); })) return;
  std::int32_t shapeNumber = 0;
  for (std::int32_t i = 1; i <= count; ++i) {
    // Counted before anything can fail, so an unreadable shape still uses up its number and the
    // numbers stay equal to the positions in the collection.
    ++shapeNumber;
    std::shared_ptr<office::Shape> shape;
    bool isGroup = false;
    if (!Attempt(memory, [&] {
          shape = Required(shapes->Item(i));
          isGroup = shape->Type() == office::msoGroup;
        }))
      continue;
    if (!isGroup) {
      Attempt(memory, [&] { fill(shape, shapeNumber, 0); });
      continue;
    }
    std::shared_ptr<office::GroupItems> items;
    std::int32_t itemCount = 0;
    if (!Attempt(memory, [&] {
          items = Required(shape->GroupItems());
          itemCount = items->Count();
        }))
      continue;
    for (std::int32_t j = 1; j <= itemCount; ++j) {
      // Each member has its own Attempt, so one that fails does not keep the rest of the group
      // from being filled.
      Attempt(memory, [&] { fill(Required(items->Item(j)), shapeNumber, j); });
    }
  }
}

// Fills one slide, or the slide master for index 0. In the master case slide stays null and is
// passed on that way, so code using site.slide has to consider the index as well as the container
// kind.
void PresentationFilling::FillSlide(double SlideIndex) {
  ReportMemory memory;
  std::shared_ptr<office::Slide> slide;
  std::shared_ptr<office::Shapes> shapes;
  const bool reached = Attempt(memory, [&] {
    if (SlideIndex == 0) {
      shapes = Required(presentation()->SlideMaster())->Shapes();
    } else {
      slide = Required(Required(presentation()->Slides())->Item(static_cast<std::int32_t>(SlideIndex)));
      shapes = slide->Shapes();
    }
  });
  if (!reached) return;
  WalkShapes(shapes, memory,
             [&](const std::shared_ptr<office::Shape>& shape, std::int32_t number, std::int32_t item) {
               FillSlideShape(SlideIndex, shape, number, slide, item);
             });
}

// Walks the master of one design, counted from 1. No slide belongs to it, so the shapes are filled
// with a null slide.
void PresentationFilling::FillDesignMaster(double DesignIndex) {
  ReportMemory memory;
  std::shared_ptr<office::Shapes> shapes;
  const bool reached = Attempt(memory, [&] {
    shapes = Required(Required(Required(presentation()->Designs())
                                   ->Item(static_cast<std::int32_t>(DesignIndex)))
                          ->SlideMaster())
                 ->Shapes();
  });
  if (!reached) return;
  WalkShapes(shapes, memory,
             [&](const std::shared_ptr<office::Shape>& shape, std::int32_t number, std::int32_t item) {
               FillMasterShape(DesignIndex, shape, number, nullptr, item);
             });
}

// Walks one custom layout, addressed by its design and its position within that design's master,
// both counted from 1.
void PresentationFilling::FillCustomLayout(double DesignIndex, double LayoutIndex) {
  ReportMemory memory;
  std::shared_ptr<office::Shapes> shapes;
  const bool reached = Attempt(memory, [&] {
    const auto master = Required(Required(Required(presentation()->Designs())
                                              ->Item(static_cast<std::int32_t>(DesignIndex)))
                                     ->SlideMaster());
    shapes = Required(Required(master->CustomLayouts())->Item(static_cast<std::int32_t>(LayoutIndex)))
                 ->Shapes();
  });
  if (!reached) return;
  WalkShapes(shapes, memory,
             [&](const std::shared_ptr<office::Shape>& shape, std::int32_t number, std::int32_t item) {
               FillLayoutShape(DesignIndex, LayoutIndex, shape, number, nullptr, item);
             });
}

// This and the two functions below pack their arguments into a Site and hand it to FillShape. The
// kind decides which indexes count: slideIndex for a slide, designIndex for a master, designIndex
// and layoutIndex for a layout.
void PresentationFilling::FillSlideShape(double SlideIndex, const std::shared_ptr<office::Shape>& shape,
                                         std::int32_t ShapeNumber,
                                         const std::shared_ptr<office::Slide>& slide,
                                         std::int32_t GroupItem) {
  Site site;
  site.kind = Container::Slide;
  site.slideIndex = SlideIndex;
  site.shapeNumber = ShapeNumber;
  site.groupItem = GroupItem;
  site.slide = slide;
  FillShape(site, shape);
}

void PresentationFilling::FillLayoutShape(double DesignIndex, double LayoutIndex,
                                          const std::shared_ptr<office::Shape>& shape,
                                          std::int32_t ShapeNumber,
                                          const std::shared_ptr<office::Slide>& slide,
                                          std::int32_t GroupItem) {
  Site site;
  site.kind = Container::Layout;
  site.designIndex = DesignIndex;
  site.layoutIndex = LayoutIndex;
  site.shapeNumber = ShapeNumber;
  site.groupItem = GroupItem;
  site.slide = slide;
  FillShape(site, shape);
}

void PresentationFilling::FillMasterShape(double DesignIndex, const std::shared_ptr<office::Shape>& shape,
                                          std::int32_t ShapeNumber,
                                          const std::shared_ptr<office::Slide>& slide,
                                          std::int32_t GroupItem) {
  Site site;
  site.kind = Container::Master;
  site.designIndex = DesignIndex;
  site.shapeNumber = ShapeNumber;
  site.groupItem = GroupItem;
  site.slide = slide;
  FillShape(site, shape);
}

// Decides by the shape's own settings what happens to it. Shapes that are not enabled get at most
// their visibility changed, clocks are filled without a connection, and the remaining source types
// need one that exists and is ready. old and value live here so that every step of the shape
// shares them.
void PresentationFilling::FillShape(const Site& site, const std::shared_ptr<office::Shape>& shape) {
  QString old;
  QString value;
  clsshape settings;
  ShapeStep(old, value, [&] { settings.ShapeItem(shape); });
  if (!settings.KorrinEnabled()) {
    ShapeStep(old, value, [&] { ShowHiddenGraphObject(shape); });
    return;
  }
  const std::int32_t sourceType = settings.SourceType();
  // Must come before the connection lookup, which would otherwise leave a clock without a
  // connection unfilled.
  if (sourceType == clsshape::kClock) {
    FillClock(settings, shape, old, value);
    return;
  }
  if (sourceType < clsshape::kTextField || sourceType > clsshape::kTable) return;

  // A shape whose connection has gone or is not loaded keeps what it shows. One whose
  // connection has gone is a failure of the fill (its connection's own failure reported it
  // when it did not load).
  std::shared_ptr<clsConnection> connection;
  // A missing connection is added to the progress window's list when one is open; without a window
  // the shape is just left as it is. One that exists but is not ready leaves the pointer null,
  // which also ends the fill.
  ShapeStep(old, value, [&] {
    const QString key = settings.ConnectionTagNumber();
    if (!owner_.ConnectionExists(key)) {
      if (const std::shared_ptr<SplashSink> splash = gSplash) splash->AddError(ConnectionGone(site, *shape, key));
      return;
    }
    std::shared_ptr<clsConnection> found = owner_.Connections()->Item(key);
    if (found && found->ConnectionReady()) connection = std::move(found);
  });
  if (!connection) return;

  switch (sourceType) {
    case clsshape::kTextField:
      FillTextField(site, settings, *connection, shape, old, value);
      break;
    case clsshape::kLinkedObject:
      FillObject(site, settings, *connection, shape, old, value);
      break;
    case clsshape::kGraph:
      ShapeStep(old, value, [&] { FillGraph(site, settings, *connection, shape); });
      // A step of its own, so that with a progress window open the graph is made visible even
      // after its fill failed. Without a window the error of the step above skips it.
      ShapeStep(old, value, [&] { shape->SetVisible(office::msoTrue); });
      break;
    case clsshape::kTable:
      ShapeStep(old, value, [&] { FillTable(site, settings, *connection, shape); });
      break;
    default:
      break;
  }
}

QString PresentationFilling::ConnectionGone(const Site& site, office::Shape& shape, const QString& key) {
  QString name;
  // An unreadable name must not cost the message, so it then appears with empty quotes.
  IgnoringErrors([&] { name = shape.Name(); });
  QString place;
  switch (site.kind) {
    case Container::Slide:
      place = site.slideIndex == 0 ? QStringLiteral("the slide master") : QStringLiteral("slide %1").arg(site.slideIndex);
      break;
    case Container::Master:
      place = QStringLiteral("the master of design %1").arg(site.designIndex);
      break;
    case Container::Layout:
      place = QStringLiteral("layout %1 of design %2").arg(site.layoutIndex).arg(site.designIndex);
      break;
  }
  // The three-argument arg replaces all markers in one pass, so a shape name that itself contains
  // "%2" is kept as text and not filled with the place.
  return QStringLiteral("Shape \"%1\" on %2 reads connection %3, which the presentation no longer has.")
      .arg(name, place, key);
}

// Writes only when the clock text differs from what the shape shows. If GetClockText fails under a
// progress window, both strings are empty, the comparison finds them equal and the old text stays.
void PresentationFilling::FillClock(const clsshape& settings, const std::shared_ptr<office::Shape>& shape,
                                    QString& old, QString& value) {
  bool hasText = false;
  // A failed check leaves hasText false, so the shape counts as one without text.
  ShapeStep(old, value, [&] { hasText = shape->HasTextFrame() != 0; });
  if (!hasText) return;
  ShapeStep(old, value, [&] { old = shape->TextFrame()->TextRange()->Text(); });
  ShapeStep(old, value,
            [&] { value = modGlobalFunctions::GetClockText(settings.DateFormat(), gDisplayType); });
  ShapeStep(old, value, [&] {
    if (value != old) shape->TextFrame()->TextRange()->SetText(value);
  });
}

void PresentationFilling::FillTextField(const Site& site, const clsshape& settings,
                                        clsConnection& connection,
                                        const std::shared_ptr<office::Shape>& shape, QString& old,
                                        QString& value) {
  // Reads the shown text first, as the comparison at the end needs it from before any change.
  ShapeStep(old, value, [&] { old = shape->TextFrame()->TextRange()->Text(); });
  ShapeStep(old, value, [&] {
    bool eof = false;
    value = connection.GetValueDatabase(settings.Row(), settings.columnname(), gDisplayType, false, &eof);
  });
  // Formats apply only to display type 1, in which the shapes show values; in other display types
  // the text is passed on unformatted.
  if (gDisplayType == 1 && !settings.Format().isEmpty())
    value = modGlobalFunctions::FormatValue(value, settings.Format());
  if (site.kind == Container::Slide && MajorVersion() >= 14) {
    // Character 11 is a line break inside one paragraph, where a bullet appears only once. "a",
    // character 11, "b" thus becomes "a\r\nb" and gets two bullets; text without visible bullets
    // keeps its soft breaks.
    ShapeStep(old, value, [&] {
      const auto range = shape->TextFrame()->TextRange();
      // Each line of the value becomes a bulleted paragraph of its own.
      if (range->ParagraphFormat()->Bullet()->Visible() == office::msoTrue)
        value.replace(QChar(11), QStringLiteral("\r\n"));
    });
  }
  // The text is never set to an empty string. A value that arrives empty, or was emptied by a
  // failed step, becomes one space, which is written unless the shape already shows exactly that.
  if (value.isEmpty()) value = QStringLiteral(" ");
  // A hyperlink value supplies both the click address and the displayed text, so it returns before
  // the code that removes links and compares plain text.
  if (gDisplayType == 1 && modGlobalFunctions::IsHyperlinkValue(value)) {
    ShapeStep(old, value, [&] {
      const QString text = modGlobalFunctions::GetHyperlinkText(value);
      const QString address = modGlobalFunctions::GetHyperlinkAddress(value);
      const auto hyperlink = shape->TextFrame()->TextRange()->ActionSettings()->Item(1)->Hyperlink();
      hyperlink->SetAddress(address);
      hyperlink->SetTextToDisplay(text);
    });
    return;
  }
  ShapeStep(old, value, [&] {
    // A link left from an earlier hyperlink value would open a stale address.
    const auto click = shape->TextFrame()->TextRange()->ActionSettings()->Item(office::ppMouseClick);
    // Only a hyperlink action is removed; any other click action on the text stays.
    if (click->Action() == office::ppActionHyperlink) click->SetAction(office::ppActionNone);
  });
  ShapeStep(old, value, [&] {
    if (value != old) shape->TextFrame()->TextRange()->SetText(value);
  });
}

// Finds out what the shape points to now, fetches the new value as a blob or an object, sets the
// visibility and relinks if needed. The steps depend on this order, since the visibility is both
// read for old and changed before relinking.
void PresentationFilling::FillObject(const Site& site, const clsshape& settings,
                                     clsConnection& connection,
                                     const std::shared_ptr<office::Shape>& shape, QString& old,
                                     QString& value) {
  ShapeStep(old, value, [&] {
    if (modGlobalFunctions::IsWebBrowserShape(shape)) {
      old = shape->OLEFormat()->Object()->Get(QStringLiteral("locationurl")).toString().toUpper();
    } else if (modGlobalFunctions::IsMediaPlayerShape(shape)) {
      old = shape->OLEFormat()->Object()->Get(QStringLiteral("url")).toString();
    } else {
      // The link is read also while the shape is hidden: a shape without one is an error.
      const QString source = shape->LinkFormat()->SourceFullName().toUpper();
      // A hidden shape counts as showing nothing: with old empty, any non-empty value differs from
      // it and the link is filled again, even if the source is the same.
      old = shape->Visible() != office::msoFalse ? source : QString();
    }
  });

  // Tells FillBlob which shape the data is for. A group member is identified by its group's number
  // together with its position in the group.
  BlobPlace place;
  switch (site.kind) {
    case Container::Slide:
      place.container = BlobPlace::Slide(static_cast<std::int32_t>(site.slideIndex));
      break;
    case Container::Layout:
      place.container = BlobPlace::Layout(static_cast<std::int32_t>(site.designIndex),
                                          static_cast<std::int32_t>(site.layoutIndex));
      break;
    case Container::Master:
      place.container = BlobPlace::DesignMaster(static_cast<std::int32_t>(site.designIndex));
      break;
  }
  place.shape = site.shapeNumber;
  place.groupItem = site.groupItem;

  bool blob = false;
  ShapeStep(old, value, [&] {
    blob = connection.IsBlob(settings.columnname());
    if (blob) {
      value = connection.FillBlob(presentationFullName(), place, settings.Row(), settings.columnname());
    } else {
      bool eof = false;
      value = connection.GetValueObject(settings.Row(), settings.columnname(), settings.ObjectFolder(),
                                        settings.ObjectExtension(), 1, false, &eof);
    }
  });

  ShapeStep(old, value, [&] {
    // An empty value hides the shape only while a slide show runs; at design time it stays
    // visible.
    if (!value.isEmpty()) shape->SetVisible(office::msoTrue);
    else shape->SetVisible(gSlideShowRunning ? office::msoFalse : office::msoTrue);
  });

  ShapeStep(old, value, [&] {
    // Objects are skipped when value and link are equal. For a blob that equality is not enough to
    // skip, so it is handed on at every fill.
    if (!blob && value == old) return;
    const QString record =
        blob ? modGlobalFunctions::BlobRecord(settings.columnname(), settings.Row(), connection.ConnectionDescription())
             : QString();
    // A group item cannot be found again by its number, which is its group's: it is handed
    // on itself.
    if (site.kind == Container::Slide && site.groupItem == 0) {
      modGlobalFunctions::FillLinkedObject(presentation(), presentationFullName(), site.slideIndex,
                                           site.shapeNumber, value, gSlideShowRunning,
                                           gSlideShowRunning, record);
    } else {
      modGlobalFunctions::FillLinkedObjectShape(presentationFullName(), shape, value,
                                                gSlideShowRunning, gSlideShowRunning, record);
    }
  });
}

// Uses the scrolling fill only on real slides where scrolling is enabled for this connection. The
// test for index 0 comes before site.slide is used, because that pointer is null for the slide
// master.
void PresentationFilling::FillGraph(const Site& site, const clsshape& settings,
                                    clsConnection& connection,
                                    const std::shared_ptr<office::Shape>& shape) {
  bool scroll = false;
  if (site.kind == Container::Slide && site.slideIndex != 0)
    scroll = modGlobalFunctions::GetSlideScrollEnabled(site.slide, connection.ConnectionTagNumber());
  bool eof = false;
  if (!scroll) {
    modGlobalFunctions::FillLinkedGraph(shape, connection, settings.CopyFieldNames(),
                                        settings.ExpandColumns(), false, gSlideShowRunning,
                                        gSlideShowRunning, eof, false);
    return;
  }
  // Each refresh starts the scrolled graph at the first row again; step is read from the slide's
  // settings for this connection.
  std::int32_t startRow = 1;
  std::int32_t step = modGlobalFunctions::GetSlideScrollStep(site.slide, settings.ConnectionTagNumber());
  modDebug::WriteLog(2, kSource, QStringLiteral("FillLinkedGraphWithScroll 6"));
  modGlobalFunctions::FillLinkedGraphWithScroll(shape, connection, startRow, step,
                                                settings.CopyFieldNames(), settings.ExpandColumns(),
                                                gSlideShowRunning, gSlideShowRunning, eof, false);
}

// Matches the shape's format entries to the connection's columns by name, then passes them on by
// column position together with the scroll settings.
void PresentationFilling::FillTable(const Site& site, const clsshape& settings,
                                    clsConnection& connection,
                                    const std::shared_ptr<office::Shape>& shape) {
  std::vector<QString> tableFormats;
  settings.GetTableformats(tableFormats);

  // Position i holds the format entry of the connection's i-th column (position 0 unused).
  const std::vector<QString> columns = connection.Columns();
  const std::int32_t columnCount = static_cast<std::int32_t>(connection.ColumnCount());
  QStringList columnFormats;
  // Runs from 0 to columnCount inclusive, giving columnCount + 1 entries, so the 1-based column
  // number can be used as the index.
  for (std::int32_t i = 0; i <= columnCount; ++i) columnFormats.append(QString());
  const QString separator = modGlobalFunctions::GetTagSeparator();
  // Bounded by the size of the name list as well, since the names and the count come from separate
  // calls.
  for (std::int32_t i = 1; i <= columnCount && i < static_cast<std::int32_t>(columns.size()); ++i) {
    const QString name = columns[static_cast<std::size_t>(i)].toUpper();
    for (std::size_t j = 1; j < tableFormats.size(); ++j) {
      // The part before the first separator is the column name, compared without regard to case.
      // With "Name" and "Price" as columns 1 and 2, an entry beginning with "PRICE" is stored
      // whole at position 2. The first match wins, and a column without one keeps an empty format.
      if (tableFormats[j].section(separator, 0, 0).toUpper() == name) {
        columnFormats[i] = tableFormats[j];
        break;
      }
    }
  }

  const bool scroll =
      site.kind == Container::Slide &&
      modGlobalFunctions::GetSlideScrollEnabled(site.slide, connection.ConnectionTagNumber());
  // Stays 0 for a table that does not scroll. When it does scroll, row expansion is switched off
  // in the call below whatever the shape's own setting says, while column expansion still follows
  // the setting.
  double step = 0;
  if (scroll) step = modGlobalFunctions::GetSlideScrollStep(site.slide, settings.ConnectionTagNumber());
  const std::int32_t firstRow = 1;
  bool noData = false;
  modGlobalFunctions::FillLinkedTable(shape, connection, firstRow, settings.CopyFieldNames(),
                                      settings.StartFillingRowAt(), settings.StartFillingColumnAt(),
                                      scroll ? false : settings.ExpandRows(), settings.ExpandColumns(),
                                      columnFormats, noData, step);
}

// Makes a hidden Microsoft Graph object visible again when its shape is not enabled for filling,
// on major version 12 and later. The shape type is tested before OLEFormat is read, because that
// object is only available on OLE shapes.
void PresentationFilling::ShowHiddenGraphObject(const std::shared_ptr<office::Shape>& shape) {
  if (MajorVersion() < 12) return;
  if (shape->Type() != office::msoEmbeddedOLEObject) return;
  if (office::chartKindOfProgId(shape->OLEFormat()->ProgID()) != office::ChartKind::MSGraph) return;
  if (shape->Visible() == office::msoFalse) shape->SetVisible(office::msoTrue);
}

}  // namespace korrin
