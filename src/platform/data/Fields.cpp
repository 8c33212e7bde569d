// The field collection.
#include "platform/data/Fields.h"

#include "platform/data/Cursor.h"
#include "platform/data/DataErrors.h"
#include "platform/data/FieldTypes.h"

namespace korrin::data {

// Keeps one Field object per column of the cursor, in the same order as the cursor's info. Lookups
// by name search that info and then use the index on the objects, so both lists must have the same
// length; resize brings them in line. The Fields are held by pointer, so a reference from Item
// survives the growth of the list.
int Fields::Count() const { return static_cast<int>(items_.size()); }

Field& Fields::Item(int index) {
  if (index < 0 || index >= Count())
    raise(kErrItemNotFound, kSourceRecordset,
          standardText(kErrItemNotFound) + QStringLiteral(" (%1)").arg(index));
  return *items_[static_cast<std::size_t>(index)];
}

Field& Fields::Item(const QString& name) {
  const int i = indexOf(name);
  if (i < 0)
    raise(kErrItemNotFound, kSourceRecordset,
          standardText(kErrItemNotFound) + QStringLiteral(" (%1)").arg(name));
  return *items_[static_cast<std::size_t>(i)];
}

// Names compare without regard to case, and of several columns with the same name the first is
// found.
int Fields::indexOf(const QString& name) const {
  for (int i = 0; i < cursor_->width(); ++i)
    if (cursor_->info[static_cast<std::size_t>(i)].name.compare(name, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

// The checks come before the first change, so a refused Append leaves the columns as they were.
void Fields::Append(const QString& name, int type, std::int64_t definedSize, int attributes) {
  if (cursor_->open) raise(kErrIllegalOperation, kSourceRecordset);
  if (name.isEmpty() || definedSize < 0) raise(kErrWrongArguments, kSourceRecordset);
  if (indexOf(name) >= 0)
    raise(kErrObjectInCollection, kSourceRecordset,
          standardText(kErrObjectInCollection) + QStringLiteral(" (%1)").arg(name));
  FieldInfo f = makeField(name, type, definedSize, true);
  if (definedSize > 0) f.definedSize = definedSize;
  // Attributes that are given replace the ones makeField derived; they are not added to them.
  if (attributes != adFldUnspecified) f.attributes = attributes;
  cursor_->info.push_back(f);
  cursor_->builtInMemory = true;
  resize(cursor_->width());
}

void Fields::resize(int count) {
  while (Count() > count) items_.pop_back();
  while (Count() < count) items_.push_back(std::make_unique<Field>(cursor_, Count()));
}

}  // namespace korrin::data
