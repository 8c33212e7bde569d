// Field access at the current record.
#include "platform/data/Field.h"

#include "platform/data/Cursor.h"
#include "platform/data/DataErrors.h"
#include "platform/data/FieldTypes.h"

#include <algorithm>

namespace korrin::data {

// Gives access to one column through the shared Cursor: a Field holds just the cursor and a column
// index, so the same object shows another value once the cursor moves. The definition getters read
// the column's info without any check, while access to the value first requires an open cursor and
// a current record. The position of a chunked read lives in the cursor, so one such read is in
// progress per cursor.
QString Field::Name() const { return cursor_->info[index_].name; }
int Field::Type() const { return cursor_->info[index_].type; }
std::int64_t Field::DefinedSize() const { return cursor_->info[index_].definedSize; }
int Field::Attributes() const { return cursor_->info[index_].attributes; }

QVariant Field::Value() const {
  cursor_->requireOpen();
  cursor_->requireCurrent();
  return cursor_->cell(index_);
}

// The value is converted before it is stored, so when convertToField throws, the cell keeps its
// old value.
void Field::setValue(const QVariant& value) {
  cursor_->requireOpen();
  cursor_->requireCurrent();
  cursor_->requireWritable();
  cursor_->cell(index_) = convertToField(value, cursor_->info[index_]);
}

std::int64_t Field::ActualSize() const {
  cursor_->requireOpen();
  cursor_->requireCurrent();
  return actualSize(cursor_->cell(index_), Type());
}

QVariant Field::GetChunk(std::int64_t length) {
  cursor_->requireOpen();
  cursor_->requireCurrent();
  const int type = Type();
  if (!isTextType(type) && !isBinaryType(type) && type != adVariant)
    raise(kErrIllegalOperation, kSourceRecordset,
          standardText(kErrIllegalOperation) +
              QStringLiteral(" (GetChunk needs a text or binary field; %1 is not)").arg(Name()));
  if (length < 0) raise(kErrWrongArguments, kSourceRecordset);
  // Another field or a changed move count starts over at offset 0. On "hello" with length 2,
  // successive calls give "he", "ll", "o" and then a null.
  if (cursor_->chunkField != index_ || cursor_->chunkMoves != cursor_->moves) {
    cursor_->chunkField = index_;
    cursor_->chunkMoves = cursor_->moves;
    cursor_->chunkOffset = 0;
  }
  const QVariant& v = cursor_->cell(index_);
  if (!v.isValid() || v.isNull()) return QVariant();
  // Taken by reference, so adding to it below advances the position the next call reads. A length
  // of 0 gives an empty part and leaves it in place.
  std::int64_t& offset = cursor_->chunkOffset;
  if (v.typeId() == QMetaType::QByteArray) {
    const QByteArray bytes = v.toByteArray();
    if (offset >= bytes.size()) return QVariant();
    const std::int64_t n = std::min<std::int64_t>(length, bytes.size() - offset);
    const QByteArray part = bytes.mid(offset, n);
    offset += n;
    return part;
  }
  const QString text = v.toString();
  if (offset >= text.size()) return QVariant();
  const std::int64_t n = std::min<std::int64_t>(length, text.size() - offset);
  const QString part = text.mid(offset, n);
  offset += n;
  return part;
}

}  // namespace korrin::data
