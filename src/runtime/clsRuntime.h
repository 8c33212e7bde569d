// The runtime model of one presentation: per slide (index 0 the slide master) a record, the
// records of its data shapes and clocks, the connections it uses (opened and loaded once), the
// scroll settings and the refresh interval. A slide show's engine works on it; an off-line copy
// is made from it (the copy's values frozen, scroll pages made into slides, data tags removed).
// One object builds one model.
#pragma once

#include "model/OfflineRuntime.h"
#include "runtime/ShapeSnapshot.h"
#include "runtime/clsRTClockInfo.h"
#include "runtime/clsRTLayoutInfo.h"
#include "runtime/clsRTShapeInfo.h"
#include "runtime/clsRTSlideInfo.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace korrin {

class ConnectionCollection;
class ShowEngine;
class SplashSink;
class clsConnection;

namespace office {
class Presentation;
class Shape;
class Shapes;
class Slide;
class SlideShowWindow;
}  // namespace office

class clsshape;

class clsRuntime : public OfflineRuntime {
 public:
  static constexpr double kNoRefreshInterval = 999999999;
  static constexpr int kConnectionSlots = 1000;

  using SlideRecord = std::shared_ptr<clsRTSlideInfo>;
  using ShapeRecords = std::vector<std::shared_ptr<clsRTShapeInfo>>;
  using ClockRecords = std::vector<std::shared_ptr<clsRTClockInfo>>;

  clsRuntime();
  // Hides and drops the progress window in gSplash, releases the presentation and the
  // connections; never raises.
  ~clsRuntime() override;
  clsRuntime(const clsRuntime&) = delete;
  clsRuntime& operator=(const clsRuntime&) = delete;

  // Set before ActivePresentation.
  bool ShowProgressMeter = false;
  bool ForOfflineGeneration = false;
  // The presentation's saved state when its show began (-1 saved, 0 not); set before
  // StartTimers. The show's end gives it back, and its engine saves automatically only when -1.
  double SavedAtShowStart = 0;

  // The stored tag-format version (the last "MUNDARIX VERSION..." tag); 0 when none or not a
  // number. Never raises.
  std::int16_t KorrinVersion() const;

  // Builds the model (nothing for a presentation without the version tag). Application errors
  // pass through; any other failure is raised as application error 14.
  void UseLoadedConnections(std::shared_ptr<ConnectionCollection> loaded) override;
  void ActivePresentation(const std::shared_ptr<office::Presentation>& value) override;
  std::shared_ptr<office::Presentation> ActivePresentation() const { return presentation_; }

  // The number of slides the off-line copy will have; with IncludeScrollSteps the scroll pages
  // count too. 0 on any failure.
  std::int32_t SlideCount(bool IncludeScrollSteps) override;
  // Turns the model's presentation (a copy of the user's) into the off-line copy. ProgressMeter
  // may be null. Raises the first failure unchanged.
  void CreateOfflinePPT(SplashSink* ProgressMeter) override;

  // The model, for the show engine and for tests.
  bool ModelReady() const { return modelReady_; }
  const std::vector<SlideRecord>& SlideInfo() const { return slideInfo_; }
  const std::vector<ShapeRecords>& SlideInfoShapes() const { return slideInfoShapes_; }
  const std::vector<ClockRecords>& SlideInfoClocks() const { return slideInfoClocks_; }
  bool SlideInfoConnections(std::int32_t connection) const;
  bool SlideInfoUsedConnections(std::int32_t slide, std::int32_t connection) const;
  const QStringList& LinkedOLEObjects() const { return linkedOLEObjects_; }
  // The layouts of the slides that hold data shapes, and [slide index] the one of that slide
  // (-1: none).
  const std::vector<std::shared_ptr<clsRTLayoutInfo>>& LayoutInfo() const { return layoutInfo_; }
  const std::vector<std::int32_t>& SlideLayouts() const { return slideLayouts_; }
  // [connection number]: a "##FILTER=" placeholder of a needed connection names it; the show
  // reads it again whenever it reads the connections that depend on it.
  const std::vector<bool>& FilterSources() const { return filterSources_; }
  std::shared_ptr<ConnectionCollection> Connections() const { return connections_; }
  double RefreshInterval() const { return refreshInterval_; }
  double MinScrollTime() const { return minScrollTime_; }
  bool HasClockShapes() const { return hasClockShapes_; }
  bool HasFastClock() const { return hasFastClock_; }
  bool HasLinkedObjectRefresh() const { return hasLinkedObjectRefresh_; }
  bool HasDynamicMaster() const { return hasDynamicMaster_; }

  // The show (the host calls these in this order at its start and end).
  // Makes the engine, hands it the model, sets its timers and refreshes every slide once.
  // Application errors pass through; any other failure is raised as application error 25.
  void StartTimers();
  // What StartTimers does before it loads the engine: the model handed over and the timers set
  // for the deck, the show in `window`.
  void HandOver(ShowEngine& engine, const std::shared_ptr<office::SlideShowWindow>& window) const;
  void StopTimers();
  // The slide now on screen; ignored before the model is ready and while the engine moves the
  // show itself.
  void SetSlideShowNextSlide(double Index);
  // Every slide's advance settings and hidden flag as at the start of the show, every slide
  // showing the data the show read last, and a scrolled slide on its first page again.
  void ResetSlideInfo();
  // Restores each link's start mode: the update mode of every link, on the master and in
  // groups too, as at the start of the show.
  void UnSetLinkedObjects();
  // Restores the visibility of every shape (not only linked objects) as at the start of the
  // show.
  void ReVisibleLinkedObjects();
  // Around a save during the show: remember the show's transitions and shape visibility, write
  // the start-of-show ones, and put the show's back after the write. Slides are found by their
  // ID, so the notice slide the save inserts shifts nothing.
  // Each of the three carries whole transitions and shape visibility, not only hidden flags.
  void RememberSaveSlideInfoHidden();  // keeps the show's
  void ResetSlideInfoHidden();         // writes the start-of-show ones
  void ReApplySaveSlideInfoHidden();   // puts the show's back
  std::shared_ptr<ShowEngine> RuntimeTimer() const { return runtimeTimer_; }

 private:
  // What the show may change, as it was before the model was built.
  struct ShowTransition {
    std::int32_t hidden = 0, advanceOnClick = 0, advanceOnTime = 0;
    double advanceTime = 0;
  };
  // A slide's ID and its transition.
  using SlideTransitions = std::vector<std::pair<std::int32_t, ShowTransition>>;
  void RememberShowStart();
  SlideTransitions ReadTransitions() const;
  void WriteTransitions(const SlideTransitions& transitions) const;
  void EndShowEngine();
  static ShowTransition ReadTransition(const std::shared_ptr<office::Slide>& slide);
  static void WriteTransition(const std::shared_ptr<office::Slide>& slide, const ShowTransition& t);

  std::shared_ptr<ShowEngine> runtimeTimer_;
  bool showStartKnown_ = false;
  SlideTransitions startTransitions_;  // in slide order at the start
  ShapeSnapshot startShapes_;
  SlideTransitions saveTransitions_;
  ShapeSnapshot saveShapes_;

  // Model building.
  void Build();
  void RunTagUpgrades();
  // During an off-line generation a connection that cannot be read adds its error to Unread
  // instead of raising.
  void LoadConnections(bool IncludeFiltered, bool& HasFileConnections, QStringList& Unread);
  void LoadSlideScrollSettings(std::int32_t SlideIndex);
  void CopyScrollSettings(clsRTShapeInfo& record);
  void ConvertTableFormats(clsRTShapeInfo& record);
  void ChangeScrollingSlideAdvance(std::int32_t SlideIndex);
  void BuildSlideInfo(std::int32_t SlideIndex);
  // A shape of a slide as the passes meet it, its settings read at the first.
  struct ScannedShape;
  std::vector<ScannedShape> ScanSlideShapes(std::int32_t SlideIndex) const;
  static std::vector<ScannedShape> ScanShapes(const std::shared_ptr<office::Shapes>& shapes);
  void BuildShapeInfo(ScannedShape& Shp, std::int32_t SlideIndex, int Pass);
  // The record of a data shape met in this pass (clocks excepted), or null.
  static std::shared_ptr<clsRTShapeInfo> NewShapeRecord(const clsshape& settings,
                                                        const std::shared_ptr<office::Shape>& Shp,
                                                        std::int32_t ShapeNumber, std::int32_t GroupShapeNumber,
                                                        int Pass);
  void BuildLayoutInfo();
  void MarkFilterSources();
  void AddLinkedSource(const QString& source);
  std::int32_t CountSlideConnections(std::int32_t SlideIndex) const;

  // Off-line copies.
  struct PageCount {
    std::int32_t pages = 0;
    std::int32_t scrollingConnection = 0;  // 0: none
  };
  PageCount CountPages(std::int32_t SlideIndex) const;
  // The connections in collection order with their numbers and whether they are sub-queries,
  // read once: a copy asks for them on every slide.
  struct CountedConnection {
    std::shared_ptr<clsConnection> item;
    std::int32_t index = 0;
    bool subQuery = false;
  };
  const std::vector<CountedConnection>& CountedConnections() const;
  mutable std::vector<CountedConnection> countedConnections_;
  void ReinsertLinkedPicture(const std::shared_ptr<office::Slide>& Slide,
                             const std::shared_ptr<office::Shape>& Shape);
  void FillSlideValues(double Page, const std::shared_ptr<office::Slide>& Slide,
                       const clsRTSlideInfo& SlideInfo);
  void FillSlideShapes(int Pass, double Page, const std::shared_ptr<office::Slide>& Slide,
                       const clsRTSlideInfo& SlideInfo);
  void FillNotes(clsConnection& connection, const std::shared_ptr<office::Slide>& Slide);

  std::shared_ptr<clsConnection> ConnectionOf(const QString& tagNumber) const;
  // The handed-over connection of that number, nullptr when there is none.
  std::shared_ptr<clsConnection> LoadedConnection(const QString& number) const;
  std::vector<bool>& UsedRow(std::int32_t slide);

  std::shared_ptr<office::Presentation> presentation_;
  bool modelReady_ = false;

  std::vector<SlideRecord> slideInfo_;
  std::vector<ShapeRecords> slideInfoShapes_;
  std::vector<ClockRecords> slideInfoClocks_;
  std::vector<bool> slideInfoConnections_;
  std::vector<std::vector<bool>> slideInfoUsedConnections_;
  QStringList linkedOLEObjects_;
  std::vector<std::shared_ptr<clsRTLayoutInfo>> layoutInfo_;
  std::vector<std::int32_t> slideLayouts_;
  std::vector<bool> filterSources_;

  // Scroll settings of the slide LoadSlideScrollSettings loaded last.
  std::array<bool, kConnectionSlots> scrollEnabled_{};
  std::array<std::int32_t, kConnectionSlots> scrollStep_{};
  std::array<std::int32_t, kConnectionSlots> scrollTime_{};
  std::array<std::int32_t, kConnectionSlots> scrollOverPages_{};
  QString masterScrollingConnection_;
  std::array<std::int32_t, kConnectionSlots> maxScrollRow_{};
  // Slides an off-line copy made in place has inserted before the slide whose scroll settings
  // are read (its own tags then stand that many positions later).
  std::int32_t scrollTagsShift_ = 0;

  std::shared_ptr<ConnectionCollection> connections_;
  // Handed over by an off-line copy made in place: the fill has just loaded them.
  std::shared_ptr<ConnectionCollection> loadedConnections_;
  double refreshInterval_ = kNoRefreshInterval;
  double minScrollTime_ = 0;
  bool hasClockShapes_ = false;
  bool hasFastClock_ = false;
  bool hasLinkedObjectRefresh_ = false;
  bool hasDynamicMaster_ = false;
  std::int32_t connectionTagCount_ = 0;
};

}  // namespace korrin
