/*
 * Searches folder trees and captured strings for a secret and lists where it turned up. The folder
 * walk hands a file's bytes to scanBytes, which searches them directly or, when they start like a
 * zip package, has scanPackage unpack them; that one calls scanBytes again for the parts, one
 * level deeper. The functions append to one shared list, so results keep the order of discovery.
 */
#include "MarkerScan.h"

#include "support/builder/ZipTools.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace korrin::test {
namespace {

// The UTF-16 form uses the machine's own byte order, two bytes per code unit, and the comparison
// is case-sensitive.
bool holds(const QByteArray& bytes, const QString& secret) {
  const QByteArray utf8 = secret.toUtf8();
  QByteArray utf16(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2);
  return bytes.contains(utf8) || bytes.contains(utf16);
}

bool isZip(const QByteArray& bytes) { return bytes.startsWith(QByteArray("PK\x03\x04", 4)); }

void scanBytes(const QString& file, const QString& where, const QByteArray& bytes, const QString& secret,
               const AllowedPart& allowed, QStringList& found, int depth);

void scanPackage(const QString& file, const QString& where, const QByteArray& bytes, const QString& secret,
                 const AllowedPart& allowed, QStringList& found, int depth) {
  // readZip takes a path, so the bytes go through a temporary file that vanishes with dir.
  QTemporaryDir dir;
  const QString copy = dir.filePath(QStringLiteral("package.zip"));
  writeFile(copy, bytes.toStdString());
  std::map<std::string, std::string> parts;
  try {
    parts = readZip(copy);
  } catch (const std::exception&) {
    // Not a readable package after all: its raw bytes were searched.
    return;
  }
  for (const auto& [name, data] : parts) {
    const QString part = QString::fromStdString(name);
    const QByteArray content = QByteArray::fromStdString(data);
    if (holds(part.toUtf8(), secret)) found << where + u'!' + part + QStringLiteral(" (its name)");
    // Only parts of the file on disk can be excused; inside a nested package the same part name is
    // searched. The name itself was checked before this.
    if (depth == 0 && allowed && allowed(file, part)) continue;
    scanBytes(file, where + u'!' + part, content, secret, allowed, found, depth + 1);
  }
}

void scanBytes(const QString& file, const QString& where, const QByteArray& bytes, const QString& secret,
               const AllowedPart& allowed, QStringList& found, int depth) {
  // Bounds the recursion: packages at depths 0, 1 and 2 are opened, one at depth 3 is searched as
  // raw bytes.
  if (isZip(bytes) && depth < 3) {
    scanPackage(file, where, bytes, secret, allowed, found, depth);
    return;
  }
  if (holds(bytes, secret)) found << where;
}

}  // namespace

QStringList placesHolding(const QString& secret, const QStringList& roots, const AllowedPart& allowed) {
  QStringList found;
  for (const QString& root : roots) {
    if (!QFileInfo(root).isDir()) continue;
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      const QFileInfo info(path);
      if (info.fileName().contains(secret)) found << path + QStringLiteral(" (its name)");
      // The link test is needed because isFile answers for a link's target.
      if (info.isSymLink() || !info.isFile()) continue;
      QFile f(path);
      if (!f.open(QIODevice::ReadOnly)) {
        // Counted as a find, so a file that could not be searched cannot pass unnoticed.
        found << path + QStringLiteral(" (unreadable)");
        continue;
      }
      scanBytes(path, path, f.readAll(), secret, allowed, found, 0);
    }
  }
  return found;
}

QStringList textsHolding(const QString& secret, const QList<std::pair<QString, QString>>& texts) {
  QStringList found;
  for (const auto& [key, text] : texts)
    if (text.contains(secret)) found << key;
  return found;
}

}  // namespace korrin::test
