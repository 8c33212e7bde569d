// Opening a workbook: the file checks every format shares, then the backend chosen by the
// file's first bytes (a zip package or a compound file), whatever its name says.
#include "platform/workbook/Workbook.h"

#include "platform/workbook/WorkbookError.h"
#include "platform/workbook/XlsWorkbook.h"
#include "platform/workbook/XlsxWorkbook.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace korrin::workbook {
namespace {

const QByteArray kCompoundFileMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// An encrypted Office Open XML file is a compound file holding these streams.
bool isEncryptedPackage(const QByteArray& bytes) {
  static const QByteArray name = [] {
    QByteArray utf16;
    for (char c : QByteArray("EncryptedPackage")) {
      if (c == '\0') break;
      utf16.append(c);
      utf16.append('\0');
    }
    return utf16;
  }();
  return bytes.contains(name);
}

QByteArray readWholeFile(const QString& path, const Limits& limits) {
  const QFileInfo info(path);
  if (!info.exists()) {
    throwFileError(path, QStringLiteral("the file does not exist."), kErrFileNotFound);
  }
  if (info.isDir()) throwFileError(path, QStringLiteral("is a folder, not a workbook file."));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (file.error() == QFileDevice::PermissionsError || errno == EACCES) {
      throwFileError(path, QStringLiteral("the file cannot be opened: permission denied."),
                     kErrPermissionDenied);
    }
    throwFileError(path, QStringLiteral("the file cannot be opened: %1.").arg(file.errorString()),
                   kErrPermissionDenied);
  }
  if (file.size() > limits.maxFileBytes) {
    throwFileError(path, QStringLiteral("the file is larger than %1 bytes.").arg(limits.maxFileBytes));
  }
  // Read no more than the limit even if the file grows while we read.
  QByteArray bytes = file.read(limits.maxFileBytes + 1);
  if (file.error() != QFileDevice::NoError) {
    throwFileError(path, QStringLiteral("the file cannot be read: %1.").arg(file.errorString()),
                   kErrPermissionDenied);
  }
  if (bytes.size() > limits.maxFileBytes) {
    throwFileError(path, QStringLiteral("the file is larger than %1 bytes.").arg(limits.maxFileBytes));
  }
  return bytes;
}

}  // namespace

Workbook::~Workbook() = default;

std::unique_ptr<Workbook> Workbook::open(const QString& path, const Limits& limits) {
  QByteArray bytes = readWholeFile(path, limits);
  if (bytes.isEmpty()) throwFileError(path, QStringLiteral("the file is empty."));
  if (bytes.startsWith(kCompoundFileMagic)) {
    if (isEncryptedPackage(bytes)) {
      throwFileError(path, QStringLiteral("the workbook is encrypted (protected by a password to "
                                          "open) and cannot be read."));
    }
    return std::make_unique<XlsWorkbook>(bytes, path, limits);
  }
  if (!bytes.startsWith("PK")) {
    throwFileError(path, QStringLiteral("is not an .xlsx, .xlsm or .xls workbook."));
  }
  return std::make_unique<XlsxWorkbook>(std::move(bytes), path, limits);
}

}  // namespace korrin::workbook
