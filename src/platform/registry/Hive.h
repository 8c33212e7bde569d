// One registry root in memory, read from and written as the text of a .reg export
// ("Windows Registry Editor Version 5.00"). Parsing never fails: lines it cannot read are skipped.
// Keys form a tree of names, so a deep key costs memory and time in proportion to its length,
// and a whole hive in proportion to its text.
#pragma once

#include "platform/registry/RegValue.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <unordered_map>
#include <vector>

namespace korrin::reg {

enum class Root { LocalMachine, CurrentUser };

// Windows' own limits: a key lies at most 512 levels below its root, and each name along its
// path has at most 255 characters. A key line beyond them is skipped like a malformed one.
inline constexpr int kMaxKeyDepth = 512;
inline constexpr int kMaxKeyNameLength = 255;

// "HKEY_LOCAL_MACHINE" / "HKEY_CURRENT_USER".
QString rootName(Root root);

// A key path relative to its root with empty parts dropped: "Software\\\\A\\" -> "Software\\A".
QString normalizeKeyPath(const QString& keyPath);

class Hive {
 public:
  explicit Hive(Root root) : root_(root) {}

  // Reads .reg text: UTF-8 (BOM optional) or UTF-16 with BOM. Keys of another root, lines
  // that are neither header, comment, key nor value, and values that do not parse are skipped.
  static Hive parse(Root root, const QByteArray& bytes);
  // UTF-8 .reg text; parents are listed before their subkeys.
  QByteArray serialize() const;

  Root root() const { return root_; }
  // Lines that parse() skipped because it could not read them.
  int skippedLines() const { return skippedLines_; }
  // Of those, the key lines beyond kMaxKeyDepth or kMaxKeyNameLength, and the first one's line
  // number (from 1; 0 when there is none).
  int keysOverLimit() const { return keysOverLimit_; }
  int firstKeyOverLimitLine() const { return firstKeyOverLimitLine_; }

  // Key paths and value names compare without regard to case. "" names the default value.
  bool hasKey(const QString& keyPath) const;
  std::optional<Value> value(const QString& keyPath, const QString& name) const;
  // The names of the key's direct subkeys as first spelled, in case-folded order; none when
  // there is no such key.
  std::vector<QString> subkeyNames(const QString& keyPath) const;
  // Creates every missing key along the path. Throws AppError for a name that holds a line
  // break or a NUL, which the text form cannot carry, and for a path beyond the limits above.
  void setValue(const QString& keyPath, const QString& name, const Value& value);
  // False when there was no such value.
  bool removeValue(const QString& keyPath, const QString& name);
  // Removes the key with all its subkeys; false when there was no such key.
  bool removeKey(const QString& keyPath);

 private:
  struct NamedValue {
    QString name;
    Value value;
    bool removed = false;  // kept in its place until the list is compacted
  };
  struct FoldedHash {
    std::size_t operator()(const QString& name) const { return hashOf(0, name); }
  };
  struct FoldedEqual {
    bool operator()(const QString& a, const QString& b) const { return a.compare(b, Qt::CaseInsensitive) == 0; }
  };
  // One key's values in the order they were first set; a name set again keeps its place and its
  // first spelling. A long list is looked up through a table by folded name, so that a key of n
  // values is read and written in time in proportion to n, not to n squared.
  class ValueList {
   public:
    const NamedValue* find(const QString& name) const;
    // Replaces the value of that name, or appends it.
    void set(const QString& name, const Value& value);
    // False when there was no such value.
    bool remove(const QString& name);
    template <class Visit>
    void forEach(Visit&& visit) const {
      for (const NamedValue& named : list_)
        if (!named.removed) visit(named);
    }

   private:
    static constexpr std::size_t kIndexFrom = 16;  // shorter lists are searched in turn
    std::size_t position(const QString& name) const;
    void buildIndex();
    std::vector<NamedValue> list_;
    std::unordered_map<QString, std::size_t, FoldedHash, FoldedEqual> index_;  // empty below kIndexFrom
    std::size_t removed_ = 0;
  };
  // 20 bytes a key, its name apart: a hive of many deep keys costs memory in proportion to
  // its text. Subkeys are a list through their first and next links; lookups go through one
  // table by parent and name, compared without regard to case.
  struct Key {
    std::uint32_t parent;
    std::uint32_t firstSubkey;
    std::uint32_t nextSibling;
    std::uint32_t name;    // in names_: the length, then the name as first spelled
    std::uint32_t values;  // in values_, or kNoKey when the key holds none
  };
  static constexpr std::uint32_t kNoKey = static_cast<std::uint32_t>(-1);

  QStringView nameOf(std::uint32_t key) const;
  std::uint32_t ensureKey(const std::vector<QStringView>& parts);
  std::uint32_t findKey(const QString& keyPath) const;
  std::uint32_t subkey(std::uint32_t parent, QStringView name) const;
  std::vector<std::uint32_t> sortedSubkeys(std::uint32_t key) const;
  ValueList& valuesOf(std::uint32_t key);
  const ValueList* valuesOf(std::uint32_t key) const;
  bool removeKey(const std::vector<QStringView>& parts);
  void serializeKey(std::uint32_t index, QString& path, QString& out) const;
  void parseLines(const QString& text);
  // The lookup table: open addressing with linear probing over key indices.
  static std::size_t hashOf(std::uint32_t parent, QStringView name);
  void addToTable(std::uint32_t key);
  void removeFromTable(std::uint32_t key);

  Root root_;
  // keys_[0] is the root itself; a removed key's entry stays behind, unreachable. A deque
  // grows without copying what it holds, so a large hive never needs its keys twice over.
  std::deque<Key> keys_{Key{kNoKey, kNoKey, kNoKey, 0, kNoKey}};
  QString names_{QChar(0)};  // the root's empty name
  std::vector<ValueList> values_;
  std::vector<std::uint32_t> table_;  // kNoKey where empty
  std::size_t tableUsed_ = 0;
  bool rootListed_ = false;  // the root's own line was read or a value set on it
  int skippedLines_ = 0;
  int keysOverLimit_ = 0;
  int firstKeyOverLimitLine_ = 0;
};

}  // namespace korrin::reg
