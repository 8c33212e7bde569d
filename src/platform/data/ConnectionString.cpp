// Connection-string parsing.
#include "platform/data/ConnectionString.h"

#include "platform/data/DataErrors.h"

namespace korrin::data {

bool ConnectionString::isSecretKey(const QString& key) {
  return key.contains(QStringLiteral("password"), Qt::CaseInsensitive) ||
         key.compare(QStringLiteral("pwd"), Qt::CaseInsensitive) == 0;
}

ConnectionString::ConnectionString(const QString& text) : text_(text) {
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    // Key: up to "=" or ";".
    qsizetype k = i;
    while (k < n && text[k] != u'=' && text[k] != u';') ++k;
    const QString key = text.mid(i, k - i).trimmed();
    if (k >= n || text[k] == u';') {
      // A piece without "=": kept as a key with an empty value, unless blank.
      if (!key.isEmpty()) pairs_.push_back({key, QString(), i, k, k, k, false});
      i = k + 1;
      continue;
    }
    qsizetype v = k + 1;
    while (v < n && text[v].isSpace() && text[v] != u';') ++v;
    QString value;
    qsizetype valueEnd = v;
    qsizetype j = v;
    if (v < n && (text[v] == u'"' || text[v] == u'\'' || text[v] == u'{')) {
      const QChar open = text[v];
      const QChar close = open == u'{' ? QChar(u'}') : open;
      j = v + 1;
      while (j < n) {
        if (text[j] == close) {
          if (j + 1 < n && text[j + 1] == close) {
            value.append(close);
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        value.append(text[j]);
        ++j;
      }
      valueEnd = j;
      // Anything between the closing quote and the next ";" is dropped.
      while (j < n && text[j] != u';') ++j;
    } else {
      while (j < n && text[j] != u';') ++j;
      valueEnd = j;
      while (valueEnd > v && text[valueEnd - 1].isSpace()) --valueEnd;
      value = text.mid(v, valueEnd - v);
    }
    if (!key.isEmpty()) pairs_.push_back({key, value, i, v, valueEnd, j, true});
    i = j + 1;
  }
}

QString ConnectionString::value(const QStringList& keys) const {
  for (auto it = pairs_.rbegin(); it != pairs_.rend(); ++it) {
    for (const QString& k : keys)
      if (it->key.compare(k, Qt::CaseInsensitive) == 0) return it->value;
  }
  return {};
}

bool ConnectionString::has(const QStringList& keys) const {
  for (const Pair& p : pairs_)
    for (const QString& k : keys)
      if (p.key.compare(k, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString ConnectionString::firstKey() const { return pairs_.empty() ? QString() : pairs_.front().key; }

QStringList ConnectionString::secrets() const {
  QStringList out;
  for (const Pair& p : pairs_) {
    if (isSecretKey(p.key) && !p.value.isEmpty()) out << p.value;
    // A nested string ("Extended Properties" of a bridge provider) may carry its own.
    if (p.value.contains(u'=')) out << ConnectionString(p.value).secrets();
  }
  return out;
}

QString ConnectionString::masked() const { return maskSecrets(text_, secrets()); }

}  // namespace korrin::data
