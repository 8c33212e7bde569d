// One registry root in memory, read from and written as the text of a .reg export
// ("Windows Registry Editor Version 5.00"). Parsing never fails: lines it cannot read are skipped.
#pragma once

#include "platform/registry/RegValue.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace korrin::reg {

enum class Root { LocalMachine, CurrentUser };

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

  // Key paths and value names compare without regard to case. "" names the default value.
  bool hasKey(const QString& keyPath) const;
  std::optional<Value> value(const QString& keyPath, const QString& name) const;
  // Creates every missing key along the path. Throws AppError for a name that holds a line
  // break or a NUL, which the text form cannot carry.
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
    QString path;  // as first spelled
    std::vector<NamedValue> values;
  };

  Key& ensureKey(const QString& normalizedPath);
  const Key* findKey(const QString& keyPath) const;
  void parseLines(const QString& text);

  Root root_;
  std::map<QString, Key> keys_;  // by case-folded path, so a parent sorts before its subkeys
  int skippedLines_ = 0;
};

}  // namespace korrin::reg
