// One column of a recordset, seen at the current record: name, type, value (null as an
// invalid QVariant), sizes and chunked reads of long values.
#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>

namespace korrin::data {

class Cursor;

class Field {
 public:
  Field(Cursor* cursor, int index) : cursor_(cursor), index_(index) {}
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;

  QString Name() const;
  int Type() const;                 // ad... field type (DataConstants.h)
  std::int64_t DefinedSize() const;
  int Attributes() const;

  // The value in the current record: QVariant() for null; text as QString, binary as
  // QByteArray, integers as qlonglong or int, numbers as double (an exact decimal wider than a
  // double holds stays QString), dates as QDateTime/QDate/QTime, Booleans as bool.
  // No current record (BOF, EOF, deleted): error 3021.
  QVariant Value() const;
  // Writes the current record (recordsets built in memory, or loaded ones that are not
  // read-only; the source is never written). The value is converted to the field's type.
  void setValue(const QVariant& value);

  // Bytes of binary, characters of text, storage size of other values; 0 for null.
  std::int64_t ActualSize() const;

  // The next `length` bytes (binary) or characters (text) of the value, continuing where the
  // last call on this field in this record stopped; QVariant() once nothing is left. Moving,
  // or reading chunks of another field, starts over.
  QVariant GetChunk(std::int64_t length);

  int index() const { return index_; }

 private:
  Cursor* cursor_;
  int index_;
};

}  // namespace korrin::data
