// What the drivers share: the error text that names the file, and reading the input.
#include "DriverParts_p.h"

#include <QFile>

#include <algorithm>

namespace korrin::fuzz {

std::string ErrorNamingFile(const std::string& path, const QString& description) {
  const QString file = QString::fromStdString(path);
  const QString text = description.isEmpty() ? QStringLiteral("unreadable (no reason given)") : description;
  if (text.contains(file)) return text.toStdString();
  return (file + QStringLiteral(": ") + text).toStdString();
}

bool ReadInput(const std::string& path, qint64 maxBytes, QByteArray& bytes, std::string& error) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    error = ErrorNamingFile(path, QStringLiteral("cannot be opened: ") + file.errorString());
    return false;
  }
  // In pieces: read(n) would reserve all n bytes first, whatever the file's size.
  bytes.clear();
  char piece[64 * 1024];
  while (bytes.size() <= maxBytes) {
    const qint64 n = file.read(piece, std::min<qint64>(sizeof piece, maxBytes + 1 - bytes.size()));
    if (n < 0) {
      error = ErrorNamingFile(path, QStringLiteral("cannot be read: ") + file.errorString());
      return false;
    }
    if (n == 0) break;
    bytes.append(piece, n);
  }
  return true;
}

}  // namespace korrin::fuzz
