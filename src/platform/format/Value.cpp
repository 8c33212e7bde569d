// Value construction from Qt types.
#include "platform/format/Value.h"

#include "platform/format/DateSerial.h"

#include <limits>

namespace korrin::fmt {

namespace {
// An invalid date or time gives NaN, which every date path treats as out of range.
double serialOrNan(QDate date, QTime time) {
  if (!date.isValid()) return std::numeric_limits<double>::quiet_NaN();
  return joinSerial(date, time);
}
}  // namespace

// The validity test is repeated for the number because members are initialised separately; an
// invalid date-time is Null with number 0.
Value::Value(const QDateTime& dateTime)
    : kind_(dateTime.isValid() ? Kind::Date : Kind::Null),
      number_(dateTime.isValid() ? serialOrNan(dateTime.date(), dateTime.time()) : 0.0) {}

// Midnight adds no fraction, so a plain date is a whole serial. An invalid date is Null and holds
// NaN, so check the kind before using the number.
Value::Value(QDate date)
    : kind_(date.isValid() ? Kind::Date : Kind::Null), number_(serialOrNan(date, QTime(0, 0))) {}

// A time alone is the fraction of a day: 06:00 is 21600000 / 86400000 = 0.25.
Value::Value(QTime time)
    : kind_(time.isValid() ? Kind::Date : Kind::Null),
      number_(time.isValid() ? time.msecsSinceStartOfDay() / 86400000.0 : 0.0) {}

Value Value::null() {
  Value v;
  v.kind_ = Kind::Null;
  return v;
}

Value Value::date(double serial) {
  Value v;
  v.kind_ = Kind::Date;
  v.number_ = serial;
  return v;
}

Value Value::fromVariant(const QVariant& variant) {
  if (!variant.isValid() || variant.isNull()) return null();
  switch (variant.typeId()) {
    // Kept apart from the numbers so that true becomes a Boolean holding -1 and not the number 1.
    case QMetaType::Bool:
      return Value(variant.toBool());
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Short:
    case QMetaType::UShort: case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
    case QMetaType::Double: case QMetaType::Float:
      // Every numeric type passes through double, so 64-bit integers beyond 2^53 can lose their
      // last digits.
      return Value(variant.toDouble());
    case QMetaType::QDateTime:
      return Value(variant.toDateTime());
    case QMetaType::QDate:
      return Value(variant.toDate());
    case QMetaType::QTime:
      return Value(variant.toTime());
    case QMetaType::QByteArray:
      return Value(QString::fromUtf8(variant.toByteArray()));
    default:
      return Value(variant.toString());
  }
}

}  // namespace korrin::fmt
