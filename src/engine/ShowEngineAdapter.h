// The show engine the runtime starts: the timer engine behind the runtime's interface.
#pragma once

#include "engine/FrmRuntimeTimer.h"
#include "runtime/ShowEngine.h"

#include <memory>

namespace korrin {

class ShowEngineAdapter : public ShowEngine {
 public:
  ShowEngineAdapter();

  void SetConnections(const std::shared_ptr<ConnectionCollection>& v) override;
  void SetSlideInfo(const SlideRecords& v) override;
  void SetSlideInfoConnections(const std::vector<bool>& v) override;
  void SetSlideInfoShapes(const ShapeRecords& v) override;
  void SetSlideInfoClocks(const ClockRecords& v) override;
  void SetSlideInfoUsedConnections(const std::vector<std::vector<bool>>& v) override;
  void SetHasDynamicMaster(bool v) override;
  void SetSavedAtShowStart(double v) override;
  void SetActivePresentation(const std::shared_ptr<office::SlideShowWindow>& w) override;
  void SetScrolling(bool v) override;
  void SetLinkedOLEObjects(const QStringList& v) override;
  void SetLayoutInfo(const std::vector<std::shared_ptr<clsRTLayoutInfo>>& layouts,
                     const std::vector<std::int32_t>& slideLayouts) override;
  void SetFilterSources(const std::vector<bool>& v) override;
  sys::Timer& tmrData() override;
  sys::Timer& tmrConnections() override;
  sys::Timer& tmrClock() override;
  sys::Timer& tmrRefreshLinkedObjects() override;
  void Load() override;
  std::int32_t CurrentSlide() override;
  void SetCurrentSlide(std::int32_t index) override;
  void RefreshClocks(const std::shared_ptr<office::Slide>& slide, std::int32_t number, const QDateTime& now) override;
  void RefreshRange(std::int32_t from, std::int32_t to) override;
  void SetReady(bool v) override;
  void EndWithLastReadData() override;
  bool Busy() override;
  void Unload() override;

  const std::shared_ptr<FrmRuntimeTimer>& engine() const { return engine_; }

 private:
  std::shared_ptr<FrmRuntimeTimer> engine_;
};

}  // namespace korrin
