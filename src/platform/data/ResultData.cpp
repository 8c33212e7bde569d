// Capped building of loaded results.
#include "platform/data/ResultData.h"

#include "platform/data/DataErrors.h"

#include <algorithm>

namespace korrin::data {

// Text counts two bytes per UTF-16 unit, so "abc" gives 6. Types other than text and binary count
// as 0.
std::int64_t payloadBytes(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::QString: return static_cast<std::int64_t>(value.toString().size()) * 2;
    case QMetaType::QByteArray: return value.toByteArray().size();
    default: return 0;
  }
}

void ResultBuilder::add(QVariant value) {
  // Tested before the append, so exactly maxCells values fit and the next one is refused.
  if (data_.cells.size() >= limits_.maxCells)
    tooLarge(QStringLiteral("%1 values (rows x columns)").arg(limits_.maxCells));
  // The value is counted before it is stored; a total equal to the cap still passes.
  bytes_ += payloadBytes(value);
  if (bytes_ > limits_.maxBytes)
    tooLarge(QStringLiteral("%1 bytes of text and binary data").arg(limits_.maxBytes));
  data_.cells.push_back(std::move(value));
}

void ResultBuilder::tooLarge(const QString& what) const {
  // At least 1, to avoid dividing by zero when no fields are defined. The division drops an
  // unfinished row: 25 values in 10 columns are reported as 2 rows.
  const std::int64_t width = std::max<std::int64_t>(1, static_cast<std::int64_t>(data_.fields.size()));
  raise(kErrResultTooLarge, kSourceRecordset,
        QStringLiteral("The result is too large to load: it holds more than %1 (stopped after %2 "
                       "rows of %3 columns). Narrow the query.")
            .arg(what)
            .arg(data_.cells.size() / width)
            .arg(data_.fields.size()));
}

}  // namespace korrin::data
