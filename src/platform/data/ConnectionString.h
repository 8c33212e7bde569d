// Reads connection strings: "key=value" pairs split at ";", keys without regard to case and
// blanks around them, values bare, quoted ("..." or '...', the quote doubled inside) or
// braced ({...}, "}}" inside), so that a ";" inside quotes or braces stays in the value. Each pair
// records where it stands in the text, so that a writer can change one value and leave the rest
// of the text as it was written.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace korrin::data {

class ConnectionString {
 public:
  struct Pair {
    QString key;    // as written, blanks trimmed
    QString value;  // unquoted
    // Offsets in text(). The pair's piece runs from start to end (its ";" or the end of the
    // text); the value as written (quotes or braces included, blanks around it not) from
    // valueStart to valueEnd. A piece without "=" has no value: valueStart == valueEnd == end.
    qsizetype start = 0;
    qsizetype valueStart = 0;
    qsizetype valueEnd = 0;
    qsizetype end = 0;
    bool assigned = false;  // written with "="
  };

  ConnectionString() = default;
  explicit ConnectionString(const QString& text);

  const QString& text() const { return text_; }
  const std::vector<Pair>& pairs() const { return pairs_; }

  // The value of the last pair whose key equals one of keys (without regard to case); "" when
  // none. has() tells an absent key from an empty value.
  QString value(const QStringList& keys) const;
  QString value(const QString& key) const { return value(QStringList{key}); }
  bool has(const QStringList& keys) const;
  bool has(const QString& key) const { return has(QStringList{key}); }

  // The key of the first pair ("" when there is none).
  QString firstKey() const;

  // True for a key whose value is a password.
  static bool isSecretKey(const QString& key);

  // The values of every key named like a password, for masking messages.
  QStringList secrets() const;

  // The text with every password value replaced by "***".
  QString masked() const;

 private:
  QString text_;
  std::vector<Pair> pairs_;
};

}  // namespace korrin::data
