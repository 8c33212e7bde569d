// One registry root in memory, read from and written as the text of a .reg export
// ("Windows Registry Editor Version 5.00"). Parsing never fails: lines it cannot read are skipped.
// Keys form a tree of names, so a deep key costs memory and time in proportion to its length.
#pragma once

#include "platform/registry/RegValue.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <map>
#include <optional>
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
  };
  struct Key {
    QString name;  // as first spelled
    std::vector<NamedValue> values;
    std::map<QString, std::size_t> subkeys;  // case-folded name -> index in keys_
  };
  static constexpr std::size_t kNoKey = static_cast<std::size_t>(-1);

  std::size_t ensureKey(const std::vector<QStringView>& parts);
  std::size_t findKey(const QString& keyPath) const;
  bool removeKey(const std::vector<QStringView>& parts);
  void serializeKey(std::size_t index, QString& path, QString& out) const;
  void parseLines(const QString& text);

  Root root_;
  // keys_[0] is the root itself; a removed key's entry stays behind, unreachable. Every key
  // holds only its own name, which keeps a deep path linear in its length.
  std::vector<Key> keys_{Key{}};
  bool rootListed_ = false;  // the root's own line was read or a value set on it
  int skippedLines_ = 0;
  int keysOverLimit_ = 0;
  int firstKeyOverLimitLine_ = 0;
};

}  // namespace korrin::reg
