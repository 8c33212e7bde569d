// Scrolling: when a step of a scrolling connection is due, where its rows move and wrap.
// Time is counted in calls of the data timer, not measured.
#include "engine/EngineSupport_p.h"
#include "engine/FrmRuntimeTimer.h"

#include "common/VisibleSlides.h"
#include "connections/clsConnection.h"
#include "platform/office/Presentation.h"
#include "platform/office/SlideShowWindow.h"

#include <cmath>

namespace korrin {

using engine::Log;

void FrmRuntimeTimer::EnableTimer() {
  Log(0, QStringLiteral("EnableTimer"));
  IgnoringErrors([&] { tmrConnections().setEnabled(true); });
  IgnoringErrors([&] { tmrData().setEnabled(true); });
}

void FrmRuntimeTimer::DisableTimer() {
  Log(0, QStringLiteral("DisableTimer"));
  IgnoringErrors([&] { tmrConnections().setEnabled(false); });
  IgnoringErrors([&] { tmrData().setEnabled(false); });
}

// A slide out of range gets the shared empty list, so callers can loop over the result without a
// test.
const FrmRuntimeTimer::ShapeRecords& FrmRuntimeTimer::ShapesOf(std::int32_t slide) const {
  static const ShapeRecords none;
  if (slide < 0 || slide >= static_cast<std::int32_t>(SlideInfoShapes_.size())) return none;
  return SlideInfoShapes_[slide];
}

QString FrmRuntimeTimer::MasterConnectionOf(std::int32_t slide) const {
  if (slide < 0 || slide >= static_cast<std::int32_t>(SlideInfo_.size()) || !SlideInfo_[slide]) return {};
  return SlideInfo_[slide]->MasterScrollingConnection;
}

// Moves the lists of the current slide on by one tick. The first pass works only when no other
// slide is visible: it fetches new data while the slide stays up and may end the call before a row
// moves. The second pass counts the waiting time and takes the steps.
void FrmRuntimeTimer::CalculateIndexes() {
  const auto current = static_cast<std::int16_t>(CurrentSlide_);
  const std::int16_t V = modGlobalFunctions::GetNextVisibleSlide(ShowWindow_->Presentation(), current);
  Log(2, QStringLiteral("CalculateIndexes"));
  const double interval = tmrData_.Interval();
  // A copy, so the loops below keep to one list whatever a forced refresh does to SlideInfoShapes_
  // meanwhile.
  const ShapeRecords records = ShapesOf(current);

  if (V == current) {
    for (const auto& R : records) {
      if (!R->IsScrolling || R->ScrollStep != 1) continue;
      const auto C = ConnectionOf(R->ConnectionTagNumber);
      // With 8 as the highest row shown and 8 records or fewer, everything fits and nothing needs
      // to move: the rows go back to their start and the sources are read again.
      if (HighestScrollRow(R->ConnectionTagNumber.toInt()) >= C->RecordCount()) {
        RefreshConnectionsForced();
        for (const auto& other : records) {
          other->ScrollRow = other->Row;
          other->ScrollTotalWaited += interval;
        }
        return;
      }
      // A list at its first row with nothing waited is starting a round, the moment to read new
      // data. Adding the interval makes this test fail on the next tick, so one round does not
      // read twice at its start.
      if (R->Row == R->ScrollRow && R->ScrollTotalWaited == 0) {
        RefreshConnectionsForced();
        for (const auto& other : records) {
          if (other->ConnectionTagNumber != R->ConnectionTagNumber) continue;
          other->ScrollRow = other->Row;
          other->ScrollTotalWaited += interval;
        }
        return;
      }
    }
  }

  Log(2, QStringLiteral("CalculateIndexes 4 "));
  const QString master = MasterConnectionOf(current);
  for (const auto& R : records) {
    if (!R->IsScrolling) continue;
    const auto C = ConnectionOf(R->ConnectionTagNumber);
    // With an interval of 100 and a ScrollTime of 300, a move leaves 0, three ticks bring it to
    // 300, and the fourth moves again.
    if (R->ScrollTotalWaited >= R->ScrollTime) {
      if (R->ScrollRow == -1) {
        R->ScrollRow = R->Row;
      } else {
        R->ScrollRow += R->ScrollStep;
        R->ScrollTotalWaited = 0;
        double N = C->RecordCount();
        if (C->IsSubQuery()) {
          // A sub-query's end is raised to a whole multiple of the step: 10 records with step 4
          // end at 12. A step that rounds to 0 is thrown as an error first, because an integer
          // remainder by zero is undefined in C++.
          const auto step = static_cast<std::int64_t>(std::nearbyint(R->ScrollStep));
          if (step == 0) throw AppError(11, QString(), QStringLiteral("Division by zero"));
          while (static_cast<std::int64_t>(N) % step != 0) N += 1;
        }
        if (R->ScrollRow > N && R->ConnectionTagNumber != master) R->ScrollRow = R->Row;
      }
      // With one visible slide a row past the end wraps by the record count, row 11 of 10 becoming
      // row 1.
      if (V == current && R->ScrollStep == 1 && R->ScrollRow > C->RecordCount())
        R->ScrollRow -= C->RecordCount();
    } else {
      R->ScrollTotalWaited += interval;
    }
    if (R->ScrollRow == -1) R->ScrollRow = R->Row;
  }
}

// Does for the records of slide 0 what CalculateIndexes does for the current slide, but the first
// pass never ends the call, so the second runs on the same tick.
void FrmRuntimeTimer::CalculateMasterIndexes() {
  const auto current = static_cast<std::int16_t>(CurrentSlide_);
  const std::int16_t V = modGlobalFunctions::GetNextVisibleSlide(ShowWindow_->Presentation(), current);
  const double interval = tmrData_.Interval();
  const ShapeRecords records = ShapesOf(0);
  const QString master = MasterConnectionOf(0);

  for (const auto& R : records) {
    if (!R->IsScrolling || R->ScrollStep != 1) continue;
    const auto C = ConnectionOf(R->ConnectionTagNumber);
    if (HighestScrollRow(R->ConnectionTagNumber.toInt()) >= C->RecordCount()) {
      RefreshConnectionsForced();
      for (const auto& other : records) {
        if (other->ConnectionTagNumber != R->ConnectionTagNumber) continue;
        other->ScrollRow = other->Row;
        other->ScrollTotalWaited += interval;
      }
    }
    if (R->Row == R->ScrollRow && R->ScrollTotalWaited == 0) {
      RefreshConnectionsForced();
      for (const auto& other : records) {
        other->ScrollRow = other->Row;
        other->ScrollTotalWaited += interval;
      }
    }
  }

  for (const auto& R : records) {
    if (!R->IsScrolling) continue;
    const auto C = ConnectionOf(R->ConnectionTagNumber);
    if (R->ScrollTotalWaited >= R->ScrollTime) {
      if (R->ScrollRow == -1) {
        R->ScrollRow = R->Row;
      } else {
        R->ScrollRow += R->ScrollStep;
        if (R->ScrollRow > C->RecordCount() && R->ConnectionTagNumber != master) R->ScrollRow = R->Row;
      }
      // The interval is added again in this same tick, so with an interval of 100 and a ScrollTime
      // of 300 a move comes on every third tick.
      R->ScrollTotalWaited = 0;
      if (V == current && R->ScrollStep == 1 && R->ScrollRow > C->RecordCount())
        R->ScrollRow -= C->RecordCount();
    }
    R->ScrollTotalWaited += interval;
  }
}

// Leaves each list at its first row with nothing waited, the state in which CalculateIndexes reads
// new data for a step of 1 when a single slide is visible.
void FrmRuntimeTimer::ResetIndexes(std::int16_t SlideNumber) {
  Log(2, QStringLiteral("ResetIndexes ") + QString::number(SlideNumber));
  for (const auto& R : ShapesOf(SlideNumber)) {
    if (!R || !R->IsScrolling) continue;
    R->ScrollTotalWaited = 0;
    R->ScrollRow = R->Row;
  }
}

}  // namespace korrin
