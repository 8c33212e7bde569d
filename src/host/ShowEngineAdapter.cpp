// The show engine the runtime starts: the timer engine behind the runtime's interface.
#include "engine/FrmRuntimeTimer.h"
#include "runtime/ShowEngine.h"

namespace korrin::host {

namespace {

// Forwards the runtime's calls to one FrmRuntimeTimer, created with the adapter. Apart from that
// pointer it holds no state, so values reach the engine at once and in the order the caller sets
// them.
class EngineAdapter : public ShowEngine {
 public:
  EngineAdapter() : engine_(std::make_shared<FrmRuntimeTimer>()) {}

  void SetConnections(const std::shared_ptr<ConnectionCollection>& v) override { engine_->Connections(v); }
  void SetSlideInfo(const SlideRecords& v) override { engine_->SlideInfo(v); }
  void SetSlideInfoConnections(const std::vector<bool>& v) override { engine_->SlideInfoConnections(v); }
  void SetSlideInfoShapes(const ShapeRecords& v) override { engine_->SlideInfoShapes(v); }
  void SetSlideInfoClocks(const ClockRecords& v) override { engine_->SlideInfoClocks(v); }
  void SetSlideInfoUsedConnections(const std::vector<std::vector<bool>>& v) override {
    engine_->SlideInfoUsedConnections(v);
  }
  void SetHasDynamicMaster(bool v) override { engine_->HasDynamicMaster = v; }
  void SetActivePresentation(const std::shared_ptr<office::SlideShowWindow>& w) override {
    engine_->ActivePresentation(w);
  }
  void SetScrolling(bool v) override { engine_->Scrolling(v); }
  void SetLinkedOLEObjects(const QStringList& v) override { engine_->LinkedOLEObjects(v); }
  // The timers are handed out by reference, so a caller works on the timer the engine returned,
  // the same one Busy asks.
  sys::Timer& tmrData() override { return engine_->tmrData(); }
  sys::Timer& tmrConnections() override { return engine_->tmrConnections(); }
  sys::Timer& tmrClock() override { return engine_->tmrClock(); }
  sys::Timer& tmrRefreshLinkedObjects() override { return engine_->tmrRefreshLinkedObjects(); }
  void Load() override { engine_->Load(); }
  // The cast cuts the engine's value to a 32-bit index; a fraction would be dropped, not rounded.
  std::int32_t CurrentSlide() override { return static_cast<std::int32_t>(engine_->CurrentSlide()); }
  void SetCurrentSlide(std::int32_t index) override { engine_->CurrentSlide(index); }
  void RefreshClocks(const std::shared_ptr<office::Slide>& slide, std::int32_t number, const QDateTime& now) override {
    engine_->RefreshClocks(slide, number, now);
  }
  void RefreshRange(std::int32_t from, std::int32_t to) override { engine_->RefreshRange(from, to); }
  void SetReady(bool v) override { engine_->Ready = v; }
  void ShowFirstPages() override { engine_->ShowFirstPages(); }
  // True while a timer is inside its tick; one that is merely started does not count. The list
  // includes tmrBringToFront, which has no accessor here. With only tmrClock ticking, the first
  // two answer false and the third ends the loop with true.
  bool Busy() override {
    for (sys::Timer* t : {&engine_->tmrData(), &engine_->tmrConnections(), &engine_->tmrClock(),
                          &engine_->tmrRefreshLinkedObjects(), &engine_->tmrBringToFront()})
      if (t->inTick()) return true;
    return false;
  }
  void Unload() override { engine_->Unload(); }

  // Shares ownership: a holder of this pointer keeps the engine alive after the adapter is gone.
  std::shared_ptr<FrmRuntimeTimer> engine() const { return engine_; }

 private:
  std::shared_ptr<FrmRuntimeTimer> engine_;
};

}  // namespace

// Each call builds a new adapter with its own engine, so two shows do not share one.
std::shared_ptr<ShowEngine> MakeShowEngine() { return std::make_shared<EngineAdapter>(); }

}  // namespace korrin::host
