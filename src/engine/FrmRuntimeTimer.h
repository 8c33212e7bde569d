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
#include "runtime/clsRTLayoutInfo.h"
#include "runtime/clsRTShapeInfo.h"
#include "runtime/clsRTSlideInfo.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace korrin {

class ConnectionCollection;
class clsConnection;

namespace office {
class Master;
class OLEObject;
class Presentation;
class Shapes;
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
  // The presentation's saved state when its show began: -1 (saved) lets it save automatically.
  double SavedAtShowStart = 0;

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
  // The layouts with data shapes and [slide index] the one each slide shows (-1: none): a
  // slide's refresh refreshes its layout's data shapes first.
  void LayoutInfo(const std::vector<std::shared_ptr<clsRTLayoutInfo>>& Layouts, const std::vector<std::int32_t>& SlideLayouts);
  // [connection number]: read by "##FILTER=" placeholders; a data tick reads them again with
  // the sub-query connections.
  void FilterSources(const std::vector<bool>& Value) { FilterSources_ = Value; }
  double CurrentSlide() const { return CurrentSlide_; }
  // A slide change: clears the graphs-filled marks and resets the scroll state of the previous
  // and the new slide.
  void CurrentSlide(double Value);
  // Switch the data timer on and off.
  void EnableTimer();
  void DisableTimer();
  void RefreshSlide(std::int16_t SlideNumber, bool SlideWithSubQuery);
  // At the show's end: every slide, and the master when it has settings or scrolls, shows the
  // data as the show last read it (a sub-query follows the row its filter reads), a scrolled
  // one its first page again; nothing moves, hides or scrolls.
  void EndWithLastReadData();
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

  // The player whose state changes the engine handles; the show window raises them on the
  // player's control and they reach MediaPlayer_PlayStateChange (8: the medium has ended).
  // Setting another player stops the events of the one before.
  std::shared_ptr<office::OLEObject> MediaPlayer() const { return MediaPlayer_; }
  void MediaPlayer(const std::shared_ptr<office::OLEObject>& Value);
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
  bool Scrolling() const { return Scrolling_; }

  // Whether a display schedule (the tag value a scheduling program writes) shows its slide at
  // Now. Fields that do not parse keep their defaults; nothing raises.
  static bool InScheduleWindow(const QString& Value, const QDateTime& Now);

 private:
  // What one refresh of a slide found out, for the advance after it.
  struct RefreshState {
    bool EndOfData = false;
    bool AllDataExhausted = true;
    bool MasterDataExhausted = true;
    bool MasterValueChanged = false;
    bool OtherDataLeft = false;
    bool SlideScrolls = false;
    bool BrowserScrolls = false;
    bool LinkedObjectWritten = false;
    bool TableChanged = false;
    double NextVisible = 0;
  };

  void RequeryConnections();
  void RequeryOne(clsConnection& connection);
  void CalculateIndexes();
  void CalculateMasterIndexes();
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
  bool ApplySlideSchedule(std::int16_t SlideNumber, const QString& Value);
  std::int16_t HasActiveScheduledSlide();
  QString GetSlideScheduleTag(const std::shared_ptr<office::Presentation>& Presentation, std::int16_t SlideNumber);
  bool HasScheduledSlides();
  void ResetAutoSaveAtDayChange();
  bool ConnectionExists(const QString& Key);
  void TmrRestartSlideShow_Timer();

  // Helpers of the handlers.
  void RefreshSlideShapes(std::int16_t SlideNumber, bool SlideWithSubQuery);
  // The data shapes of one slide, master or layout, and where they are.
  struct ShapeTarget {
    std::shared_ptr<office::Shapes> shapes;
    ShapeRecords records;
    QString master;  // the slide's master scrolling connection
    bool isCurrent = false;
    bool graphsFilled = false;
    QString blobContainer;
  };
  // Fills every record of the target, then shows or hides its linked objects by their fill.
  void FillShapes(const ShapeTarget& target, bool SlideWithSubQuery, RefreshState& st);
  void RefreshLayoutOf(std::int16_t SlideNumber, bool SlideWithSubQuery);
  // False when the refresh that called it ends here.
  bool AdvanceAfterRefresh(std::int16_t SlideNumber, bool SlideWithSubQuery, const RefreshState& st);
  void RefreshLinkedObjectsNow();
  void ApplyLinkedObjectInterval();
  void SaveThroughSaveRoad();
  void RefillConnectionNotUsed();
  bool UsesConnection(std::int32_t slide, int number) const;
  bool ShowWindowOpen() const;
  std::shared_ptr<clsConnection> ConnectionOf(const QString& number) const;
  const ShapeRecords& ShapesOf(std::int32_t slide) const;
  QString MasterConnectionOf(std::int32_t slide) const;
  std::shared_ptr<office::Presentation> ActivePresentationOfShow() const;
  std::int32_t ViewSlideIndex() const;
  std::int32_t PresentationSlideCount() const;
  // False once the engine was unloaded (the show ended) while a handler yielded.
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
  std::vector<std::shared_ptr<clsRTLayoutInfo>> LayoutInfo_;
  std::vector<std::int32_t> SlideLayouts_;
  std::vector<bool> LayoutGraphsFilled_;
  std::vector<bool> FilterSources_;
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
  std::shared_ptr<void> MediaPlayerEvents_;

  // State of the handlers.
  bool loaded_ = false;
  bool unloaded_ = false;
  bool terminated_ = false;
  // Depth of nested slide refreshes (the advance refreshes the slide again).
  int refreshDepth_ = 0;
  bool showEnding_ = false;
  // The page each scrolling graph was last filled with.
  QHash<const clsRTShapeInfo*, double> graphPages_;
  // Clock tick: the second last shown and the minute of the last save check.
  QDateTime LastClockTick_;
  int LastClockMinute_ = 0;
};

}  // namespace korrin
