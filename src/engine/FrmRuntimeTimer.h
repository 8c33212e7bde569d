// The engine of one running slide show: seven timers on system/'s timer service keep the shown
// slides current. They re-query connections, refresh the data shapes of the slide on screen and
// of the slides about to come, step scrolling connections through their rows, move the show on
// when a slide's scrolled data ends, hide slides without data or outside their display
// schedule, tick clocks, refresh changed linked objects and save at intervals.
//
// The runtime hands over its model (the records are shared, the arrays copied, the connection
// collection shared and emptied when the engine ends), then switches the timers on. Held by a
// shared_ptr: a tick keeps the engine alive while it runs, and after every yield it checks
// whether the show was stopped or the engine unloaded meanwhile.
#pragma once

#include "platform/system/Timer.h"
#include "runtime/clsRTClockInfo.h"
#include "runtime/clsRTShapeInfo.h"
#include "runtime/clsRTSlideInfo.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace korrin {

class ConnectionCollection;

namespace office {
class Master;
class OLEObject;
class Slide;
class SlideShowWindow;
}  // namespace office

class FrmRuntimeTimer : public std::enable_shared_from_this<FrmRuntimeTimer> {
 public:
  static constexpr int kConnectionSlots = 1000;

  using SlideRecord = std::shared_ptr<clsRTSlideInfo>;
  using ShapeRecords = std::vector<std::shared_ptr<clsRTShapeInfo>>;
  using ClockRecords = std::vector<std::shared_ptr<clsRTClockInfo>>;

  FrmRuntimeTimer();
  // Runs Form_Terminate: empties the shared connection collection.
  ~FrmRuntimeTimer();
  FrmRuntimeTimer(const FrmRuntimeTimer&) = delete;
  FrmRuntimeTimer& operator=(const FrmRuntimeTimer&) = delete;

  // Set by the runtime after the first refresh of every slide; until then no scroll step runs.
  bool Ready = false;
  // The presentation has slide-master settings: the data tick refreshes the master too.
  bool HasDynamicMaster = false;

  // Initialises the engine for the running show's window.
  void ActivePresentation(const std::shared_ptr<office::SlideShowWindow>& W);
  std::shared_ptr<office::SlideShowWindow> ActivePresentation() const { return ShowWindow_; }
  void SlideInfo(const std::vector<SlideRecord>& Value) { SlideInfo_ = Value; }
  void Scrolling(bool Scroll) { Scrolling_ = Scroll; }
  void SlideInfoShapes(const std::vector<ShapeRecords>& Value) { SlideInfoShapes_ = Value; }
  void SlideInfoClocks(const std::vector<ClockRecords>& Value) { SlideInfoClocks_ = Value; }
  // [slide index (0 the master)][connection number 0..999].
  void SlideInfoUsedConnections(const std::vector<std::vector<bool>>& Value) { SlideInfoUsedConnections_ = Value; }
  // [connection number 0..999]; also fills ConnectionNotUsed.
  void SlideInfoConnections(const std::vector<bool>& Value);
  void Connections(const std::shared_ptr<ConnectionCollection>& Value) { Connections_ = Value; }
  void LinkedOLEObjects(const QStringList& Value) { LinkedOLEObjects_ = Value; }
  double CurrentSlide() const { return CurrentSlide_; }
  // A slide change: clears the graphs-filled marks and resets the scroll state of the previous
  // and the new slide.
  void CurrentSlide(double Value);
  // Switch the data timer on and off.
  void EnableTimer();
  void DisableTimer();
  void RefreshSlide(std::int16_t SlideNumber, bool SlideWithSubQuery);
  void RefreshRange(std::int32_t Startslide, std::int32_t Stopslide);
  void HideUnhideSlides(std::int32_t SlideNumber);
  void RefreshClocksMaster(const std::shared_ptr<office::Master>& Master, const QDateTime& Time);
  void RefreshClocks(const std::shared_ptr<office::Slide>& Slide, double SlideNr, const QDateTime& Time);
  void tmrConnections_Timer();

  // The timers; the first access loads the engine (Form_Load).
  sys::Timer& tmrBringToFront() { return loaded(tmrBringToFront_); }
  sys::Timer& TmrRestartSlideShow() { return loaded(TmrRestartSlideShow_); }
  sys::Timer& tmrNextSlideEvent() { return loaded(tmrNextSlideEvent_); }
  sys::Timer& tmrRefreshLinkedObjects() { return loaded(tmrRefreshLinkedObjects_); }
  sys::Timer& tmrClock() { return loaded(tmrClock_); }
  sys::Timer& tmrData() { return loaded(tmrData_); }
  sys::Timer& tmrConnections() { return loaded(tmrConnections_); }
  // Loads the engine explicitly (Form_Load runs once).
  void Load();
  // Stops every timer; handlers still on the stack return at their next check. Form_Terminate
  // runs when the last reference goes.
  void Unload();
  bool IsUnloaded() const { return unloaded_; }

  // The player whose state changes the engine handles; the show window delivers them to
  // MediaPlayer_PlayStateChange (8: the medium has ended).
  std::shared_ptr<office::OLEObject> MediaPlayer() const { return MediaPlayer_; }
  void MediaPlayer(const std::shared_ptr<office::OLEObject>& Value) { MediaPlayer_ = Value; }
  void MediaPlayer_PlayStateChange(std::int32_t NewState);

  // State, for the runtime and for tests.
  double PreviousSlide() const { return PreviousSlide_; }
  double ShowSlideCount() const { return ShowSlideCount_; }
  bool ConnectionNotUsed(std::int32_t connection) const;
  std::int32_t HighestScrollRow(std::int32_t connection) const;
  bool SlideGraphsFilled(std::int32_t slide) const;
  QDateTime NextAutoSave() const { return NextAutoSave_; }
  QDate NextDayDate() const { return NextDayDate_; }
  bool VideoAndScrollingOnOneSlide() const { return VideoAndScrollingOnOneSlide_; }
  QString ManualAdvanceOnly() const { return ManualAdvanceOnly_; }
  const QStringList& LinkedOLEObjects() const { return LinkedOLEObjects_; }

 private:
  void RequeryConnections(bool Forced);
  void CalculateIndexes(std::int16_t SlideNumber);
  void CalculateMasterIndexes(std::int16_t SlideNumber, const QString& ScrollingConnection);
  void ResetIndexes(std::int16_t SlideNumber);
  void Form_Load();
  void tmrBringToFront_Timer();
  void tmrClock_Timer();
  void RefreshConnectionsForced();
  void tmrData_Timer();
  void Form_Terminate();
  void tmrNextSlideEvent_Timer();
  void tmrRefreshLinkedObjects_Timer();
  void AutoSave();
  bool ApplySlideSchedule(std::int32_t SlideNumber);
  bool HasActiveScheduledSlide();
  QString GetSlideScheduleTag(std::int32_t SlideNumber);
  bool HasScheduledSlides();
  void ResetAutoSaveAtDayChange();
  bool ConnectionExists(const QString& ConnectionTagNumber);
  void TmrRestartSlideShow_Timer();

  // Helpers of the handlers.
  void AdvanceAfterRefresh(std::int16_t SlideNumber);
  void RefreshSlideShapes(std::int16_t SlideNumber, bool SlideWithSubQuery);
  std::int32_t ViewSlideIndex() const;
  std::int32_t PresentationSlideCount() const;
  // False when the show stopped or the engine was unloaded while a handler yielded.
  bool Alive() const { return !unloaded_; }
  void yieldChecked();
  sys::Timer& loaded(sys::Timer& t) {
    Load();
    return t;
  }

  sys::Timer tmrBringToFront_;
  sys::Timer TmrRestartSlideShow_;
  sys::Timer tmrNextSlideEvent_;
  sys::Timer tmrRefreshLinkedObjects_;
  sys::Timer tmrClock_;
  sys::Timer tmrData_;
  sys::Timer tmrConnections_;

  std::shared_ptr<office::SlideShowWindow> ShowWindow_;
  std::vector<SlideRecord> SlideInfo_;
  std::vector<ShapeRecords> SlideInfoShapes_;
  std::vector<ClockRecords> SlideInfoClocks_;
  std::vector<bool> SlideInfoConnections_;
  std::vector<std::vector<bool>> SlideInfoUsedConnections_;
  std::vector<bool> ConnectionNotUsed_;
  std::shared_ptr<ConnectionCollection> Connections_;
  QStringList LinkedOLEObjects_;
  bool Scrolling_ = false;
  double CurrentSlide_ = 0;
  double PreviousSlide_ = 0;
  std::vector<bool> SlideGraphsFilled_;
  std::vector<std::int32_t> HighestScrollRow_;
  double ShowSlideCount_ = 0;
  QDateTime NextAutoSave_;
  QDate NextDayDate_;
  bool VideoAndScrollingOnOneSlide_ = false;
  QString ManualAdvanceOnly_;
  std::shared_ptr<office::OLEObject> MediaPlayer_;

  // State of the handlers.
  bool loaded_ = false;
  bool unloaded_ = false;
  bool terminated_ = false;
  // Data tick: the connections brought new data since the last tick.
  bool NewDataArrived_ = false;
  // Clock tick: the wall-clock second and minute last shown.
  QDateTime LastClockTime_;
  int LastClockMinute_ = -1;
  // Linked-object tick: the links are due for an update.
  bool LinkedObjectsDue_ = false;
  // Slide advance after scrolled data: guards against running inside itself.
  bool AdvanceInProgress_ = false;
};

}  // namespace korrin
