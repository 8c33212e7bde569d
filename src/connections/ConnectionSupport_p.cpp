// Helpers shared by the parts of clsConnection.
#include "connections/ConnectionSupport_p.h"

#include "common/AppErrors.h"
#include "common/DebugLog.h"
#include "platform/AppError.h"
#include "platform/data/DataConstants.h"
#include "platform/data/Recordset.h"
#include "platform/format/Conversions.h"
#include "platform/system/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace korrin::connection_support {

const QString& objectName() {
  static const QString name = QStringLiteral("clsConnection");
  return name;
}

QString sourceName() { return AddInErrorSource(u"clsConnection"); }

void trace(const QString& line) { modDebug::WriteLog(2, objectName(), line); }

bool isStatement(const QString& sql) {
  QString cleaned = sql;
  // Line breaks of any kind count as blanks here: the test only looks at the first word.
  cleaned.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  cleaned.replace(u'\r', u' ').replace(u'\n', u' ');
  qsizetype start = 0;
  while (start < cleaned.size() && cleaned.at(start) == u' ') ++start;
  cleaned = cleaned.mid(start).toUpper();
  for (const char* prefix : {"SELECT ", "EXEC ", "WITH ", "EXECUTE ", "SET ", "TRANSFORM "})
    if (cleaned.startsWith(QLatin1String(prefix))) return true;
  return false;
}

std::unique_ptr<data::Recordset> newRecordset(int cursorType, int lockType) {
  auto rs = std::make_unique<data::Recordset>();
  rs->setCursorLocation(data::adUseClient);
  rs->setCursorType(cursorType);
  rs->setLockType(lockType);
  return rs;
}

qint64 wholeSeconds(double milliseconds) {
  return static_cast<qint64>(fmt::roundHalfEven(milliseconds / 1000.0));
}

bool isNull(const QVariant& value) { return !value.isValid() || value.isNull(); }

QString valueText(const QVariant& value) {
  if (isNull(value)) return QString();
  return fmt::CStr(fmt::Value::fromVariant(value));
}

QString connectionStringValue(const QString& value) {
  if (!value.contains(u';') && !value.startsWith(u'"') && !value.startsWith(u'\'') &&
      !value.startsWith(u'{') && value == value.trimmed())
    return value;
  QString quoted = value;
  quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

const TextFileLimits& textFileLimits() {
  static const TextFileLimits limits;
  return limits;
}

namespace {

// A file read through a descriptor, under the name it was opened by (QFile forgets it then).
class DescriptorFile : public QFile {
 public:
  explicit DescriptorFile(QString name) : name_(std::move(name)) {}
  QString fileName() const override { return name_; }

 private:
  QString name_;
};

}  // namespace

std::unique_ptr<QFile> openForReading(const QString& path) {
  // By the name's own bytes, which need not be UTF-8, and judged through the descriptor read.
  const sys::RegularFile source(path);
  switch (source.problem()) {
    case sys::RegularFile::Problem::None: break;
    case sys::RegularFile::Problem::Missing:
      throw AppError(kErrFileNotFound, sourceName(), QStringLiteral("File not found: %1").arg(path));
    case sys::RegularFile::Problem::Folder:
      throw AppError(kErrPathNotFound, sourceName(), QStringLiteral("%1 is a folder, not a file").arg(path));
    case sys::RegularFile::Problem::NotRegular:
      throw AppError(kErrPermissionDenied, sourceName(), QStringLiteral("%1 is not a regular file").arg(path));
    case sys::RegularFile::Problem::CannotOpen:
    case sys::RegularFile::Problem::CannotExamine:
      throw AppError(kErrPermissionDenied, sourceName(),
                     QStringLiteral("Cannot read %1: %2").arg(path, qt_error_string(source.error())));
  }
  const std::int64_t cap = textFileLimits().maxBytes;
  if (source.status().st_size > cap)
    throw AppError(kErrPermissionDenied, sourceName(),
                   QStringLiteral("%1 is larger than %2 MB, the most a text-file connection reads")
                       .arg(path)
                       .arg(cap >> 20));
  auto file = std::make_unique<DescriptorFile>(path);
  const int own = ::fcntl(source.descriptor(), F_DUPFD_CLOEXEC, 0);
  if (own < 0 || !file->open(own, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    const int error = errno;
    if (own >= 0) ::close(own);
    throw AppError(kErrPermissionDenied, sourceName(),
                   QStringLiteral("Cannot read %1: %2").arg(path, qt_error_string(error)));
  }
  return file;
}

}  // namespace korrin::connection_support
