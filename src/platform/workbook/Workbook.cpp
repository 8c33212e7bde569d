// Opening a workbook: the file checks every format shares, then the backend chosen by the
// file's first bytes (a zip package or a compound file), whatever its name says.
#include "platform/workbook/Workbook.h"

#include "platform/workbook/WorkbookError.h"
#include "platform/workbook/XlsWorkbook.h"
#include "platform/workbook/XlsxWorkbook.h"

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

// Closes a descriptor on every path.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

QByteArray readWholeFile(const QString& path, const Limits& limits) {
  // Opened without blocking and examined through the descriptor: a FIFO would stall the
  // open or the read forever, a device (/dev/zero) never ends, and a check by name first
  // could be answered by a different file than the one then read.
  Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) {
      throwFileError(path, QStringLiteral("the file does not exist."), kErrFileNotFound);
    }
    if (error == EACCES || error == EPERM) {
      throwFileError(path, QStringLiteral("the file cannot be opened: permission denied."),
                     kErrPermissionDenied);
    }
    throwFileError(path, QStringLiteral("the file cannot be opened: %1.").arg(qt_error_string(error)),
                   kErrPermissionDenied);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    throwFileError(path, QStringLiteral("the file cannot be examined: %1.").arg(qt_error_string(errno)),
                   kErrPermissionDenied);
  }
  if (S_ISDIR(st.st_mode)) throwFileError(path, QStringLiteral("is a folder, not a workbook file."));
  if (!S_ISREG(st.st_mode)) {
    throwFileError(path, QStringLiteral("is not a regular file (a pipe, a device or a socket) and is "
                                        "not read as a workbook."));
  }
  if (st.st_size > limits.maxFileBytes) {
    throwFileError(path, QStringLiteral("the file is larger than %1 bytes.").arg(limits.maxFileBytes));
  }
  // Read no more than the limit even if the file grows while we read.
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(st.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      throwFileError(path, QStringLiteral("the file cannot be read: %1.").arg(qt_error_string(errno)),
                     kErrPermissionDenied);
    }
    if (n == 0) break;
    if (bytes.size() + n > limits.maxFileBytes) {
      throwFileError(path, QStringLiteral("the file is larger than %1 bytes.").arg(limits.maxFileBytes));
    }
    bytes.append(chunk, n);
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
