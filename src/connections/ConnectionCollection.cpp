// The keyed collection of a presentation's connections.
#include "connections/ConnectionCollection.h"

#include "connections/clsConnection.h"
#include "platform/AppError.h"

namespace korrin {
namespace {

const QString kSource = QStringLiteral("Collection");

[[noreturn]] void invalidArgument() {
  throw AppError(kErrInvalidArgument, kSource, QStringLiteral("Invalid procedure call or argument"));
}

}  // namespace

std::vector<ConnectionCollection::Entry>::const_iterator ConnectionCollection::find(
    const QString& key) const {
  for (auto it = items_.begin(); it != items_.end(); ++it)
    if (it->key.compare(key, Qt::CaseInsensitive) == 0) return it;
  return items_.end();
}

void ConnectionCollection::Add(Item_t item, const QString& key) {
  Add(std::move(item), key, Count() + 1);
}

void ConnectionCollection::Add(Item_t item, const QString& key, std::int32_t before) {
  if (key.isEmpty()) invalidArgument();
  if (Contains(key))
    throw AppError(457, kSource,
                   QStringLiteral("This key is already associated with an element of this collection"));
  if (before < 1 || before > Count() + 1)
    throw AppError(kErrSubscriptOutOfRange, kSource, QStringLiteral("Subscript out of range"));
  byKey_.insert(key.toCaseFolded(), item);
  items_.insert(items_.begin() + (before - 1), Entry{key, std::move(item)});
}

void ConnectionCollection::AddInDescriptionOrder(Item_t item, const QString& key) {
  const QString description = item ? item->ConnectionDescription() : QString();
  std::int32_t p = 0;
  for (std::int32_t n = 1; n <= Count(); ++n) {
    const Item_t& other = items_[static_cast<std::size_t>(n - 1)].item;
    if (other && QString::compare(other->ConnectionDescription(), description, Qt::CaseSensitive) < 0) p = n;
  }
  Add(std::move(item), key, p + 1);
}

ConnectionCollection::Item_t ConnectionCollection::Item(const QString& key) const {
  const auto it = byKey_.constFind(key.toCaseFolded());
  if (it == byKey_.cend()) invalidArgument();
  return it.value();
}

ConnectionCollection::Item_t ConnectionCollection::Item(std::int32_t index) const {
  if (index < 1 || index > Count())
    throw AppError(kErrSubscriptOutOfRange, kSource, QStringLiteral("Subscript out of range"));
  return items_[static_cast<std::size_t>(index - 1)].item;
}

bool ConnectionCollection::Contains(const QString& key) const { return byKey_.contains(key.toCaseFolded()); }

void ConnectionCollection::Remove(const QString& key) {
  const auto it = find(key);
  if (it == items_.end()) invalidArgument();
  byKey_.remove(it->key.toCaseFolded());
  items_.erase(it);
}

void ConnectionCollection::Remove(std::int32_t index) {
  if (index < 1 || index > Count())
    throw AppError(kErrSubscriptOutOfRange, kSource, QStringLiteral("Subscript out of range"));
  byKey_.remove(items_[static_cast<std::size_t>(index - 1)].key.toCaseFolded());
  items_.erase(items_.begin() + (index - 1));
}

QString ConnectionCollection::Key(std::int32_t index) const {
  if (index < 1 || index > Count())
    throw AppError(kErrSubscriptOutOfRange, kSource, QStringLiteral("Subscript out of range"));
  return items_[static_cast<std::size_t>(index - 1)].key;
}

}  // namespace korrin
