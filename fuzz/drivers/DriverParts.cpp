// What the drivers share: the error text that names the file, and reading the input.
#include "DriverParts_p.h"

#include <QFile>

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
  bytes = file.read(maxBytes + 1);
  return true;
}

}  // namespace korrin::fuzz
