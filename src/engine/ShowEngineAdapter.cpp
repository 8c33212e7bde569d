#include "engine/ShowEngineAdapter.h"

namespace korrin {

ShowEngineAdapter::ShowEngineAdapter() : engine_(std::make_shared<FrmRuntimeTimer>()) {}

void ShowEngineAdapter::SetConnections(const std::shared_ptr<ConnectionCollection>& v) { engine_->Connections(v); }
void ShowEngineAdapter::SetSlideInfo(const SlideRecords& v) { engine_->SlideInfo(v); }
void ShowEngineAdapter::SetSlideInfoConnections(const std::vector<bool>& v) { engine_->SlideInfoConnections(v); }
void ShowEngineAdapter::SetSlideInfoShapes(const ShapeRecords& v) { engine_->SlideInfoShapes(v); }
void ShowEngineAdapter::SetSlideInfoClocks(const ClockRecords& v) { engine_->SlideInfoClocks(v); }
void ShowEngineAdapter::SetSlideInfoUsedConnections(const std::vector<std::vector<bool>>& v) {
  engine_->SlideInfoUsedConnections(v);
}
void ShowEngineAdapter::SetHasDynamicMaster(bool v) { engine_->HasDynamicMaster = v; }
void ShowEngineAdapter::SetSavedAtShowStart(double v) { engine_->SavedAtShowStart = v; }
void ShowEngineAdapter::SetActivePresentation(const std::shared_ptr<office::SlideShowWindow>& w) {
  engine_->ActivePresentation(w);
}
void ShowEngineAdapter::SetScrolling(bool v) { engine_->Scrolling(v); }
void ShowEngineAdapter::SetLinkedOLEObjects(const QStringList& v) { engine_->LinkedOLEObjects(v); }
void ShowEngineAdapter::SetLayoutInfo(const std::vector<std::shared_ptr<clsRTLayoutInfo>>& layouts,
                                      const std::vector<std::int32_t>& slideLayouts) {
  engine_->LayoutInfo(layouts, slideLayouts);
}
void ShowEngineAdapter::SetFilterSources(const std::vector<bool>& v) { engine_->FilterSources(v); }
sys::Timer& ShowEngineAdapter::tmrData() { return engine_->tmrData(); }
sys::Timer& ShowEngineAdapter::tmrConnections() { return engine_->tmrConnections(); }
sys::Timer& ShowEngineAdapter::tmrClock() { return engine_->tmrClock(); }
sys::Timer& ShowEngineAdapter::tmrRefreshLinkedObjects() { return engine_->tmrRefreshLinkedObjects(); }
void ShowEngineAdapter::Load() { engine_->Load(); }
std::int32_t ShowEngineAdapter::CurrentSlide() { return static_cast<std::int32_t>(engine_->CurrentSlide()); }
void ShowEngineAdapter::SetCurrentSlide(std::int32_t index) { engine_->CurrentSlide(index); }
void ShowEngineAdapter::RefreshClocks(const std::shared_ptr<office::Slide>& slide, std::int32_t number,
                                      const QDateTime& now) {
  engine_->RefreshClocks(slide, number, now);
}
void ShowEngineAdapter::RefreshRange(std::int32_t from, std::int32_t to) { engine_->RefreshRange(from, to); }
void ShowEngineAdapter::SetReady(bool v) { engine_->Ready = v; }
void ShowEngineAdapter::EndWithLastReadData() { engine_->EndWithLastReadData(); }
bool ShowEngineAdapter::Busy() {
  for (sys::Timer* t : {&engine_->tmrData(), &engine_->tmrConnections(), &engine_->tmrClock(),
                        &engine_->tmrRefreshLinkedObjects(), &engine_->tmrBringToFront()})
    if (t->inTick()) return true;
  return false;
}
void ShowEngineAdapter::Unload() { engine_->Unload(); }

}  // namespace korrin
