// Opening a workbook: the file checks every format shares, then the backend chosen by the
// file's first bytes (a zip package or a compound file), whatever its name says.
#include "platform/workbook/Workbook.h"

#include "platform/workbook/WorkbookError.h"
#include "platform/workbook/XlsWorkbook.h"
#include "platform/workbook/XlsxWorkbook.h"
#include "platform/system/RegularFile.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
  sys::RegularFile file(path);
  switch (file.problem()) {
    case sys::RegularFile::Problem::None: break;
    case sys::RegularFile::Problem::Missing:
      throwFileError(path, QStringLiteral("the file does not exist."), kErrFileNotFound);
    case sys::RegularFile::Problem::CannotOpen:
      if (file.error() == EACCES || file.error() == EPERM) {
        throwFileError(path, QStringLiteral("the file cannot be opened: permission denied."),
                       kErrPermissionDenied);
      }
      throwFileError(path, QStringLiteral("the file cannot be opened: %1.").arg(qt_error_string(file.error())),
                     kErrPermissionDenied);
    case sys::RegularFile::Problem::CannotExamine:
      throwFileError(path, QStringLiteral("the file cannot be examined: %1.").arg(qt_error_string(file.error())),
                     kErrPermissionDenied);
    case sys::RegularFile::Problem::Folder:
      throwFileError(path, QStringLiteral("is a folder, not a workbook file."));
    case sys::RegularFile::Problem::NotRegular:
      throwFileError(path, QStringLiteral("is not a regular file (a pipe, a device or a socket) and is "
                                          "not read as a workbook."));
  }
  QByteArray bytes;
  switch (file.readAll(limits.maxFileBytes, bytes)) {
    case sys::RegularFile::Read::Whole: break;
    case sys::RegularFile::Read::TooLarge:
      throwFileError(path, QStringLiteral("the file is larger than %1 bytes.").arg(limits.maxFileBytes));
    case sys::RegularFile::Read::Failed:
      throwFileError(path, QStringLiteral("the file cannot be read: %1.").arg(qt_error_string(file.error())),
                     kErrPermissionDenied);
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
