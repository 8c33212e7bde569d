// The runtime during a slide show: the engine started and fed, slide changes passed on, the
// engine stopped, and the presentation put back as it was before the show (at its end, and for
// the write of a save made during it).
#include "runtime/clsRuntime.h"

#include "common/AppErrors.h"
#include "common/DebugLog.h"
#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/NoticeSlide.h"
#include "connections/ConnectionCollection.h"
#include "connections/clsConnection.h"
#include "platform/AppError.h"
#include "platform/office/OfficeApplication.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/LinkFormat.h"
#include "platform/office/Presentation.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/SlideShowTransition.h"
#include "platform/office/SlideShowView.h"
#include "platform/office/SlideShowWindow.h"
#include "platform/office/Slides.h"
#include "platform/office/Tags.h"
#include "platform/system/Clock.h"
#include "platform/system/Timer.h"
#include "runtime/RuntimeSupport_p.h"
#include "runtime/ShowEngine.h"

#include <cmath>

namespace korrin {

using runtime_detail::kObjectName;

namespace {

constexpr double kAdvanceTimeCap = 86399;

void Log(std::int32_t level, const QString& line) {
  IgnoringErrors([&] { modDebug::WriteLog(level, kObjectName, line); });
}

ShowEngineFactory& Factory() {
  static ShowEngineFactory factory;
  return factory;
}

int RoundedInterval(double ms) { return static_cast<int>(std::llround(ms)); }

bool IsNoticeSlide(const std::shared_ptr<office::Slide>& slide) {
  const auto tags = slide->Tags();
  for (std::int32_t i = 1; i <= tags->Count(); ++i)
    if (tags->Name(i) == modGlobalFunctions::kViewerSlideTag) return true;
  return false;
}

// An engine whose handler is still on the stack is kept until that handler has returned.
void ReleaseWhenIdle(std::shared_ptr<ShowEngine> engine) {
  if (!engine) return;
  bool busy = false;
  IgnoringErrors([&] { busy = engine->Busy(); });
  if (!busy) return;
  sys::post([engine = std::move(engine)]() mutable { ReleaseWhenIdle(std::move(engine)); });
}

}  // namespace

void SetShowEngineFactory(ShowEngineFactory factory) { Factory() = std::move(factory); }
const ShowEngineFactory& GetShowEngineFactory() { return Factory(); }

clsRuntime::ShowTransition clsRuntime::ReadTransition(const std::shared_ptr<office::Slide>& slide) {
  const auto t = slide->SlideShowTransition();
  return {t->Hidden(), t->AdvanceOnClick(), t->AdvanceOnTime(), t->AdvanceTime()};
}

void clsRuntime::WriteTransition(const std::shared_ptr<office::Slide>& slide, const ShowTransition& v) {
  const auto t = slide->SlideShowTransition();
  IgnoringErrors([&] { t->SetAdvanceOnClick(v.advanceOnClick); });
  IgnoringErrors([&] { t->SetAdvanceOnTime(v.advanceOnTime); });
  IgnoringErrors([&] { t->SetAdvanceTime(v.advanceTime); });
  IgnoringErrors([&] { t->SetHidden(v.hidden); });
}

// The model build switches links to automatic update and may change transitions and hidden
// flags, and the show hides and shows shapes; what the author had is taken first, so the end of
// the show can give it back.
void clsRuntime::RememberShowStart() {
  showStartKnown_ = false;
  startTransitions_ = ReadTransitions();
  startShapes_ = ShapeSnapshot::Take(presentation_, ShapeSnapshot::Visibility | ShapeSnapshot::LinkUpdate);
  showStartKnown_ = true;
}

clsRuntime::SlideTransitions clsRuntime::ReadTransitions() const {
  SlideTransitions out;
  IgnoringErrors([&] {
    const auto slides = presentation_->Slides();
    const std::int32_t n = slides->Count();
    for (std::int32_t i = 1; i <= n; ++i)
      IgnoringErrors([&] {
        const auto slide = slides->Item(i);
        out.emplace_back(slide->SlideID(), ReadTransition(slide));
      });
  });
  return out;
}

void clsRuntime::WriteTransitions(const SlideTransitions& transitions) const {
  for (const auto& entry : transitions)
    IgnoringErrors([&] { WriteTransition(presentation_->Slides()->FindBySlideID(entry.first), entry.second); });
}

void clsRuntime::HandOver(ShowEngine& engine, const std::shared_ptr<office::SlideShowWindow>& window) const {
  // A show's window never waits for a database: its reloads run beside it.
  if (connections_)
    for (const auto& entry : *connections_)
      if (entry.item) entry.item->ReadInBackground(true);
  engine.SetConnections(connections_);
  engine.SetSlideInfo(slideInfo_);
  engine.SetSlideInfoConnections(slideInfoConnections_);
  engine.SetSlideInfoShapes(slideInfoShapes_);
  engine.SetSlideInfoClocks(slideInfoClocks_);
  engine.SetSlideInfoUsedConnections(slideInfoUsedConnections_);
  engine.SetHasDynamicMaster(hasDynamicMaster_);
  engine.SetLayoutInfo(layoutInfo_, slideLayouts_);
  engine.SetFilterSources(filterSources_);
  engine.SetSavedAtShowStart(SavedAtShowStart);
  engine.SetActivePresentation(window);
  if (minScrollTime_ != -1) {
    engine.SetScrolling(true);
    engine.tmrConnections().setInterval(RoundedInterval(refreshInterval_));
    engine.tmrConnections().setEnabled(true);
    engine.tmrData().setInterval(1000);
  } else {
    engine.SetScrolling(false);
    engine.tmrData().setInterval(RoundedInterval(refreshInterval_));
    engine.tmrConnections().setEnabled(false);
  }
  Log(0, QStringLiteral("StartTimers 2"));
  if (engine.tmrData().Interval() == 0) engine.tmrData().setInterval(1000);
  if (hasClockShapes_) {
    engine.tmrClock().setInterval(hasFastClock_ ? 50 : 2000);
    engine.tmrClock().setEnabled(true);
  }
  Log(0, QStringLiteral("StartTimers 2a"));
  if (hasLinkedObjectRefresh_) {
    Log(0, QStringLiteral("StartTimers 2b"));
    engine.tmrRefreshLinkedObjects().setEnabled(true);
    engine.SetLinkedOLEObjects(linkedOLEObjects_);
  }
}

void clsRuntime::StartTimers() {
  try {
    Log(0, QStringLiteral("StartTimers 1"));
    if (!Factory()) throw AppError(kErrObjectRequired, AddInErrorSource(kObjectName), QStringLiteral("Object required"));
    runtimeTimer_ = Factory()();
    if (!runtimeTimer_) throw AppError(kErrObjectRequired, AddInErrorSource(kObjectName), QStringLiteral("Object required"));
    auto& engine = *runtimeTimer_;
    HandOver(engine, presentation_->SlideShowWindow());
    engine.Load();
    Log(0, QStringLiteral("StartTimers 3"));
    engine.SetCurrentSlide(presentation_->SlideShowWindow()->View()->Slide()->SlideIndex());
    engine.RefreshClocks(presentation_->Application()->ActivePresentation()->Slides()->Item(1), 1, sys::Now());
    engine.RefreshRange(1, presentation_->Slides()->Count());
    engine.SetReady(true);
    Log(0, QStringLiteral("StartTimers 4 ") + (engine.tmrData().Enabled() ? QStringLiteral("True") : QStringLiteral("False")) +
               u' ' + QString::number(engine.tmrData().Interval()));
  } catch (...) {
    CatchError();
    Log(0, QStringLiteral("StartTimers ex ") + gErrDescription);
    RaiseOwnError(apperr::StartingTimers, QString(), {gErrDescription});
  }
}

void clsRuntime::StopTimers() {
  Log(0, QStringLiteral("StopTimers"));
  if (!runtimeTimer_) return;
  auto& engine = *runtimeTimer_;
  IgnoringErrors([&] { engine.tmrClock().setEnabled(false); });
  IgnoringErrors([&] { engine.tmrConnections().setEnabled(false); });
  IgnoringErrors([&] { engine.tmrData().setEnabled(false); });
  IgnoringErrors([&] { engine.tmrRefreshLinkedObjects().setEnabled(false); });
}

void clsRuntime::SetSlideShowNextSlide(double Index) {
  IgnoringErrors([&] {
    if (!runtimeTimer_) return;
    const auto index = static_cast<std::int32_t>(std::llround(Index));
    if (runtimeTimer_->CurrentSlide() != index && modelReady_ && !gSlideJumpInProgress)
      runtimeTimer_->SetCurrentSlide(index);
  });
}

void clsRuntime::ResetSlideInfo() {
  for (const auto& record : slideInfo_) {
    IgnoringErrors([&] {
      if (!record || record->SlideNumber <= 0) return;
      const auto number = static_cast<std::int32_t>(std::llround(record->SlideNumber));
      const auto t = presentation_->Slides()->Item(number)->SlideShowTransition();
      Log(0, QStringLiteral("Advance on time 4"));
      IgnoringErrors([&] { t->SetAdvanceOnClick(record->AdvanceOnClick); });
      IgnoringErrors([&] { t->SetAdvanceOnTime(record->AdvanceOnTime); });
      IgnoringErrors([&] {
        t->SetAdvanceTime(record->AdvanceTime > kAdvanceTimeCap ? kAdvanceTimeCap : double(record->AdvanceTime));
      });
      // The record loses the author's flag of a slide that hides when it has no data; the
      // flag taken before the build is the author's.
      IgnoringErrors([&] {
        std::int32_t hidden = record->IsHiddenAtStartUp ? office::msoTrue : office::msoFalse;
        if (showStartKnown_ && number <= static_cast<std::int32_t>(startTransitions_.size()))
          hidden = startTransitions_[static_cast<std::size_t>(number - 1)].second.hidden;
        t->SetHidden(hidden);
      });
    });
  }
  // Every slide shows what the show read last, one the show did not come near too; a scrolled
  // slide its first page again, as before the show.
  if (runtimeTimer_) IgnoringErrors([&] { runtimeTimer_->EndWithLastReadData(); });
}

void clsRuntime::UnSetLinkedObjects() {
  if (showStartKnown_) {
    startShapes_.Restore(presentation_, ShapeSnapshot::LinkUpdate);
    return;
  }
  IgnoringErrors([&] {
    const auto slides = presentation_->Slides();
    for (std::int32_t i = 1; i <= slides->Count(); ++i) {
      IgnoringErrors([&] {
        const auto shapes = slides->Item(i)->Shapes();
        for (std::int32_t k = 1; k <= shapes->Count(); ++k) {
          IgnoringErrors([&] {
            const auto shape = shapes->Item(k);
            const auto type = shape->Type();
            if (type != office::msoLinkedPicture && type != office::msoLinkedOLEObject &&
                type != office::msoEmbeddedOLEObject)
              return;
            if (const auto link = shape->LinkFormat()) link->SetAutoUpdate(office::ppUpdateOptionManual);
          });
        }
      });
    }
  });
}

void clsRuntime::ReVisibleLinkedObjects() {
  if (showStartKnown_) {
    startShapes_.Restore(presentation_, ShapeSnapshot::Visibility);
    return;
  }
  IgnoringErrors([&] {
    const auto slides = presentation_->Slides();
    for (std::int32_t i = 1; i <= slides->Count(); ++i) {
      IgnoringErrors([&] {
        const auto shapes = slides->Item(i)->Shapes();
        for (std::int32_t k = 1; k <= shapes->Count(); ++k) {
          IgnoringErrors([&] {
            const auto shape = shapes->Item(k);
            const auto type = shape->Type();
            if (type == office::msoLinkedPicture || type == office::msoMedia || type == office::msoLinkedOLEObject)
              shape->SetVisible(office::msoTrue);
          });
        }
      });
    }
  });
}

void clsRuntime::RememberSaveSlideInfoHidden() {
  saveTransitions_ = ReadTransitions();
  saveShapes_ = ShapeSnapshot::Take(presentation_, ShapeSnapshot::Visibility);
}

// The file keeps what the author had: every slide's hidden flag and advance settings and every
// shape's visibility from the start of the show, not the show's own.
void clsRuntime::ResetSlideInfoHidden() {
  if (showStartKnown_) {
    WriteTransitions(startTransitions_);
    startShapes_.Restore(presentation_, ShapeSnapshot::Visibility);
    return;
  }
  IgnoringErrors([&] {
    const auto slides = presentation_->Slides();
    // The save inserts the notice slide at position 1; when it could not, nothing moved.
    std::int32_t offset = 0;
    IgnoringErrors([&] { offset = IsNoticeSlide(slides->Item(1)) ? 1 : 0; });
    for (const auto& record : slideInfo_) {
      IgnoringErrors([&] {
        if (!record || record->SlideNumber <= 0) return;
        const auto number = static_cast<std::int32_t>(std::llround(record->SlideNumber));
        slides->Item(number + offset)->SlideShowTransition()->SetHidden(record->IsHiddenAtStartUp ? office::msoTrue
                                                                                                   : office::msoFalse);
      });
    }
  });
}

void clsRuntime::ReApplySaveSlideInfoHidden() {
  WriteTransitions(saveTransitions_);
  saveShapes_.Restore(presentation_, ShapeSnapshot::Visibility);
}

void clsRuntime::EndShowEngine() {
  if (!runtimeTimer_) return;
  auto engine = std::move(runtimeTimer_);
  Log(1, QStringLiteral("Ending refresh time. clsRuntime.Terminate()"));
  IgnoringErrors([&] { engine->tmrConnections().setEnabled(false); });
  IgnoringErrors([&] { engine->tmrData().setEnabled(false); });
  IgnoringErrors([&] { engine->tmrClock().setEnabled(false); });
  IgnoringErrors([&] { engine->tmrRefreshLinkedObjects().setEnabled(false); });
  IgnoringErrors([&] { engine->Unload(); });
  ReleaseWhenIdle(std::move(engine));
  IgnoringErrors([&] {
    Log(1, QStringLiteral("lactivatepresentation.saved: ") + QString::number(presentation_->Saved()));
  });
}

}  // namespace korrin
