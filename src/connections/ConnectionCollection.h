// The keyed collection that holds the connections of one presentation or slide show: each
// connection under its three-digit number ("001"), in the order they were added.
#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace korrin {

class clsConnection;

class ConnectionCollection {
 public:
  using Item_t = std::shared_ptr<clsConnection>;

  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }

  // Appends the item under key (keys compare without regard to case). Error 457 when the key
  // is already in use, 5 for an empty key.
  void Add(Item_t item, const QString& key);
  // Inserts before the 1-based position before (Count() + 1 appends).
  void Add(Item_t item, const QString& key, std::int32_t before);
  // Inserts after the last item whose description is smaller (ordinal), so that the items stay
  // in the order of their descriptions and an equal one goes before those already there.
  void AddInDescriptionOrder(Item_t item, const QString& key);

  // Error 5 when no item has the key.
  Item_t Item(const QString& key) const;
  // 1-based; error 9 outside 1..Count().
  Item_t Item(std::int32_t index) const;
  bool Contains(const QString& key) const;

  void Remove(const QString& key);
  void Remove(std::int32_t index);
  void Clear() {
    items_.clear();
    byKey_.clear();
  }

  // The key an item was added under, 1-based.
  QString Key(std::int32_t index) const;

  struct Entry {
    QString key;
    Item_t item;
  };
  // In order of position.
  std::vector<Entry>::const_iterator begin() const { return items_.begin(); }
  std::vector<Entry>::const_iterator end() const { return items_.end(); }

 private:
  std::vector<Entry>::const_iterator find(const QString& key) const;

  std::vector<Entry> items_;
  // By case-folded key: a show or a copy looks a connection up for every shape it fills.
  QHash<QString, Item_t> byKey_;
};

}  // namespace korrin
