// Resolving stored file references against the presentation's folder and the add-in's folder.
#include "common/DataPath.h"

#include "common/DebugLog.h"
#include "common/InterfaceTexts.h"
#include "platform/system/Folders.h"

#include <QStringList>

namespace korrin::modGlobalFunctions {
namespace {

bool startsWithCi(const QString& text, QLatin1StringView prefix) {
  return text.startsWith(prefix, Qt::CaseInsensitive);
}

bool isDriveRooted(const QString& path) {
  return path.size() >= 3 && path.at(0).isLetter() && path.at(1) == u':' &&
         (path.at(2) == u'\\' || path.at(2) == u'/');
}

bool isAbsolute(const QString& path) {
  return path.startsWith(u'/') || path.startsWith(QLatin1String("\\\\")) || isDriveRooted(path);
}

bool isAddress(const QString& text) {
  return startsWithCi(text, QLatin1String("HTTP://")) ||
         startsWithCi(text, QLatin1String("HTTPS://")) ||
         startsWithCi(text, QLatin1String("FTP://")) || startsWithCi(text, QLatin1String("FILE://"));
}

// "\" becomes "/", except in network paths and drive paths, which keep their own form.
QString withSlashes(const QString& path) {
  if (path.startsWith(QLatin1String("\\\\")) || isDriveRooted(path)) return path;
  QString out = path;
  out.replace(u'\\', u'/');
  return out;
}

QStringList splitPath(const QString& path) {
  QString unified = path;
  unified.replace(u'\\', u'/');
  return unified.split(u'/');
}

// The parts of a connection string, split at ";" outside quoted ("..." '...') and braced
// ({...}) values, so that joining them with ";" gives the text back unchanged.
QStringList connectionParts(const QString& text) {
  QStringList parts;
  QString current;
  qsizetype i = 0;
  const qsizetype n = text.size();
  bool inValue = false;
  while (i < n) {
    const QChar c = text.at(i);
    if (c == u';') {
      parts << current;
      current.clear();
      inValue = false;
      ++i;
      continue;
    }
    if (!inValue && c == u'=') {
      inValue = true;
      current += c;
      ++i;
      // A quoted or braced value runs to its closing mark.
      qsizetype j = i;
      while (j < n && text.at(j) == u' ') ++j;
      if (j < n && (text.at(j) == u'"' || text.at(j) == u'\'' || text.at(j) == u'{')) {
        const QChar open = text.at(j);
        const QChar close = open == u'{' ? QChar(u'}') : open;
        current += text.mid(i, j - i + 1);
        i = j + 1;
        while (i < n) {
          if (text.at(i) == close) {
            if (i + 1 < n && text.at(i + 1) == close) {
              current += text.mid(i, 2);
              i += 2;
              continue;
            }
            current += close;
            ++i;
            break;
          }
          current += text.at(i++);
        }
      }
      continue;
    }
    current += c;
    ++i;
  }
  parts << current;
  return parts;
}

QString partKey(const QString& part) {
  const qsizetype eq = part.indexOf(u'=');
  return eq < 0 ? QString() : part.left(eq).trimmed();
}

QString partValue(const QString& part) {
  const qsizetype eq = part.indexOf(u'=');
  return eq < 0 ? QString() : part.mid(eq + 1);
}

// A file value of a connection string made absolute: relative against the base's folder,
// "\" taken as a separator. Quotes around the value are kept.
QString resolveFileValue(const QString& value, const QString& base) {
  const QString trimmed = value.trimmed();
  if (trimmed.isEmpty()) return value;
  QString inner = trimmed;
  QChar quote;
  if (inner.size() >= 2 && (inner.front() == u'"' || inner.front() == u'\'') &&
      inner.back() == inner.front()) {
    quote = inner.front();
    inner = inner.mid(1, inner.size() - 2);
    inner.replace(QString(2, quote), QString(quote));
  }
  // SQLite's own names for an in-memory or URI database are not files.
  if (inner.compare(QLatin1String(":memory:"), Qt::CaseInsensitive) == 0 ||
      startsWithCi(inner, QLatin1String("file:")))
    return value;
  QString resolved = isAbsolute(inner) ? withSlashes(inner) : CalcFolder(inner, base);
  if (resolved.isEmpty()) return value;
  if (!quote.isNull()) {
    resolved.replace(QString(quote), QString(2, quote));
    return quote + resolved + quote;
  }
  // A value that would not read back bare is quoted.
  if (resolved.contains(u';') || resolved.startsWith(u'"') || resolved.startsWith(u'\'') ||
      resolved.startsWith(u'{') || resolved != resolved.trimmed()) {
    resolved.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + resolved + QLatin1Char('"');
  }
  return resolved;
}

// The Jet rule: every part followed by ";", a relative data source made absolute and its key
// written "DATA SOURCE=".
QString resolveJetString(const QString& text, const QString& base) {
  QString out;
  for (const QString& part : text.split(u';')) {
    if (startsWithCi(part, QLatin1String("DATA SOURCE="))) {
      const QString value = part.mid(12);
      const QString resolved = resolveFileValue(value, base);
      if (resolved != value) {
        out += QStringLiteral("DATA SOURCE=") + resolved + QLatin1Char(';');
        continue;
      }
    }
    out += part + QLatin1Char(';');
  }
  return out;
}

// Resolves the value of the first pair named key (one of keys) in place; the rest of the
// string stays as written.
QString resolveKeyInPlace(const QString& text, const QStringList& keys, const QString& base) {
  QStringList parts = connectionParts(text);
  for (QString& part : parts) {
    const QString key = partKey(part);
    bool match = false;
    for (const QString& k : keys) match = match || key.compare(k, Qt::CaseInsensitive) == 0;
    if (!match) continue;
    const qsizetype eq = part.indexOf(u'=');
    part = part.left(eq + 1) + resolveFileValue(partValue(part), base);
    break;
  }
  return parts.join(u';');
}

QString resolveConnectionString(const QString& text, const QString& base) {
  if (startsWithCi(text.trimmed(), QLatin1String("PROVIDER=MICROSOFT.JET.OLEDB")))
    return resolveJetString(text, base);
  const QStringList parts = connectionParts(text);
  QString provider;
  QString driver;
  for (const QString& part : parts) {
    const QString key = partKey(part);
    if (key.compare(QLatin1String("Provider"), Qt::CaseInsensitive) == 0)
      provider = partValue(part).trimmed();
    else if (key.compare(QLatin1String("Driver"), Qt::CaseInsensitive) == 0)
      driver = partValue(part).trimmed();
  }
  if (provider.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0)
    return resolveKeyInPlace(text, {QStringLiteral("Data Source"), QStringLiteral("DataSource")},
                             base);
  if (provider.isEmpty() && driver.contains(QLatin1String("SQLite"), Qt::CaseInsensitive))
    return resolveKeyInPlace(text, {QStringLiteral("Database")}, base);
  return text;
}

}  // namespace

bool IsConnectionString(const QString& text) {
  const qsizetype eq = text.indexOf(u'=');
  if (eq <= 0) return false;
  const QString key = text.left(eq).trimmed();
  for (const char* k : {"Provider", "Driver", "DSN", "FILEDSN"})
    if (key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString ResolveDataPath(const QString& reference, const QString& base) {
  QString result = reference;
  try {
    if (reference.isEmpty()) return QString();

    const QString marker = txtKorrinFolder;
    if (!marker.isEmpty()) {
      QString found;
      if (reference.contains(marker)) found = marker;
      else if (reference.contains(marker.toLower())) found = marker.toLower();
      if (!found.isEmpty()) {
        result.replace(found, sys::addinFolder());
        // The add-in folder is absolute; what follows it may still use "\".
        if (IsConnectionString(result)) return resolveConnectionString(result, base);
        return withSlashes(result);
      }
    }
    if (isAddress(reference)) return reference;
    if (IsConnectionString(reference)) return resolveConnectionString(reference, base);
    if (isAbsolute(reference)) return reference;
    const QString joined = CalcFolder(reference, base);
    return joined.isEmpty() ? reference : joined;
  } catch (...) {
    return result;
  }
}

QString CalcFolder(const QString& relativePath, const QString& base) {
  try {
    QStringList folder;
    // An address has no folder on disk to join with.
    if (!isAddress(base) && (base.contains(u'/') || base.contains(u'\\'))) {
      folder = splitPath(base);
      folder.removeLast();
    }
    // "" (the "/" root) and "X:" are roots: ".." never climbs above them.
    const bool rooted = !folder.isEmpty() && (folder.front().isEmpty() ||
                                              (folder.front().size() == 2 &&
                                               folder.front().at(0).isLetter() &&
                                               folder.front().at(1) == u':'));
    const QStringList parts = splitPath(relativePath);
    qsizetype i = 0;
    if (!parts.isEmpty() && parts.front() == QLatin1String(".")) {
      i = 1;
    } else {
      while (i < parts.size() && parts.at(i) == QLatin1String("..")) {
        if (!folder.isEmpty() && !(rooted && folder.size() == 1)) folder.removeLast();
        ++i;
      }
    }
    QString out;
    if (!folder.isEmpty()) out = folder.join(u'/') + QLatin1Char('/');
    out += parts.mid(i).join(u'/');
    return out;
  } catch (const std::exception& e) {
    modDebug::WriteLog(2, QStringLiteral("modGlobalFunctions"),
                       QStringLiteral("calcfolder error ") + QString::fromUtf8(e.what()));
    return QString();
  }
}

}  // namespace korrin::modGlobalFunctions
