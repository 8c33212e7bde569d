// Resolving stored file references against the presentation's folder and the add-in's folder.
#include "common/DataPath.h"

#include "common/DebugLog.h"
#include "common/InterfaceTexts.h"
#include "platform/data/ConnectionString.h"
#include "platform/system/FileNames.h"
#include "platform/system/Folders.h"

#include <QStringList>

#include <vector>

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

// A file value of a connection string given by path (the value as read, a file's name): the
// text to write in its place, keeping the quotes it was written with; "" when it needs no
// change.
template <class Path>
QString rewrittenFileValue(const QString& text, const data::ConnectionString::Pair& pair, Path path) {
  const QString& value = pair.value;
  if (value.trimmed().isEmpty()) return QString();
  // SQLite's own names for an in-memory or URI database are not files.
  if (value.compare(QLatin1String(":memory:"), Qt::CaseInsensitive) == 0 ||
      startsWithCi(value, QLatin1String("file:")))
    return QString();
  QString resolved = path(value);
  const QString written = text.mid(pair.valueStart, pair.valueEnd - pair.valueStart);
  if (resolved.isEmpty() || resolved == written) return QString();
  const QChar open = written.front();
  if (open == u'{') {
    resolved.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return u'{' + resolved + u'}';
  }
  if (open == u'"' || open == u'\'') {
    resolved.replace(QString(open), QString(2, open));
    return open + resolved + open;
  }
  // A value that would not read back bare is quoted.
  if (resolved.contains(u';') || resolved.startsWith(u'"') || resolved.startsWith(u'\'') ||
      resolved.startsWith(u'{') || resolved != resolved.trimmed()) {
    resolved.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + resolved + QLatin1Char('"');
  }
  return resolved;
}

// A file value of a connection string made absolute: relative against the base's folder,
// "\\" taken as a separator.
QString resolvedFileValue(const QString& text, const data::ConnectionString::Pair& pair,
                          const QString& base) {
  return rewrittenFileValue(text, pair, [&](const QString& value) {
    return isAbsolute(value) ? withSlashes(value) : CalcFolder(value, base);
  });
}

// The presentation file a link leads to, with every folder link on the way resolved; "" for a
// name that is not an existing file's on this system (unsaved, or stored elsewhere).
QString realPresentationName(const QString& base) {
  return base.startsWith(u'/') ? sys::realFileName(base) : QString();
}

QString withValue(QString text, const data::ConnectionString::Pair& pair, const QString& written) {
  return text.replace(pair.valueStart, pair.valueEnd - pair.valueStart, written);
}

// The Jet rule: the string followed by ";", every relative data source made absolute and its
// key written "DATA SOURCE=".
QString resolveJetString(const QString& text, const QString& base) {
  const QLatin1StringView jetKey("DATA SOURCE=");
  const data::ConnectionString cs(text);
  QString out = text;
  const auto& pairs = cs.pairs();
  for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
    if (!QStringView(text).mid(it->start).startsWith(jetKey, Qt::CaseInsensitive)) continue;
    const QString resolved = resolvedFileValue(text, *it, base);
    if (resolved.isEmpty()) continue;
    out = withValue(out, *it, resolved);
    out.replace(it->start, jetKey.size(), jetKey);
  }
  return out + QLatin1Char(';');
}

// Resolves the value of the first pair named one of keys in place; the rest of the string
// stays as written.
QString resolveKeyInPlace(const QString& text, const QStringList& keys, const QString& base) {
  const data::ConnectionString cs(text);
  for (const data::ConnectionString::Pair& pair : cs.pairs()) {
    if (!pair.assigned || !keys.contains(pair.key, Qt::CaseInsensitive)) continue;
    const QString resolved = resolvedFileValue(text, pair, base);
    return resolved.isEmpty() ? text : withValue(text, pair, resolved);
  }
  return text;
}

// The pairs of a connection string whose values name the files ResolveDataPath resolves: every
// Jet "Data Source", or the first SQLite "Data Source" (the ODBC driver's "Database").
std::vector<data::ConnectionString::Pair> filePairs(const QString& text) {
  const data::ConnectionString cs(text);
  std::vector<data::ConnectionString::Pair> out;
  if (startsWithCi(text.trimmed(), QLatin1String("PROVIDER=MICROSOFT.JET.OLEDB"))) {
    for (const auto& pair : cs.pairs())
      if (QStringView(text).mid(pair.start).startsWith(QLatin1String("DATA SOURCE="), Qt::CaseInsensitive))
        out.push_back(pair);
    return out;
  }
  QStringList keys;
  if (cs.value(QStringLiteral("Provider")).trimmed().compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0)
    keys = {QStringLiteral("Data Source"), QStringLiteral("DataSource")};
  else if (cs.value(QStringLiteral("Provider")).trimmed().isEmpty() &&
           cs.value(QStringLiteral("Driver")).contains(QLatin1String("SQLite"), Qt::CaseInsensitive))
    keys = {QStringLiteral("Database")};
  for (const auto& pair : cs.pairs()) {
    if (!pair.assigned || !keys.contains(pair.key, Qt::CaseInsensitive)) continue;
    out.push_back(pair);
    break;
  }
  return out;
}

// The path without "." parts and with each ".." taking the part before it away, as the
// resolving join reads it.
QStringList tidyParts(const QString& path) {
  QStringList out;
  for (const QString& part : splitPath(path)) {
    if (part == QLatin1String(".") || (part.isEmpty() && !out.isEmpty())) continue;
    if (part == QLatin1String("..") && out.size() > 1) {
      out.removeLast();
      continue;
    }
    if (part == QLatin1String("..")) continue;
    out << part;
  }
  return out;
}

// The folder of a full name as the system reaches it; as written where it cannot be reached.
QString realFolderOf(const QString& base) {
  const qsizetype slash = base.lastIndexOf(u'/');
  const QString folder = slash <= 0 ? QStringLiteral("/") : base.left(slash);
  const QString real = sys::realFileName(folder);
  return real.isEmpty() ? folder : real;
}

// The relative path from the real folder of newBase to the file the relative path led to from
// oldBase; the absolute one when the two share no folder but the root. "" when unchanged.
QString rebasedRelativePath(const QString& path, const QString& oldBase, const QString& newBase) {
  const QString oldReal = realPresentationName(oldBase);
  const QString target = CalcFolder(path, oldReal.isEmpty() ? oldBase : oldReal);
  if (!target.startsWith(u'/')) return QString();
  const QString folder = realFolderOf(newBase);
  const QStringList to = tidyParts(target);
  const QStringList from = tidyParts(folder);
  qsizetype common = 0;
  while (common < from.size() && common + 1 < to.size() && from.at(common) == to.at(common)) ++common;
  // Both begin with the root's empty part; sharing only that, the path is better absolute.
  if (common <= 1) return to.join(u'/');
  QStringList out;
  for (qsizetype i = common; i < from.size(); ++i) out << QStringLiteral("..");
  out << to.mid(common);
  const QString rebased = out.join(u'/');
  return rebased == withSlashes(path) ? QString() : rebased;
}

QString resolveConnectionString(const QString& text, const QString& base) {
  if (startsWithCi(text.trimmed(), QLatin1String("PROVIDER=MICROSOFT.JET.OLEDB")))
    return resolveJetString(text, base);
  const data::ConnectionString cs(text);
  const QString provider = cs.value(QStringLiteral("Provider")).trimmed();
  const QString driver = cs.value(QStringLiteral("Driver")).trimmed();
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

QString PresentationFolder(const QString& base) {
  const QString real = realPresentationName(base);
  const qsizetype slash = real.lastIndexOf(u'/');
  if (slash < 0) return QString();
  return slash == 0 ? QStringLiteral("/") : real.left(slash);
}

QString StoredDataPath(const QString& path, const QString& base) {
  try {
    const QString folder = PresentationFolder(base);
    const qsizetype slash = path.lastIndexOf(u'/');
    if (folder.isEmpty() || !path.startsWith(u'/') || slash == path.size() - 1) return path;
    // Its folder as the system reaches it, so that a path through a link to a folder counts too;
    // the file itself may be a link of the folder's own.
    const QString real = sys::realFileName(slash == 0 ? QStringLiteral("/") : path.left(slash));
    if (real.isEmpty()) return path;
    const QString within = (real.endsWith(u'/') ? real : real + u'/') + path.mid(slash + 1);
    const QString inside = folder.endsWith(u'/') ? folder : folder + u'/';
    return within.startsWith(inside) ? within.mid(inside.size()) : path;
  } catch (...) {
    return path;
  }
}

QString ResolveDataPath(const QString& reference, const QString& given) {
  QString result = reference;
  try {
    if (reference.isEmpty()) return QString();
    // Beside the file, not beside a link to it; looked up only where a reference is relative
    // (this runs for every linked shape at every tick of a show).
    const auto base = [&] {
      const QString real = realPresentationName(given);
      return real.isEmpty() ? given : real;
    };

    const QString marker = txtKorrinFolder;
    if (!marker.isEmpty()) {
      QString found;
      if (reference.contains(marker)) found = marker;
      else if (reference.contains(marker.toLower())) found = marker.toLower();
      if (!found.isEmpty()) {
        result.replace(found, sys::addinFolder());
        // The add-in folder is absolute; what follows it may still use "\".
        if (IsConnectionString(result)) return resolveConnectionString(result, base());
        return withSlashes(result);
      }
    }
    if (isAddress(reference)) return reference;
    if (IsConnectionString(reference)) return resolveConnectionString(reference, base());
    if (isAbsolute(reference)) return reference;
    const QString joined = CalcFolder(reference, base());
    return joined.isEmpty() ? reference : joined;
  } catch (...) {
    return result;
  }
}

QString RebasedDataPath(const QString& reference, const QString& oldBase, const QString& newBase) {
  try {
    // Only a presentation stored here before and after has folders to lead from.
    if (reference.isEmpty() || !oldBase.startsWith(u'/') || !newBase.startsWith(u'/')) return reference;
    const QString marker = txtKorrinFolder;
    if ((!marker.isEmpty() && reference.contains(marker, Qt::CaseInsensitive)) || isAddress(reference))
      return reference;
    const QString oldFolder = PresentationFolder(oldBase);
    if ((oldFolder.isEmpty() ? realFolderOf(oldBase) : oldFolder) == realFolderOf(newBase)) return reference;
    if (IsConnectionString(reference)) {
      QString out = reference;
      const auto pairs = filePairs(reference);
      for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
        const QString written = rewrittenFileValue(reference, *it, [&](const QString& value) {
          if (isAbsolute(value)) return QString();
          return rebasedRelativePath(value, oldBase, newBase);
        });
        if (!written.isEmpty()) out = withValue(out, *it, written);
      }
      return out;
    }
    if (isAbsolute(reference)) return reference;
    const QString rebased = rebasedRelativePath(reference, oldBase, newBase);
    return rebased.isEmpty() ? reference : rebased;
  } catch (...) {
    return reference;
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
