// The client cursor's checks and state changes.
#include "platform/data/Cursor.h"

#include "platform/data/DataErrors.h"

namespace korrin::data {

void Cursor::requireOpen() const {
  if (!open) raise(kErrObjectClosed, kSourceRecordset);
}

void Cursor::requireCurrent() const {
  if (!onRecord()) raise(kErrNoCurrentRecord, kSourceRecordset);
}

void Cursor::requireWritable() const {
  if (readOnly && !builtInMemory) raise(kErrNotUpdatable, kSourceRecordset);
}

void Cursor::load(ResultData&& data) {
  info = std::move(data.fields);
  cells = std::move(data.cells);
  fields.resize(width());
  open = true;
  builtInMemory = false;
  setPosition(0);
}

void Cursor::clear(bool keepFields) {
  cells.clear();
  if (!keepFields) {
    info.clear();
    fields.resize(0);
  }
  open = false;
  setPosition(-1);
}

void Cursor::setPosition(std::int64_t p) {
  pos = p;
  hole = false;
  ++moves;
}

}  // namespace korrin::data
