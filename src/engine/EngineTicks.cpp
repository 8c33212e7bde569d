// The data tick and the connection tick: re-query the connections the shown slides use and
// refresh the master, the slide on screen, the next visible slide and the hidden ones between.
#include "engine/EngineSupport_p.h"
#include "engine/FrmRuntimeTimer.h"

#include "common/Settings.h"
#include "common/VisibleSlides.h"
#include "connections/ConnectionCollection.h"
#include "connections/clsConnection.h"
#include "platform/office/OfficeApplication.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/SlideShowWindow.h"
#include "platform/office/Presentation.h"
#include "platform/office/Slide.h"
#include "platform/office/SlideShowTransition.h"
#include "platform/office/SlideShowWindows.h"
#include "platform/office/Slides.h"
#include "platform/system/Clock.h"

#include <vector>

namespace korrin {

using engine::Log;

namespace {

// A setting that is absent reads as empty and so counts as off; only the exact text "1" switches
// it on.
bool SettingIsOne(const char* name) {
  return modGlobalFunctions::GetSettingValue(QString::fromLatin1(name), QString()) == QLatin1String("1");
}

}  // namespace

bool FrmRuntimeTimer::ShowWindowOpen() const {
  return gPowerPoint && gPowerPoint->SlideShowWindows()->Count() > 0;
}

// The collection is keyed by three digits, so "7" has to become "007" before the lookup. Without a
// collection the result is null.
std::shared_ptr<clsConnection> FrmRuntimeTimer::ConnectionOf(const QString& number) const {
  if (!Connections_) return nullptr;
  return Connections_->Item(engine::ConnectionKey(number));
}

// One tick works in a fixed order: choose the connections to examine, requery them, then refresh
// the master, the slide on screen and the others. Refreshing and yielding can let the show end in
// the middle of the tick, so each such step is followed by a test of Alive() before members are
// used again.
void FrmRuntimeTimer::tmrData_Timer() {
  try {
    Log(0, QStringLiteral("tmrdata_timer 1 "));
    // A tick that runs inside a refresh (the first refresh of every slide yields) is no sign
    // that the show has started.
    const bool outsideRefresh = refreshDepth_ == 0;
    ResetAutoSaveAtDayChange();
    if (!ShowWindowOpen()) return;

    const auto presentation = ShowWindow_->Presentation();
    // Written straight to the field: the CurrentSlide setter would send the scrolling lists back
    // to their first rows on every tick.
    CurrentSlide_ = ViewSlideIndex();
    const auto current = static_cast<std::int16_t>(CurrentSlide_);
    const std::int16_t next = modGlobalFunctions::GetNextVisibleSlide(presentation, current);
    const bool firstSlideOnly = SettingIsOne("RefreshOnFirstSlideOnly");
    const bool allSlides = SettingIsOne("AlwaysRefreshAllSlides");
    const std::int16_t firstVisible = modGlobalFunctions::GetFirstVisibleSlide(presentation);

    // ShowSlideCount_ was taken when ActivePresentation received the window, while slideCount is
    // counted afresh, so the two can differ if slides were added or removed since.
    if (CurrentSlide_ <= ShowSlideCount_) {
      const std::int32_t slideCount = presentation->Slides()->Count();
      // Indexed by connection number, so slot 0 stays unused and a number outside the slots is
      // skipped.
      std::vector<bool> examine(kConnectionSlots, false);
      bool subQuery = false;
      if (firstSlideOnly || allSlides) {
        if (Connections_)
          for (const auto& entry : *Connections_) {
            const int n = entry.item->ConnectionTagNumber().toInt();
            if (n > 0 && n < kConnectionSlots) examine[n] = true;
          }
      } else {
        std::vector<std::int32_t> range;
        // The range follows the show round its end: with current 5, next 2 and 6 slides it is 5,
        // 6, 1, 2. When current and next are the same slide the second branch takes in all slides,
        // so hidden ones count too.
        if (current < next) {
          for (std::int32_t s = current; s <= next; ++s) range.push_back(s);
        } else {
          for (std::int32_t s = current; s <= slideCount; ++s) range.push_back(s);
          for (std::int32_t s = 1; s <= next; ++s) range.push_back(s);
        }
        if (Connections_)
          for (const std::int32_t s : range)
            for (const auto& entry : *Connections_) {
              const int n = entry.item->ConnectionTagNumber().toInt();
              if (n <= 0 || n >= kConnectionSlots) continue;
              const bool sub = entry.item->IsSubQuery();
              const bool source = n < static_cast<int>(FilterSources_.size()) && FilterSources_[n];
              // A connection is examined if slide 0 or a slide of the range uses it. Sub-queries
              // and filter sources are added regardless, since a slide can depend on them without
              // listing them as used.
              if (UsesConnection(0, n) || UsesConnection(s, n) || sub || source) examine[n] = true;
              if (sub) subQuery = true;
            }
      }

      bool requery = true;
      // Order matters: the first setting limits requerying to the first visible slide, and
      // AlwaysRefreshAllSlides, tested after it, overrides that limit.
      if (firstSlideOnly && current != firstVisible) requery = false;
      if (allSlides) requery = true;

      bool dataChanged = false;
      if (requery) {
        QDateTime before;
        for (int n = 1; n < kConnectionSlots; ++n) {
          if (!examine[n]) continue;
          std::shared_ptr<clsConnection> connection;
          IgnoringErrors([&] { connection = ConnectionOf(engine::ConnectionKey(n)); });
          IgnoringErrors([&] { before = connection->FileTimestamp; });
          // While the connection timer is enabled, reading the sources is left to its tick; this
          // tick reads them itself only when that timer is off.
          if (!tmrConnections_.Enabled() && connection) RequeryOne(*connection);
          bool changed = true;
          IgnoringErrors([&] { changed = connection->FileTimestamp != before; });
          if (changed) {
            // The flags do not tell which connection filled a graph, so new rows from any one of
            // them clear the flags of all slides and layouts.
            for (std::int32_t s = 1; s <= slideCount && s < static_cast<std::int32_t>(SlideGraphsFilled_.size()); ++s)
              SlideGraphsFilled_[s] = false;
            LayoutGraphsFilled_.assign(LayoutGraphsFilled_.size(), false);
            dataChanged = true;
          }
        }
      }

      Log(0, QStringLiteral("tmrdata_timer 2"));
      // After this line at least one of the two flags is set, so a tick that gets this far always
      // refreshes.
      if (!Scrolling_ && !dataChanged) Scrolling_ = true;

      if (Scrolling_ || dataChanged) {
        Log(0, QStringLiteral("tmrdata_timer 3"));
        std::vector<bool> refreshed(static_cast<std::size_t>(ShowSlideCount_) + 1, false);
        // The loops below can run to the live slide count, which may be beyond the size fixed from
        // ShowSlideCount_; such a slide is refreshed but not noted.
        auto mark = [&](std::int32_t s) {
          if (s >= 0 && s < static_cast<std::int32_t>(refreshed.size())) refreshed[s] = true;
        };
        Log(0, QStringLiteral("tmrdata_timer 3a"));
        // Slide 0 stands for the master and comes before the slides that show it.
        if (HasDynamicMaster) RefreshSlide(0, false);
        if (!Alive()) return;
        Log(0, QStringLiteral("tmrdata_timer 3b"));
        Log(0, Scrolling_ ? QStringLiteral("tmrdata_timer 3c") : QStringLiteral("tmrdata_timer 3d"));
        RefreshSlide(current, subQuery);
        mark(current);
        Log(0, QStringLiteral("tmrdata_timer 3e"));
        yieldChecked();
        if (!Alive()) return;

        if (allSlides) {
          Log(0, QStringLiteral("AlwaysRefreshAllSlides"));
          const std::int32_t count = presentation->Slides()->Count();
          for (std::int32_t i = 1; i <= count; ++i) {
            if (i == current) continue;
            Log(0, QStringLiteral("AlwaysRefreshAllSlides RefreshSlide ") + QString::number(i));
            RefreshSlide(static_cast<std::int16_t>(i), subQuery);
            if (!Alive()) return;
            mark(i);
          }
        } else {
          Log(0, QStringLiteral("tmrdata_timer 4"));
          if (ShowSlideCount_ > 1) {
            // With a single visible slide, next is the slide just refreshed and needs no second
            // turn.
            if (next != current) {
              yieldChecked();
              if (!Alive()) return;
              Log(0, Scrolling_ ? QStringLiteral("tmrdata_timer 5") : QStringLiteral("tmrdata_timer 6"));
              RefreshSlide(next, subQuery);
              mark(next);
              yieldChecked();
              if (!Alive()) return;
            }
            auto hidden = [&](std::int32_t i) {
              return presentation->Slides()->Item(i)->SlideShowTransition()->Hidden() == office::msoTrue;
            };
            // Refreshes only the hidden slides of a stretch, so that they hold current data if
            // they are shown later. The caller splits a stretch that passes the end: from 5 to 2
            // of 6 slides it is 5 to 6, then 1 to 2. Alive() is part of the loop condition because
            // each refresh may end the show.
            auto refreshHidden = [&](std::int32_t from, std::int32_t to, const QString& line) {
              for (std::int32_t i = from; i <= to && Alive(); ++i) {
                if (!hidden(i)) continue;
                Log(0, line);
                RefreshSlide(static_cast<std::int16_t>(i), subQuery);
                mark(i);
              }
            };
            if (current < next) {
              refreshHidden(current, next, QStringLiteral("tmrdata_timer 7"));
            } else {
              refreshHidden(current, slideCount, QStringLiteral("tmrdata_timer 8"));
              refreshHidden(1, next, QStringLiteral("tmrdata_timer 9"));
            }
            if (!Alive()) return;
            Log(0, QStringLiteral("tmrdata_timer 10"));
            // Gives waiting events one turn for each slide lying between the current and the next,
            // and stops as soon as the show has ended.
            auto yieldBetween = [&](std::int32_t from, std::int32_t to) {
              for (std::int32_t i = from; i <= to && Alive(); ++i)
                if (i != current) yieldChecked();
            };
            if (current < next) {
              yieldBetween(current + 1, next - 1);
            } else {
              yieldBetween(current + 1, slideCount);
              yieldBetween(1, next - 1);
            }
            if (!Alive()) return;
          }
          // New rows concern slides outside the stretch as well, so all that are not yet noted as
          // refreshed get their turn now. Without new data they are left for a later tick.
          if (dataChanged)
            for (std::int32_t i = 1; i <= static_cast<std::int32_t>(ShowSlideCount_) && Alive(); ++i)
              if (!refreshed[i]) RefreshSlide(static_cast<std::int16_t>(i), subQuery);
          if (!Alive()) return;
        }
      }
      // When the first refresh of every slide failed at the show's start, the show was never
      // marked ready and its slide on screen would never scroll; a tick that refreshed the
      // shown slides marks it.
      if (outsideRefresh) Ready = true;
      Log(0, QStringLiteral("tmrdata_timer 11"));
      if (SavedAtShowStart == -1) AutoSave();
      yieldChecked();
      if (!Alive()) return;
      Log(0, QStringLiteral("tmrdata_timer 12"));
    }
    Log(0, QStringLiteral("tmrdata_timer exit"));
    Log(0, QStringLiteral("tmrdata_timer 99"));
  } catch (...) {
    CatchError();
    Log(2, QStringLiteral("Tmrdata timer error: ") + gErrDescription);
    // The original switched the data timer off for good here; a database that is away for a
    // while would then freeze the show until it is restarted. The tick ends, the timer runs on.
  }
}

// RefreshOnFirstSlideOnly holds back the reading of sources but not the pass over the slides, so a
// schedule can still open or close a slide on this tick.
void FrmRuntimeTimer::tmrConnections_Timer() {
  try {
    Log(1, QStringLiteral("Refresh connections"));
    if (!ShowWindowOpen()) return;
    if (!SettingIsOne("RefreshOnFirstSlideOnly")) {
      RequeryConnections();
      RefillConnectionNotUsed();
    }
    // Whatever the sources did, the slides' schedules and their lack of data still apply.
    for (std::int32_t i = 1; i <= static_cast<std::int32_t>(ShowSlideCount_) && Alive(); ++i) HideUnhideSlides(i);
    Log(1, QStringLiteral("Refresh connections done"));
  } catch (...) {
    CatchError();
    Log(2, QStringLiteral("tmrconnections timer error: ") + gErrDescription);
  }
}

// Called by the scrolling code at the start of a round. Errors end here, so that the caller still
// resets its rows. HideUnhideSlides may move the view to another slide before this returns.
void FrmRuntimeTimer::RefreshConnectionsForced() {
  try {
    Log(1, QStringLiteral("Refresh connections forced"));
    RequeryConnections();
    RefillConnectionNotUsed();
    for (std::int32_t i = 1; i <= static_cast<std::int32_t>(ShowSlideCount_) && Alive(); ++i) HideUnhideSlides(i);
  } catch (...) {
    CatchError();
  }
}

// The complement of SlideInfoConnections_ over all slots: a number beyond the end of that table
// counts as not used. Slot 0 is no connection and stays false.
void FrmRuntimeTimer::RefillConnectionNotUsed() {
  ConnectionNotUsed_.assign(kConnectionSlots, false);
  for (int n = 1; n < kConnectionSlots; ++n)
    ConnectionNotUsed_[n] = !(n < static_cast<int>(SlideInfoConnections_.size()) && SlideInfoConnections_[n]);
}

// The slide's own records or those of its layout.
bool FrmRuntimeTimer::UsesConnection(std::int32_t slide, int number) const {
  if (slide < 0 || number < 0) return false;
  // The layout is asked first, and a slide without a layout entry falls through to its own row.
  // Slide 0 skips this part and is judged by its own row alone.
  if (slide < static_cast<std::int32_t>(SlideLayouts_.size()) && slide > 0) {
    const std::int32_t entry = SlideLayouts_[static_cast<std::size_t>(slide)];
    if (entry >= 0 && entry < static_cast<std::int32_t>(LayoutInfo_.size()) && LayoutInfo_[entry]) {
      const auto& used = LayoutInfo_[entry]->UsedConnections;
      if (number < static_cast<int>(used.size()) && used[number]) return true;
    }
  }
  if (slide >= static_cast<std::int32_t>(SlideInfoUsedConnections_.size())) return false;
  const auto& row = SlideInfoUsedConnections_[slide];
  return number < static_cast<int>(row.size()) && row[number];
}

// Reads every connection the slides use, wherever they stand in the show, unlike the data tick,
// which keeps to a range. The guard round the lookup lets a number missing from the collection
// pass without stopping the rest.
void FrmRuntimeTimer::RequeryConnections() {
  for (int n = 1; n < kConnectionSlots; ++n) {
    if (!(n < static_cast<int>(SlideInfoConnections_.size()) && SlideInfoConnections_[n])) continue;
    std::shared_ptr<clsConnection> connection;
    IgnoringErrors([&] { connection = ConnectionOf(engine::ConnectionKey(n)); });
    if (connection) RequeryOne(*connection);
  }
}

// Each source is read on its own: its failure holds back no other source, and the show has
// nobody to tell but its error log, where each outage goes once with its reason. The rows read
// before stay on the slides.
void FrmRuntimeTimer::RequeryOne(clsConnection& connection) {
  // Kept from before the read, because a changed timestamp is the sign of new rows, both for the
  // test below and for the data tick.
  const QDateTime before = connection.FileTimestamp;
  try {
    connection.Requery();
  } catch (...) {
    CatchError();
    Log(2, QStringLiteral("Requery failed: ") + gErrDescription);
    IgnoringErrors([&] { connection.ReportOutage(); });
    // Leaving here keeps the outage open; going on could end it straight after it was reported.
    return;
  }
  // A database tells that it answered only by new rows; a file that is there answers.
  if (connection.ConnectionType() != clsConnection::kDatabase || connection.FileTimestamp != before)
    connection.EndOutage();
}

}  // namespace korrin
