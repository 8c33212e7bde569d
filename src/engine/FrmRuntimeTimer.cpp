/*
 * Sets up, tracks and takes down the engine that drives a running slide show. The constructor
 * binds seven timers to their handlers and enables the data timer. The shape records must be in
 * place before ActivePresentation receives the show window, because it works out the highest
 * scroll rows from them and prepares linked objects and players. CurrentSlide then notes each
 * change of slide and sends the scrolling lists back to their start. Unload stops the timers, and
 * Form_Terminate releases the window and the connections, at the latest from the destructor.
 */
#include "engine/FrmRuntimeTimer.h"

#include "engine/EngineSupport_p.h"

#include "common/DebugLog.h"
#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/Settings.h"
#include "common/SystemUtilities.h"
#include "connections/ConnectionCollection.h"
#include "filling/ControlShapes.h"
#include "platform/office/OfficeApplication.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/LinkFormat.h"
#include "platform/office/OLEFormat.h"
#include "platform/office/OLEObject.h"
#include "platform/office/Presentation.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/SlideShowTransition.h"
#include "platform/office/SlideShowView.h"
#include "platform/office/SlideShowWindow.h"
#include "platform/office/Slides.h"
#include "platform/system/Clock.h"

#include <QLocale>

#include <cmath>

namespace korrin {

namespace {

void Log(const QString& message) { engine::Log(0, message); }

}  // namespace

FrmRuntimeTimer::FrmRuntimeTimer() {
  tmrBringToFront_.setInterval(60000);
  TmrRestartSlideShow_.setInterval(50);
  tmrNextSlideEvent_.setInterval(50);
  tmrRefreshLinkedObjects_.setInterval(60000);
  tmrClock_.setInterval(50);
  tmrData_.setInterval(100);
  tmrConnections_.setInterval(100);
  tmrData_.setEnabled(true);

  // A tick holds the engine, so a show ended inside it cannot free it under the handler.
  auto bind = [this](void (FrmRuntimeTimer::*handler)()) {
    return [this, handler] {
      // Held until the handler returns. weak_from_this gives an empty pointer, not an exception,
      // when no shared_ptr owns the engine, so the handler runs in that case too.
      const auto self = weak_from_this().lock();
      if (unloaded_) return;
      (this->*handler)();
    };
  };
  tmrBringToFront_.setOnTimer(bind(&FrmRuntimeTimer::tmrBringToFront_Timer));
  TmrRestartSlideShow_.setOnTimer(bind(&FrmRuntimeTimer::TmrRestartSlideShow_Timer));
  tmrNextSlideEvent_.setOnTimer(bind(&FrmRuntimeTimer::tmrNextSlideEvent_Timer));
  tmrRefreshLinkedObjects_.setOnTimer(bind(&FrmRuntimeTimer::tmrRefreshLinkedObjects_Timer));
  tmrClock_.setOnTimer(bind(&FrmRuntimeTimer::tmrClock_Timer));
  tmrData_.setOnTimer(bind(&FrmRuntimeTimer::tmrData_Timer));
  tmrConnections_.setOnTimer(bind(&FrmRuntimeTimer::tmrConnections_Timer));
}

FrmRuntimeTimer::~FrmRuntimeTimer() { Form_Terminate(); }

void FrmRuntimeTimer::Load() {
  if (loaded_) return;
  // Set before Form_Load runs, so that a call coming back to Load from inside it does nothing.
  loaded_ = true;
  Form_Load();
}

void FrmRuntimeTimer::Unload() {
  // The flag comes first: a tick that still arrives after this finds it set and returns without
  // running its handler. The window and the connections are kept until Form_Terminate.
  unloaded_ = true;
  for (sys::Timer* t : {&tmrBringToFront_, &TmrRestartSlideShow_, &tmrNextSlideEvent_, &tmrRefreshLinkedObjects_,
                        &tmrClock_, &tmrData_, &tmrConnections_})
    t->setEnabled(false);
}

// Only lets other events run; the check is the caller's part. Such an event can end the show, so
// test Alive() after each call.
void FrmRuntimeTimer::yieldChecked() { sys::yield(); }

std::int32_t FrmRuntimeTimer::PresentationSlideCount() const {
  return ShowWindow_->Presentation()->Slides()->Count();
}

// During a show its presentation is the active one; the engine keeps to the show's own.
std::shared_ptr<office::Presentation> FrmRuntimeTimer::ActivePresentationOfShow() const {
  return ShowWindow_->Presentation();
}

// The slide's place in the presentation, which is the number the record tables are indexed by.
std::int32_t FrmRuntimeTimer::ViewSlideIndex() const {
  return ShowWindow_->View()->Slide()->SlideIndex();
}

// A number outside the table gives false, that is, it does not count as unused.
bool FrmRuntimeTimer::ConnectionNotUsed(std::int32_t connection) const {
  return connection >= 0 && connection < static_cast<std::int32_t>(ConnectionNotUsed_.size()) &&
         ConnectionNotUsed_[connection];
}

std::int32_t FrmRuntimeTimer::HighestScrollRow(std::int32_t connection) const {
  if (connection < 0 || connection >= static_cast<std::int32_t>(HighestScrollRow_.size())) return 0;
  return HighestScrollRow_[connection];
}

// A slide outside the table counts as not filled.
bool FrmRuntimeTimer::SlideGraphsFilled(std::int32_t slide) const {
  return slide >= 0 && slide < static_cast<std::int32_t>(SlideGraphsFilled_.size()) && SlideGraphsFilled_[slide];
}

void FrmRuntimeTimer::ActivePresentation(const std::shared_ptr<office::SlideShowWindow>& W) {
  // One more than the slide count, so that slide numbers from 1 index the table directly and slot
  // 0 is free for the master.
  IgnoringErrors([&] { SlideGraphsFilled_.assign(W->Presentation()->Slides()->Count() + 1, false); });
  IgnoringErrors([&] {
    VideoAndScrollingOnOneSlide_ =
        modGlobalFunctions::GetSettingValue(QStringLiteral("VideoAndScrollingOnOneSlide"), QString()) == "1";
  });
  IgnoringErrors(
      [&] { ManualAdvanceOnly_ = modGlobalFunctions::GetSettingValue(QStringLiteral("ManualAdvanceOnly"), QString()); });
  // Has to be set before the calls below, since ActivePresentationOfShow reads the window from
  // here.
  ShowWindow_ = W;
  IgnoringErrors([&] { ShowSlideCount_ = ActivePresentationOfShow()->Slides()->Count(); });
  HighestScrollRow_.assign(kConnectionSlots, 0);

  IgnoringErrors([&] {
    const auto slides = ActivePresentationOfShow()->Slides();
    const std::int32_t count = slides->Count();
    for (std::int32_t s = 1; s <= count; ++s) {
      std::shared_ptr<office::Slide> slide;
      IgnoringErrors([&] { slide = slides->Item(s); });
      if (!slide) continue;
      const std::int32_t index = slide->SlideIndex();
      if (index < 0 || index >= static_cast<std::int32_t>(SlideInfoShapes_.size())) continue;
      for (const auto& R : SlideInfoShapes_[index]) {
        if (!R) continue;
        IgnoringErrors([&] {
          if (!R->IsScrolling) return;
          const int connection = R->ConnectionTagNumber.toInt();
          if (connection < 0 || connection >= kConnectionSlots) return;
          // Keeps the largest starting row per connection over all slides: records starting at
          // rows 1 to 8 give 8. CalculateIndexes compares this with the record count to see
          // whether everything fits.
          if (R->Row > HighestScrollRow_[connection])
            HighestScrollRow_[connection] = static_cast<std::int32_t>(std::nearbyint(R->Row));
        });
        std::shared_ptr<office::Shape> P;
        // Each shape is fetched under its own guard, so one that has been deleted is passed over
        // and the rest are still prepared.
        IgnoringErrors([&] { P = slide->Shapes()->Item(static_cast<std::int32_t>(R->ShapeNumber)); });
        if (!P) continue;
        if (R->SourceType == 3) {
          bool browser = false, player = false;
          IgnoringErrors([&] { browser = modGlobalFunctions::IsWebBrowserShape(P); });
          IgnoringErrors([&] { player = modGlobalFunctions::IsMediaPlayerShape(P); });
          // Browser and player shapes are left out; other shapes of this source type have their
          // link updated automatically.
          if (!browser && !player)
            IgnoringErrors([&] { P->LinkFormat()->SetAutoUpdate(office::ppUpdateOptionAutomatic); });
          if (player) {
            std::shared_ptr<office::OLEObject> object;
            IgnoringErrors([&] { object = P->OLEFormat()->Object(); });
            if (object) MediaPlayer(object);
            IgnoringErrors([&] { object->Set(QStringLiteral("uiMode"), QStringLiteral("full")); });
            Log(QStringLiteral("Advance on time 5"));
            IgnoringErrors([&] {
              // A slide with a player is no longer left on its timing, which could cut off what is
              // playing; it now waits for a click.
              const auto transition = slide->SlideShowTransition();
              transition->SetAdvanceOnTime(office::msoFalse);
              transition->SetAdvanceOnClick(office::msoTrue);
            });
            IgnoringErrors([&] { object->Call(QStringLiteral("setMode"), {QStringLiteral("loop"), true}); });
            IgnoringErrors([&] { object->Call(QStringLiteral("setMode"), {QStringLiteral("showFrame"), true}); });
          }
        } else {
          std::int32_t type = 0;
          // If the type cannot be read it stays 0, which matches none of the three kinds, and the
          // shape is left alone.
          IgnoringErrors([&] { type = P->Type(); });
          if (type == office::msoLinkedPicture || type == office::msoLinkedOLEObject ||
              type == office::msoEmbeddedOLEObject)
            IgnoringErrors([&] { P->LinkFormat()->SetAutoUpdate(office::ppUpdateOptionAutomatic); });
        }
      }
    }
  });

  NextDayDate_ = sys::Date().addDays(1);

  // The first access to a timer loads the engine.
  IgnoringErrors([&] {
    if (!modGlobalFunctions::GetSettingValue(QStringLiteral("RefreshLinkedObjects"), QString()).isEmpty()) Load();
    ApplyLinkedObjectInterval();
  });
}

// Builds ConnectionNotUsed_ by the same rule as RefillConnectionNotUsed, so a change to one
// belongs in the other as well.
void FrmRuntimeTimer::SlideInfoConnections(const std::vector<bool>& Value) {
  SlideInfoConnections_ = Value;
  ConnectionNotUsed_.assign(kConnectionSlots, false);
  for (int i = 1; i < kConnectionSlots; ++i)
    ConnectionNotUsed_[i] = !(i < static_cast<int>(Value.size()) && Value[i]);
}

void FrmRuntimeTimer::CurrentSlide(double Value) {
  Log(QStringLiteral("currentslide = ") + QString::number(Value));
  // The old number is saved before it is overwritten, because the slide being left has its lists
  // reset further down.
  PreviousSlide_ = CurrentSlide_;
  CurrentSlide_ = Value;
  IgnoringErrors([&] {
    // A number past the last slide, such as 7 in a show of 6, is replaced by the slide the view
    // really shows. If the view cannot be asked, the given number stays.
    if (CurrentSlide_ > PresentationSlideCount()) CurrentSlide_ = ViewSlideIndex();
  });
  IgnoringErrors([&] {
    const std::int32_t count = PresentationSlideCount();
    for (std::int32_t i = 1; i <= count && i < static_cast<std::int32_t>(SlideGraphsFilled_.size()); ++i)
      SlideGraphsFilled_[i] = false;
  });
  // Both slides go back to their first rows: the one left, so that it starts afresh when it
  // returns, and the one given.
  IgnoringErrors([&] { ResetIndexes(static_cast<std::int16_t>(std::nearbyint(PreviousSlide_))); });
  IgnoringErrors([&] { ResetIndexes(static_cast<std::int16_t>(std::nearbyint(Value))); });
}

void FrmRuntimeTimer::Form_Load() {
  Log(QStringLiteral("tmrdata form_load"));
  // The interval is taken in minutes; 60LL makes the product 64 bits wide, so a large setting does
  // not overflow an int.
  IgnoringErrors([&] { NextAutoSave_ = sys::Now().addSecs(60LL * modDeclares::GetAutoSaveInterval()); });
  IgnoringErrors([&] {
    if (!modGlobalFunctions::GetSettingValue(QStringLiteral("BringToRunning"), QString()).isEmpty()) {
      tmrBringToFront_.setEnabled(true);
      tmrBringToFront_.setInterval(60000);
    }
  });
}

void FrmRuntimeTimer::Form_Terminate() {
  if (terminated_) return;
  // Guards against a second run, since the destructor calls this even if it was called before.
  terminated_ = true;
  Log(QStringLiteral("tmrdata terminate"));
  ShowWindow_.reset();
  if (Connections_) {
    IgnoringErrors([&] {
      // Removed from the last to the first, so that the numbers of the items still to go do not
      // shift. If a removal fails, the collection is released all the same.
      for (std::int32_t i = Connections_->Count(); i >= 1; --i) Connections_->Remove(i);
    });
    Connections_.reset();
  }
}

}  // namespace korrin
