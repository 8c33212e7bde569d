// Clocks, automatic save, linked-object refresh, the end of a medium and the paused show.
#include "engine/EngineSupport_p.h"
#include "engine/FrmRuntimeTimer.h"

#include "common/DataPath.h"
#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "common/SystemUtilities.h"
#include "common/TagSeparator.h"
#include "common/VisibleSlides.h"
#include "connections/clsConnection.h"
#include "filling/LinkedObject.h"
#include "platform/format/Format.h"
#include "platform/format/Value.h"
#include "platform/office/OfficeApplication.h"
#include "platform/office/ApplicationEvents.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/LinkFormat.h"
#include "platform/office/Master.h"
#include "platform/office/OLEObject.h"
#include "platform/office/Presentation.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/SlideShowView.h"
#include "platform/office/SlideShowWindow.h"
#include "platform/office/SlideShowWindows.h"
#include "platform/office/Slides.h"
#include "platform/office/Tags.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "platform/system/Clock.h"

#include <QLocale>

#include <cmath>

namespace korrin {

using engine::Log;
using engine::Num;

namespace {

QString ClockText(const QDateTime& time, const QString& format) { return fmt::Format(fmt::Value(time), format); }

// The text is compared first, so a shape is touched only when its clock reads differently: a
// format showing just hours and minutes leads to one write a minute, though the timer asks every
// second.
void WriteClock(const std::shared_ptr<office::Shape>& shape, const QString& text) {
  const auto range = shape->TextFrame()->TextRange();
  if (range->Text() == text) return;
  Log(1, QStringLiteral("RefreshClocks:") + text);
  range->SetText(text);
}

// Stamps of linked sources: the form the model writes ("2000-01-01") and reads back, to the
// second.
QString StampText(const QDateTime& t) { return t.isValid() ? t.toString(Qt::ISODate) : QString(); }
// Accepts a full date and time or a date alone, which counts as midnight. Text that is neither
// yields an invalid time, so check validity before calculating with the result.
QDateTime ReadStamp(const QString& text) {
  QDateTime t = QDateTime::fromString(text.trimmed(), Qt::ISODate);
  if (!t.isValid()) t = QDateTime(QDate::fromString(text.trimmed(), Qt::ISODate), QTime(0, 0));
  return t;
}
// File times compare to the second, as the stamps hold them.
QDateTime ToSecond(const QDateTime& t) {
  if (!t.isValid()) return t;
  // Stamps are written without fractions of a second. A file time of 12:00:05.730 must become
  // 12:00:05 here, or it would differ from its own stamp at every tick and the links would be
  // refreshed without end.
  return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second()));
}

// Linked media count only when withMedia is set; linked pictures and linked OLE objects count
// either way.
bool IsLinkedShapeType(std::int32_t type, bool withMedia) {
  return type == office::msoLinkedPicture || type == office::msoLinkedOLEObject ||
         (withMedia && type == office::msoMedia);
}

}  // namespace

// Clocks.

void FrmRuntimeTimer::RefreshClocksMaster(const std::shared_ptr<office::Master>& Master, const QDateTime& Time) {
  // Entry 0 of SlideInfoClocks_ belongs to the master; the entries after it are reached by slide
  // index. The loop runs over a copy of the list, so a change to the member during the host calls
  // cannot upset the iteration.
  const ClockRecords records = SlideInfoClocks_.empty() ? ClockRecords{} : SlideInfoClocks_[0];
  for (const auto& R : records) {
    const auto shape = Master->Shapes()->Item(static_cast<std::int32_t>(R->ShapeNumber));
    // Without this test a master clock shape that has no text frame failed every tick before
    // any slide clock was written, and the show's clocks stood still.
    if (shape->HasTextFrame() != office::msoTrue) continue;
    WriteClock(shape, ClockText(Time, R->DateFormat));
  }
}

void FrmRuntimeTimer::RefreshClocks(const std::shared_ptr<office::Slide>& Slide, double SlideNr, const QDateTime& Time) {
  const auto index = static_cast<std::int32_t>(SlideNr);
  // The list may be shorter than the show: with five entries the last index is 4, and slide 5
  // simply has no clocks to write.
  if (index < 0 || index >= static_cast<std::int32_t>(SlideInfoClocks_.size())) return;
  const ClockRecords records = SlideInfoClocks_[index];
  for (const auto& R : records) {
    const auto shape = Slide->Shapes()->Item(static_cast<std::int32_t>(R->ShapeNumber));
    if (shape->HasTextFrame() != office::msoTrue) continue;
    WriteClock(shape, ClockText(Time, R->DateFormat));
  }
}

// Writes the master's clocks, then those of the current slide and of the next visible one, so that
// the next slide already carries the right time when it appears. The automatic save rides on the
// same timer.
void FrmRuntimeTimer::tmrClock_Timer() {
  try {
    const QDateTime now = sys::Now();
    const QDateTime t = ToSecond(now);
    // The timer may fire several times within a second; only a second that has not been completed
    // yet gets past this line.
    if (t == LastClockTick_) return;
    const std::int32_t windows = gPowerPoint ? gPowerPoint->SlideShowWindows()->Count() : 0;
    Log(2, QStringLiteral("Tmrclock timer ss: ") + QString::number(windows));
    if (windows == 0) return;
    CurrentSlide_ = ViewSlideIndex();
    const auto presentation = ActivePresentationOfShow();
    if (!SlideInfoClocks_.empty() && !SlideInfoClocks_[0].empty()) RefreshClocksMaster(presentation->SlideMaster(), t);
    // A position beyond the last slide has no slide to fetch. The tick is then not marked as done,
    // and neither the minute nor the automatic save is looked at.
    if (CurrentSlide_ <= ShowSlideCount_) {
      const auto current = static_cast<std::int16_t>(CurrentSlide_);
      RefreshClocks(presentation->Slides()->Item(current), current, t);
      if (ShowSlideCount_ > 1) {
        const std::int16_t next = modGlobalFunctions::GetNextVisibleSlide(presentation, current);
        // When the search comes back to the current slide, its clocks have just been written and
        // need no second pass.
        if (next != current) RefreshClocks(presentation->Slides()->Item(next), next, t);
      }
      // Set only after the writes went through. A tick that threw leaves the old value, so the
      // next firing tries again even within the same second.
      LastClockTick_ = t;
      const int minute = sys::Now().time().minute();
      // Compares the minute of the hour only, which is enough to ask for a save about once a
      // minute; AutoSave itself decides whether one is due.
      if (minute != LastClockMinute_) {
        LastClockMinute_ = minute;
        if (SavedAtShowStart == -1) AutoSave();
      }
    }
    Log(2, QStringLiteral("Tmrclock done") + QString::number(windows));
  } catch (...) {
    CatchError();
    Log(2, QStringLiteral("Tmrclock timer error: ") + gErrDescription + QStringLiteral(" ") + Num(gErrNumber));
    if (gErrNumber == AppError::appNumber(16)) return;
    // The original switched the clocks off for good on an outage error; the next second tries
    // again instead.
    if (engine::IsOutageError(gErrNumber)) return;
    Log(1, QStringLiteral("Ending refresh time. ") + Num(gErrNumber));
  }
}

// Automatic save.

void FrmRuntimeTimer::AutoSave() {
  if (SavedAtShowStart != -1) return;
  if (!(sys::Now() > NextAutoSave_)) return;
  Log(0, QStringLiteral("AutoSave 1"));
  // Half an hour applies when the setting cannot be read, because IgnoringErrors then leaves this
  // value in place.
  std::int32_t minutes = 30;
  IgnoringErrors([&] { minutes = modDeclares::GetAutoSaveInterval(); });
  // Zero means no automatic save. The next look is still set 30 minutes ahead, so an interval
  // entered while the show runs is noticed by then.
  if (minutes == 0) {
    NextAutoSave_ = sys::Now().addSecs(30 * 60);
    return;
  }
  Log(0, QStringLiteral("AutoSave 2"));
  try {
    SaveThroughSaveRoad();
  } catch (...) {
    // The failure is recorded and goes no further, so the next save is still scheduled below and a
    // full disk, say, does not lead to an attempt every minute.
    CatchError();
    Log(3, QStringLiteral("Save: ") + gErrDescription);
    // Nobody watches a kiosk's debug log: the show's error log gets it, and its end offers it.
    modGlobalFunctions::LogError(ErrorLogLine(gErrDescription, gErrNumber, gErrSource));
  }
  Log(0, QStringLiteral("AutoSave 3"));
  // Read again because the setting may have changed during the save; if reading fails, the earlier
  // value stays. A zero found here makes the next call due at once, and that call takes the
  // 30-minute branch above.
  IgnoringErrors([&] { minutes = modDeclares::GetAutoSaveInterval(); });
  // Counted from the end of the save, not its start: an interval of 10 puts the next one 600
  // seconds from now. The 60LL makes the multiplication 64 bits wide.
  NextAutoSave_ = sys::Now().addSecs(60LL * minutes);
}

// The host's save road blanks the values and puts back the transitions and hidden flags the
// show changed before it writes, so the file never holds the show's state. The engine only
// writes the file itself when no handler did.
void FrmRuntimeTimer::SaveThroughSaveRoad() {
  const auto presentation = ActivePresentationOfShow();
  const std::int32_t saved = presentation->Saved();
  // Cleared so that the flag can serve as an answer: if it is true again after the handlers have
  // run, one of them has written the file.
  presentation->SetSaved(office::msoFalse);
  try {
    if (gPowerPoint) {
      for (const auto& sink : gPowerPoint->EventSinks()) {
        // A handler may bring this object's life to an end. Asked before each further handler, so
        // that the save is then dropped, direct write included.
        if (!Alive()) return;
        sink->PresentationSave(presentation);
      }
    }
    if (presentation->Saved() == office::msoTrue) return;
    // Raised only around the engine's own write, not while the handlers run. Each way out of Save,
    // normal or by exception, must lower it again.
    gAutoSaving = true;
    presentation->Save();
    gAutoSaving = false;
  } catch (...) {
    // A save that failed changed nothing.
    gAutoSaving = false;
    // Guarded on its own, so that a failure to restore the flag cannot replace the save error that
    // is thrown on to AutoSave.
    IgnoringErrors([&] { presentation->SetSaved(saved); });
    throw;
  }
}

// Starts the save interval afresh once a day. With NextDayDate_ on the 5th, the first call after
// midnight of that day moves it to the 6th, and an interval of 30 sets the next save half an hour
// from then.
void FrmRuntimeTimer::ResetAutoSaveAtDayChange() {
  IgnoringErrors([&] {
    if (!(sys::Now() > QDateTime(NextDayDate_, QTime(0, 0)) && SavedAtShowStart == -1)) return;
    // The date moves before the setting is read, so an error in reading it does not repeat the
    // reset at every call; NextAutoSave_ then keeps its old time.
    NextDayDate_ = sys::Date().addDays(1);
    NextAutoSave_ = sys::Now().addSecs(60LL * modDeclares::GetAutoSaveInterval());
  });
}

// Linked objects.

void FrmRuntimeTimer::tmrRefreshLinkedObjects_Timer() {
  Log(0, QStringLiteral("tmrRefreshLinkedObjects_Timer 1 "));
  Log(0, QStringLiteral("tmrRefreshLinkedObjects_Timer 2 "));
  if (!ShowWindowOpen()) return;
  // Read at every tick, so a changed setting takes effect while the show is running.
  IgnoringErrors([&] { ApplyLinkedObjectInterval(); });
  const QString sep = modGlobalFunctions::GetTagSeparator();
  // A slide without tags made the original update every link at every tick; the sources'
  // file times alone decide now.
  bool due = false;
  // Kept outside the loop's body: an entry that carries no readable number takes over the last one
  // read before it.
  double slideNumber = 0;
  Log(0, QStringLiteral("tmrRefreshLinkedObjects_Timer 4 "));
  for (qsizetype i = 1; i < LinkedOLEObjects_.size(); ++i) {
    // Each entry has its own guard, so one unreachable source does not keep the others from being
    // checked.
    IgnoringErrors([&] {
      Log(0, QStringLiteral("tmrRefreshLinkedObjects_Timer 5 "));
      const QString entry = LinkedOLEObjects_[i];
      QString source;
      QDateTime current;
      bool entryDue = false;
      // A complete entry is source, stamp and slide number joined by the separator. A bare source
      // has no stamp to compare, so it is due at once and is stored below in the complete form,
      // which lets the next tick go by file time.
      if (entry.contains(sep)) {
        Log(0, QStringLiteral("tmrRefreshLinkedObjects_Timer 6 "));
        const QStringList fields = entry.split(sep);
        source = fields.value(0);
        const QDateTime stamp = ReadStamp(fields.value(1));
        if (fields.size() > 2) {
          bool ok = false;
          const double n = fields[2].toDouble(&ok);
          if (ok) slideNumber = n;
        }
        current = ToSecond(sys::fileModified(source));
        const QString upper = source.toUpper();
        // Web addresses and an empty source are due at every tick, since no file time can show
        // whether they changed. The upper-case copy makes the test ignore case.
        entryDue = stamp != current || upper.startsWith(QLatin1String("HTTP://")) ||
                   upper.startsWith(QLatin1String("HTTPS://")) || upper.startsWith(QLatin1String("FTP://")) ||
                   source.isEmpty();
        Log(2, QStringLiteral("filename:") + source);
        Log(2, QStringLiteral("lastts:") + fields.value(1));
        Log(2, QStringLiteral("ts:") + StampText(current));
      } else {
        source = entry;
        current = ToSecond(sys::fileModified(source));
        entryDue = true;
      }
      if (entryDue) due = true;
      // Tests due, not entryDue: from the first due entry on, each later one is rewritten too.
      // Entries passed over before that already hold the current time, so no stamp is left behind.
      if (due) LinkedOLEObjects_[i] = source + sep + StampText(current) + sep + Num(slideNumber);
    });
  }
  Log(2, QStringLiteral("rlo 3"));
  if (due) RefreshLinkedObjectsNow();
  Log(2, QStringLiteral("Stop refresh linked objects"));
}

void FrmRuntimeTimer::ApplyLinkedObjectInterval() {
  const QString value = modGlobalFunctions::GetSettingValue(QStringLiteral("RefreshLinkedObjects"), QString());
  if (value.isEmpty()) return;
  bool ok = false;
  double seconds = QLocale().toDouble(value, &ok);
  // The setting is in seconds. The user's locale is tried first, which reads "2,5" on a German
  // system; plain notation such as "2.5" is the second try. Either gives 2500 ms.
  if (!ok) seconds = value.toDouble(&ok);
  if (!ok || !std::isfinite(seconds)) return;
  const double ms = seconds * 1000;
  if (ms == tmrRefreshLinkedObjects_.Interval()) return;
  const double rounded = std::nearbyint(ms);
  // A negative value or one above the timer's limit is ignored, and the interval in force stays.
  if (rounded < 0 || rounded > sys::Timer::kMaxInterval) return;
  tmrRefreshLinkedObjects_.setInterval(static_cast<int>(rounded));
}

// Works in two rounds: first each link is updated from its present source, then each slide is gone
// through again to give recorded shapes the source their data row names now. Guards around single
// shapes let the rest carry on when one link fails.
void FrmRuntimeTimer::RefreshLinkedObjectsNow() {
  Log(2, QStringLiteral("rlo 4"));
  std::shared_ptr<office::Presentation> show;
  IgnoringErrors([&] { show = ShowWindow_->Presentation(); });
  if (!show) return;
  const QString fullName = show->FullName();
  // Every link of the presentation takes its source afresh.
  IgnoringErrors([&] {
    const std::int32_t count = show->Slides()->Count();
    for (std::int32_t s = 1; s <= count; ++s) {
      const auto shapes = show->Slides()->Item(s)->Shapes();
      for (std::int32_t k = 1; k <= shapes->Count(); ++k)
        IgnoringErrors([&] {
          const auto shape = shapes->Item(k);
          if (IsLinkedShapeType(shape->Type(), true)) shape->LinkFormat()->Update();
        });
    }
  });
  // Stays 0 if the slides cannot be counted, and the second round is then skipped.
  std::int32_t slideCount = 0;
  IgnoringErrors([&] { slideCount = show->Slides()->Count(); });
  for (std::int32_t s = 1; s <= slideCount; ++s) {
    IgnoringErrors([&] {
      const auto slide = show->Slides()->Item(s);
      const std::int32_t index = slide->SlideIndex();
      const auto shapes = slide->Shapes();
      const ShapeRecords records = ShapesOf(index);
      // A slide without records has no data to draw paths from. Its linked pictures and OLE
      // objects get their own source path set again, media are left out, and the return ends this
      // slide only.
      if (records.empty()) {
        for (std::int32_t k = 1; k <= shapes->Count(); ++k)
          IgnoringErrors([&] {
            const auto shape = shapes->Item(k);
            if (!IsLinkedShapeType(shape->Type(), false)) return;
            const auto link = shape->LinkFormat();
            link->SetSourceFullName(link->SourceFullName());
          });
        return;
      }
      for (const auto& R : records) {
        IgnoringErrors([&] {
          const auto connection = ConnectionOf(R->ConnectionTagNumber);
          const auto shape = shapes->Item(static_cast<std::int32_t>(R->ShapeNumber));
          // Scrolling shapes follow their own moving row; the others stay on the row recorded for
          // them.
          const double row = R->IsScrolling ? R->ScrollRow : R->Row;
          if (!IsLinkedShapeType(shape->Type(), true)) return;
          // Row 0 stands for no data row: the shape is filled with an empty path and the
          // connection is not asked for a value.
          if (row == 0) {
            modGlobalFunctions::FillLinkedObjectShape(fullName, shape, QString(), true, false);
            return;
          }
          // A picture held in the database is written out again; its bytes are no path.
          QString path;
          if (connection->IsBlob(R->Column)) {
            BlobPlace place;
            place.container = BlobPlace::Slide(index);
            place.shape = static_cast<std::int32_t>(R->ShapeNumber);
            place.groupItem = static_cast<std::int32_t>(R->GroupShapeNumber);
            path = connection->FillBlob(fullName, place, row, R->Column);
          } else {
            const QString value = connection->GetValueObject(row, R->Column, R->Folder, R->Extension, 1, false);
            path = modGlobalFunctions::ResolveDataPath(value, fullName);
          }
          Log(1, QStringLiteral("Column:") + R->Column + QStringLiteral(":Rownbr:") + Num(row) +
                     QStringLiteral(":Value:") + path);
          R->ValidLinkedObject = modGlobalFunctions::FillLinkedObjectShape(fullName, shape, path, true, true);
          // Reached only when the fill did not throw, so after an error the record keeps its
          // former value.
          R->CurrentValue = path;
        });
      }
      // Runs after the records so that shapes just given a new path are loaded from it; linked
      // shapes without a record are updated along with them.
      for (std::int32_t k = 1; k <= shapes->Count(); ++k)
        IgnoringErrors([&] {
          const auto shape = shapes->Item(k);
          if (!IsLinkedShapeType(shape->Type(), true)) return;
          const auto link = shape->LinkFormat();
          link->SetSourceFullName(link->SourceFullName());
          link->Update();
        });
    });
  }
}

// The media player and the show window.

void FrmRuntimeTimer::MediaPlayer(const std::shared_ptr<office::OLEObject>& Value) {
  // The old subscription goes first, so the former player can no longer move the show. Passing
  // null just detaches the player.
  MediaPlayerEvents_.reset();
  MediaPlayer_ = Value;
  if (!Value) return;
  // The callback holds only a weak reference: it does not keep this object alive, and an event
  // arriving after release or unloading is dropped.
  std::weak_ptr<FrmRuntimeTimer> weak = weak_from_this();
  IgnoringErrors([&] {
    MediaPlayerEvents_ = Value->Advise([weak](const QString& event, const QVariantList& args) {
      const auto self = weak.lock();
      if (!self || self->unloaded_ || args.isEmpty()) return;
      if (event.compare(QLatin1String("PlayStateChange"), Qt::CaseInsensitive) == 0)
        self->MediaPlayer_PlayStateChange(args.front().toInt());
    });
  });
}

void FrmRuntimeTimer::MediaPlayer_PlayStateChange(std::int32_t NewState) {
  if (NewState != 8) return;
  IgnoringErrors([&] {
    const auto view = ShowWindow_->View();
    // A paused show stays where it is, whatever its media do.
    constexpr std::int32_t kPaused = 2;
    if (view->State() == kPaused) return;
    Log(2, QStringLiteral("gotoslide 35 view.next playstatechange"));
    const auto position = static_cast<std::int16_t>(view->CurrentShowPosition());
    // The next slide is looked up from the present position, so hidden slides are passed over;
    // msoTrue makes the slide start from its beginning.
    view->GotoSlide(modGlobalFunctions::GetNextVisibleSlide(ShowWindow_->Presentation(), position), office::msoTrue);
  });
}

void FrmRuntimeTimer::tmrBringToFront_Timer() {
  IgnoringErrors([&] {
    constexpr std::int32_t kPaused = 2;
    // Only a paused show is brought forward. Errors, such as a window already closed, are ignored.
    if (ShowWindow_->View()->State() == kPaused) ShowWindow_->Activate();
  });
}

void FrmRuntimeTimer::TmrRestartSlideShow_Timer() {}

void FrmRuntimeTimer::tmrNextSlideEvent_Timer() {
  // Nothing switches this timer on; it fires once when something does.
  IgnoringErrors([&] {
    if (!ShowWindowOpen()) return;
    tmrNextSlideEvent_.setEnabled(false);
  });
}

}  // namespace korrin
