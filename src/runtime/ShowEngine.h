// What the runtime needs of the engine that keeps a running show current: the hand-over of the
// model, its four periodic timers, the slide on screen and the first refresh. The engine sits
// above the runtime, so the add-in's start-up installs the factory that makes one.
#pragma once

#include "runtime/clsRTClockInfo.h"
#include "runtime/clsRTLayoutInfo.h"
#include "runtime/clsRTShapeInfo.h"
#include "runtime/clsRTSlideInfo.h"

#include <QDateTime>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace korrin {

class ConnectionCollection;

namespace office {
class Slide;
class SlideShowWindow;
}  // namespace office

namespace sys {
class Timer;
}

class ShowEngine {
 public:
  using SlideRecords = std::vector<std::shared_ptr<clsRTSlideInfo>>;
  using ShapeRecords = std::vector<std::vector<std::shared_ptr<clsRTShapeInfo>>>;
  using ClockRecords = std::vector<std::vector<std::shared_ptr<clsRTClockInfo>>>;

  virtual ~ShowEngine() = default;

  // The hand-over, in this order: the very collection, copies of the arrays (sharing records).
  virtual void SetConnections(const std::shared_ptr<ConnectionCollection>& connections) = 0;
  virtual void SetSlideInfo(const SlideRecords& records) = 0;
  virtual void SetSlideInfoConnections(const std::vector<bool>& used) = 0;
  virtual void SetSlideInfoShapes(const ShapeRecords& records) = 0;
  virtual void SetSlideInfoClocks(const ClockRecords& records) = 0;
  virtual void SetSlideInfoUsedConnections(const std::vector<std::vector<bool>>& used) = 0;
  virtual void SetHasDynamicMaster(bool value) = 0;
  virtual void SetSavedAtShowStart(double value) = 0;
  // The engine set-up: given the running show's window, through which it reaches the
  // presentation, the view and the application; it keeps that window.
  virtual void SetActivePresentation(const std::shared_ptr<office::SlideShowWindow>& window) = 0;
  virtual void SetScrolling(bool value) = 0;
  virtual void SetLinkedOLEObjects(const QStringList& sources) = 0;
  // The layouts with data shapes and [slide index] the one each slide shows (-1: none).
  virtual void SetLayoutInfo(const std::vector<std::shared_ptr<clsRTLayoutInfo>>& layouts,
                             const std::vector<std::int32_t>& slideLayouts) = 0;
  // [connection number]: connections that "##FILTER=" placeholders read.
  virtual void SetFilterSources(const std::vector<bool>& sources) = 0;

  virtual sys::Timer& tmrData() = 0;
  virtual sys::Timer& tmrConnections() = 0;
  virtual sys::Timer& tmrClock() = 0;
  virtual sys::Timer& tmrRefreshLinkedObjects() = 0;

  virtual void Load() = 0;
  virtual std::int32_t CurrentSlide() = 0;
  // Clears the slide's filled graphs and resets the scroll state of the old and new slide.
  virtual void SetCurrentSlide(std::int32_t index) = 0;
  virtual void RefreshClocks(const std::shared_ptr<office::Slide>& slide, std::int32_t slideNumber,
                             const QDateTime& now) = 0;
  virtual void RefreshRange(std::int32_t from, std::int32_t to) = 0;
  virtual void SetReady(bool value) = 0;
  // At the show's end: every slide shows the data the show read last, a scrolled one its
  // first page again.
  virtual void EndWithLastReadData() = 0;

  // True while one of its handlers is on the stack: it may not be destroyed then.
  virtual bool Busy() = 0;
  // Switches every timer off and lets go of the model (the shared connections are emptied).
  virtual void Unload() = 0;
};

using ShowEngineFactory = std::function<std::shared_ptr<ShowEngine>()>;

// Installed once by the add-in's start-up; null makes StartTimers fail.
void SetShowEngineFactory(ShowEngineFactory factory);
const ShowEngineFactory& GetShowEngineFactory();

}  // namespace korrin
