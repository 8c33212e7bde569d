// What an engine hands to a recordset: the field definitions and the values, row by row,
// built under caps so that a runaway query ends in a clear error, never in exhausted memory.
#pragma once

#include "platform/data/CellStore.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <vector>

namespace korrin::data {

// Caps on one loaded result. The defaults hold a million rows of ten columns: at most
// 10,000,000 values (about 320 MB of cells) plus 256 MiB of text and binary payload. A single
// value counts against the payload cap as well, so a BLOB over 256 MiB is refused. Tests lower
// them; Connection::setLimits changes them per connection.
struct ResultLimits {
  std::int64_t maxCells = 10'000'000;
  std::int64_t maxBytes = std::int64_t(256) << 20;
};

struct FieldInfo {
  QString name;
  int type = 0;                  // an ad... field type (DataConstants.h)
  std::int64_t definedSize = 0;  // characters or bytes; 0 when unknown
  int attributes = 0;            // adFld... flags
};

struct ResultData {
  std::vector<FieldInfo> fields;
  CellStore cells;  // row-major, fields.size() per row; a null is QVariant()
  // False for a statement that returns no rows at all (the recordset then stays closed).
  bool hasRows = true;

  std::int64_t rowCount() const {
    return fields.empty() ? 0 : cells.size() / static_cast<std::int64_t>(fields.size());
  }
};

// Appends values while counting them against the limits; throws AppError (kErrResultTooLarge)
// naming the cap that was reached.
class ResultBuilder {
 public:
  ResultBuilder(ResultData& data, const ResultLimits& limits) : data_(data), limits_(limits) {}

  void add(QVariant value);

 private:
  [[noreturn]] void tooLarge(const QString& what) const;

  ResultData& data_;
  ResultLimits limits_;
  std::int64_t bytes_ = 0;
};

// The bytes a value occupies beyond its cell (text as UTF-16, binary as is).
std::int64_t payloadBytes(const QVariant& value);

}  // namespace korrin::data
