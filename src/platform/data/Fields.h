// The field collection of a recordset: count, lookup by position or by name (without regard
// to case), and Append for recordsets built in memory.
#pragma once

#include "platform/data/DataConstants.h"
#include "platform/data/Field.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace korrin::data {

class Cursor;

class Fields {
 public:
  explicit Fields(Cursor* cursor) : cursor_(cursor) {}
  Fields(const Fields&) = delete;
  Fields& operator=(const Fields&) = delete;

  int Count() const;
  // Position from 0, or name; anything else: error 3265.
  Field& Item(int index);
  Field& Item(const QString& name);
  Field& operator[](int index) { return Item(index); }
  Field& operator[](const QString& name) { return Item(name); }

  // Defines a field of a recordset that is not open (error 3219 when it is). A name already
  // present (without regard to case) gives error 3367, an empty name 3001.
  void Append(const QString& name, int type, std::int64_t definedSize = 0,
              int attributes = adFldUnspecified);

  // Index of the field named name (without regard to case), -1 when none.
  int indexOf(const QString& name) const;

 private:
  friend class Cursor;
  void resize(int count);

  Cursor* cursor_;
  std::vector<std::unique_ptr<Field>> items_;
};

}  // namespace korrin::data
