/*
 * Turns a category axis into a time line, working in two stages. The category texts are first read
 * as date serials, reduced to whole days and measured from the earliest in one unit, and any
 * failure there returns with the axis untouched. Only then are its places, slot count, labels and
 * major marks replaced together, so a caller finds either a complete date axis or the categories
 * it had.
 */
#include "platform/render/ChartDateAxis.h"

#include "platform/format/DateSerial.h"

#include "platform/render/ChartValues.h"
#include "platform/format/DateSerial.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace korrin::render::chart {

void placeDates(AxisLayout& ax, const ChartGroup& g, const ChartPart& part) {
  const ChartSeries* s = longestSeries(g);
  if (!s || !s->numericCategories || s->categories.isEmpty()) return;
  std::vector<QDate> dates;
  for (const QString& c : s->categories) {
    bool ok = false;
    const double v = c.toDouble(&ok);
    if (!ok || !fmt::isDateSerialInRange(v)) return;
    // The floor drops a time of day, so 45000.75 lands on the same day as 45000.
    dates.push_back(fmt::zeroDate().addDays(static_cast<qint64>(std::floor(v))));
  }
  const QDate first = *std::min_element(dates.begin(), dates.end());
  QString unit = ax.props(part).baseTimeUnit;
  if (unit.isEmpty()) {
    unit = QStringLiteral("years");
    for (const QDate& d : dates) {
      // Days is final once set, as the branch below needs years: 15 Jan and 15 Mar give months, 31
      // Jan and 28 Feb give days.
      if (d.day() != first.day()) unit = QStringLiteral("days");
      else if (d.month() != first.month() && unit == QLatin1String("years")) unit = QStringLiteral("months");
    }
  }
  auto index = [&](const QDate& d) -> double {
    if (unit == QLatin1String("years")) return d.year() - first.year();
    // From November 2023 to February 2024: 12 + 2 - 11 = 3.
    if (unit == QLatin1String("months")) return (d.year() - first.year()) * 12 + d.month() - first.month();
    return static_cast<double>(first.daysTo(d));
  };
  std::vector<double> places;
  double last = 0;
  for (const QDate& d : dates) places.push_back(index(d)), last = std::max(last, places.back());
  if (last > 5000) return;  // not a time line a plot can show; drawn as categories
  ax.datePlaces = places;
  ax.count = static_cast<int>(last) + 1;
  ax.labels.clear();
  // A major unit of the file's own marks the first date and every so many units after it.
  const ChartAxis& props = ax.props(part);
  const QString major = props.majorTimeUnit.isEmpty() ? unit : props.majorTimeUnit;
  // Zero means no major unit, hence no marks. The cap comes before rounding to keep a huge unit in
  // range, and 0.4 rounds to 0 but is raised to 1, so the modulo below never divides by zero.
  const long long every = props.majorUnit ? std::max<long long>(1, std::llround(std::min(*props.majorUnit, 1e6))) : 0;
  auto rank = [](const QString& u) { return u == QLatin1String("years") ? 2 : u == QLatin1String("months") ? 1 : 0; };
  ax.dateMarks.clear();
  for (int k = 0; k < ax.count; ++k) {
    // Counted from the first date, not the previous slot, so 31 January gives the end of February
    // and then 31 March again.
    const QDate d = unit == QLatin1String("years") ? first.addYears(k) : unit == QLatin1String("months") ? first.addMonths(k) : first.addDays(k);
    // A major unit finer than the base unit marks nothing.
    if (every > 0 && rank(major) >= rank(unit)) {
      // Whole major units from the first date: the same day of a later month, the same day
      // and month of a later year.
      long long units = -1;
      if (major == QLatin1String("days")) units = first.daysTo(d);
      else if (major == QLatin1String("months") && d.day() == std::min(first.day(), d.daysInMonth()))
        units = (d.year() - first.year()) * 12LL + d.month() - first.month();
      else if (major == QLatin1String("years") && d.month() == first.month() && d.day() == std::min(first.day(), d.daysInMonth()))
        units = d.year() - first.year();
      if (units >= 0 && units % every == 0) ax.dateMarks.push_back(k);
    }
    const double serial = static_cast<double>(fmt::zeroDate().daysTo(d));
    const QString shown = categoryNumber(part, g, *s, serial);
    ax.labels << (shown.isEmpty() ? QString::number(serial, 'g', 15) : shown);
  }
}
}  // namespace korrin::render::chart
