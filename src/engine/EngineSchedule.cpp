// Slide hiding: a slide whose data is exhausted hides itself when it asks to; a slide with a
// display schedule (written by a separate scheduling program) is shown only inside its dates,
// times of day and weekdays. The schedule text comes from outside: every field is parsed
// defensively, and a field that does not parse keeps its default.
#include "engine/EngineSupport_p.h"
#include "engine/FrmRuntimeTimer.h"

#include "common/TagSeparator.h"
#include "common/VisibleSlides.h"
#include "platform/format/Conversions.h"
#include "platform/format/Value.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/Presentation.h"
#include "platform/office/Slide.h"
#include "platform/office/SlideShowTransition.h"
#include "platform/office/SlideShowView.h"
#include "platform/office/SlideShowWindow.h"
#include "platform/office/Slides.h"
#include "platform/office/Tags.h"
#include "platform/system/Clock.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace korrin {

using engine::Log;

namespace {

// GetSlideScheduleTag compares the first nine characters of a tag's name with this text, so a text
// of another length needs a change there too.
const QString kScheduleTag = QStringLiteral("QUENDRAIL");

std::optional<bool> ReadTruth(const QString& text) {
  const QString t = text.trimmed();
  if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  bool ok = false;
  const double n = t.toDouble(&ok);
  if (ok && std::isfinite(n)) return n != 0;
  return std::nullopt;
}

// Eight digits: month, day, year. A day past the end of its month is the month's last day.
std::optional<QDate> ReadDate(const QString& text) {
  static const QRegularExpression eight(QStringLiteral("^\\d{8}$"));
  const QString t = text.trimmed();
  if (!eight.match(t).hasMatch()) return std::nullopt;
  const int month = t.left(2).toInt();
  const int day = t.mid(2, 2).toInt();
  const int year = t.mid(4, 4).toInt();
  // "02312024" passes as month 2, day 31, year 2024 and comes out as 29 February 2024; "13012024"
  // stops here on its month.
  if (month < 1 || month > 12 || day < 1 || year < 100) return std::nullopt;
  const QDate first(year, month, 1);
  if (!first.isValid()) return std::nullopt;
  return QDate(year, month, std::min(day, first.daysInMonth()));
}

// Seconds since midnight of a time-of-day text ("08:00", "17:30:00", "5:30 PM").
std::optional<int> ReadTime(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  try {
    const double serial = fmt::CDate(fmt::Value(t));
    if (!std::isfinite(serial)) return std::nullopt;
    // The whole part of the serial is the date and is dropped. For 17:30 the fraction is about
    // 0.72917, and times 86400 that gives 63000. The remainder turns a fraction that rounds up to
    // a full 86400 into 0.
    const double fraction = serial - std::floor(serial);
    return static_cast<int>(std::nearbyint(fraction * 86400)) % 86400;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

// Fields are read by position: 0 and 1 are the dates, 3 switches on the times in 4 and 5, and 7
// switches on the weekdays. Each test can only take the slide out of its window, so every rule in
// force must agree.
bool FrmRuntimeTimer::InScheduleWindow(const QString& Value, const QDateTime& Now) {
  if (Value.isEmpty()) return false;
  // One tab anywhere makes the tab the separator, and line feeds then stay inside the fields.
  const QChar sep = Value.contains(QLatin1Char('\t')) ? QLatin1Char('\t') : QLatin1Char('\n');
  const QStringList fields = Value.split(sep);
  // A short text is allowed: a field past its end reads as empty and then takes the default of its
  // kind.
  auto field = [&](int i) { return i < fields.size() ? fields[i] : QString(); };
  auto flag = [&](int i) { return ReadTruth(field(i)).value_or(false); };

  const std::optional<QDate> fromDate = ReadDate(field(0));
  std::optional<QDate> toDate = ReadDate(field(1));
  // Blank and unreadable differ here: a blank end date takes the start date, whereas text that is
  // no date leaves toDate empty, and a test further down then takes the slide out.
  if (!toDate && field(1).trimmed().isEmpty()) toDate = fromDate;
  const bool useTimeWindow = flag(3);
  const int timeFrom = ReadTime(field(4)).value_or(0);
  const int timeTo = ReadTime(field(5)).value_or(0);
  const bool useWeekdays = flag(7);

  // The range runs from the first day's midnight to the last day's midnight.
  bool in = true;
  if (fromDate && Now < QDateTime(*fromDate, QTime(0, 0))) in = false;
  if (in && toDate && Now > QDateTime(*toDate, QTime(0, 0))) in = false;
  if (in && !toDate && !field(1).trimmed().isEmpty()) in = false;  // an unreadable end date
  if (in && useTimeWindow) {
    // Milliseconds are cut off and both ends count: 08:00 to 17:30 is 28800 to 63000, so
    // 17:30:00.900 gives 63000 and is still inside.
    const int now = Now.time().msecsSinceStartOfDay() / 1000;
    in = timeFrom <= now && now <= timeTo;
  }
  // Qt numbers Monday 1 to Sunday 7, so the flags sit in fields 8 to 14: on a Wednesday field 10
  // decides.
  if (in && useWeekdays) in = flag(7 + Now.date().dayOfWeek());
  // The starting-minute rule (field 16) keeps a slide in its window during that minute, where
  // it is in its window anyway; outside that minute it decides nothing here. Reading it as
  // "swap the slide's state" would make the slide blink at every evaluation.
  return in;
}

bool FrmRuntimeTimer::ApplySlideSchedule(std::int16_t SlideNumber, const QString& Value) {
  if (Value.isEmpty()) return false;
  const bool in = InScheduleWindow(Value, sys::Now());
  IgnoringErrors([&] {
    const auto presentation = ShowWindow_->Presentation();
    const auto transition = presentation->Slides()->Item(SlideNumber)->SlideShowTransition();
    const bool hidden = transition->Hidden() == office::msoTrue;
    bool changed = false;
    // Hidden is written only where it differs from what the window asks, and the rest runs only
    // after such a change. Repeated calls therefore leave a settled show alone.
    if (in && hidden) {
      transition->SetHidden(office::msoFalse);
      changed = true;
    } else if (!in && !hidden) {
      transition->SetHidden(office::msoTrue);
      changed = true;
    }
    if (!changed) return;
    const auto view = ShowWindow_->View();
    const auto position = static_cast<std::int16_t>(view->CurrentShowPosition());
    if (presentation->Slides()->Item(position)->SlideShowTransition()->Hidden() == office::msoTrue) {
      Log(2, QStringLiteral("gotoslide processlide "));
      view->GotoSlide(modGlobalFunctions::GetNextVisibleSlide(presentation, position), office::msoTrue);
    }
  });
  return in;
}

// The first rule that fits decides: a slide hidden at start-up stays as it is, then missing data
// hides, then the schedule decides. A slide with none of these is shown again, which is how one
// hidden for lack of data returns once AllDataEOF is false.
void FrmRuntimeTimer::HideUnhideSlides(std::int32_t SlideNumber) {
  if (SlideNumber <= 0 || !ShowWindow_) return;
  if (SlideNumber < static_cast<std::int32_t>(SlideInfo_.size()) && SlideInfo_[SlideNumber] &&
      SlideInfo_[SlideNumber]->IsHiddenAtStartUp)
    return;
  const SlideRecord record =
      SlideNumber < static_cast<std::int32_t>(SlideInfo_.size()) ? SlideInfo_[SlideNumber] : nullptr;
  std::shared_ptr<office::Presentation> presentation;
  IgnoringErrors([&] { presentation = ShowWindow_->Presentation(); });
  if (!presentation) return;
  if (record && record->HideWhenNoData && record->AllDataEOF) {
    IgnoringErrors([&] { presentation->Slides()->Item(SlideNumber)->SlideShowTransition()->SetHidden(office::msoTrue); });
    IgnoringErrors([&] {
      if (ViewSlideIndex() != SlideNumber) return;
      Log(2, QStringLiteral("gotoslide hideunhideslides"));
      ShowWindow_->View()->GotoSlide(
          modGlobalFunctions::GetNextVisibleSlide(presentation, static_cast<std::int16_t>(SlideNumber)), office::msoTrue);
    });
    return;
  }
  QString schedule;
  IgnoringErrors([&] { schedule = GetSlideScheduleTag(presentation, static_cast<std::int16_t>(SlideNumber)); });
  if (!schedule.isEmpty()) {
    ApplySlideSchedule(static_cast<std::int16_t>(SlideNumber), schedule);
    return;
  }
  IgnoringErrors([&] {
    const auto transition = presentation->Slides()->Item(SlideNumber)->SlideShowTransition();
    if (transition->Hidden() == office::msoTrue) transition->SetHidden(office::msoFalse);
  });
}

QString FrmRuntimeTimer::GetSlideScheduleTag(const std::shared_ptr<office::Presentation>& Presentation,
                                             std::int16_t SlideNumber) {
  if (SlideNumber <= 0) return {};
  const auto tags = Presentation->Slides()->Item(SlideNumber)->Tags();
  const std::int32_t count = tags->Count();
  // Tags count from 1, and the first name that starts with the schedule tag wins. Without one the
  // text is empty, which callers read as no schedule.
  for (std::int32_t i = 1; i <= count; ++i)
    if (tags->Name(i).left(9) == kScheduleTag) return tags->Value(i);
  return {};
}

bool FrmRuntimeTimer::HasScheduledSlides() {
  bool found = false;
  IgnoringErrors([&] {
    const auto presentation = ShowWindow_->Presentation();
    const std::int32_t count = presentation->Slides()->Count();
    // The inner guard lets the search go on past a slide whose tags cannot be read.
    for (std::int32_t s = 1; s <= count && !found; ++s)
      IgnoringErrors([&] { found = !GetSlideScheduleTag(presentation, static_cast<std::int16_t>(s)).isEmpty(); });
  });
  return found;
}

std::int16_t FrmRuntimeTimer::HasActiveScheduledSlide() {
  std::int16_t result = 0;
  IgnoringErrors([&] {
    const auto presentation = ShowWindow_->Presentation();
    const std::int32_t count = presentation->Slides()->Count();
    const std::int32_t position = ShowWindow_->View()->CurrentShowPosition();
    const QString sep = modGlobalFunctions::GetTagSeparator();
    auto look = [&](std::int32_t s) {
      IgnoringErrors([&] {
        const QStringList fields = GetSlideScheduleTag(presentation, static_cast<std::int16_t>(s)).split(sep);
        if (fields.size() >= 16 && fields[15] == QLatin1String("1")) result = static_cast<std::int16_t>(s);
      });
    };
    // From position 3 of 5 the order is 3, 4, 5, 1, 2. A later match replaces an earlier one, so
    // with matches on 4 and 1 the result is 1; without a match it stays 0.
    for (std::int32_t s = position; s <= count; ++s) look(s);
    for (std::int32_t s = 1; s < position; ++s) look(s);
  });
  return result;
}

}  // namespace korrin
