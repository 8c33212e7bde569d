// clsConnection's BLOB values: a binary cell written to a file in the private temporary folder,
// named after where its shape sits, so that a picture or object shape can show it.
#include "connections/clsConnection.h"

#include "common/AppErrors.h"
#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/Settings.h"
#include "common/SystemUtilities.h"
#include "connections/ConnectionSupport_p.h"
#include "platform/AppError.h"
#include "platform/data/DataConstants.h"
#include "platform/data/Recordset.h"
#include "platform/format/Conversions.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/FileNames.h"
#include "platform/system/TrustedPath.h"

#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korrin {

using namespace connection_support;

namespace {

QString numberText(double n) { return fmt::CStr(fmt::Value(n)); }

// "5" slide 5, "0" the slide master, "D2" the master of design 2, "L3" layout 3, "D2L3" layout 3
// of design 2.
QString containerText(const QString& container) {
  bool slide = false;
  const int number = container.toInt(&slide);
  if (slide) return number == 0 ? QStringLiteral("the slide master") : QStringLiteral("slide %1").arg(number);
  const qsizetype layout = container.indexOf(u'L');
  if (container.startsWith(u'D') && layout < 0) return QStringLiteral("the master of design %1").arg(container.mid(1));
  if (layout == 0) return QStringLiteral("layout %1").arg(container.mid(1));
  if (layout > 0)
    return QStringLiteral("layout %1 of design %2").arg(container.mid(layout + 1), container.mid(1, layout - 1));
  return container;
}

// Writes bytes to a fresh exclusive file beside the target and renames it over the target, so
// that no file or link planted under the target's name is ever written through.
void writeReplacing(const QString& target, const QByteArray& bytes) {
  try {
    const std::string path = sys::encodeFileName(target).toStdString();
    const std::size_t slash = path.rfind('/');
    sys::HeldPath folder;
    if (slash == std::string::npos ||
        !sys::walkFolder(slash == 0 ? std::string("/") : path.substr(0, slash), sys::Trust::Write, folder).isEmpty())
      throw sys::AtomicWriteError(sys::AtomicWriteError::Action::Create, EACCES);
    const std::string name = path.substr(slash + 1);
    // A link under the name goes, whoever's: the picture takes its place, nothing is written
    // where it led.
    struct stat there {};
    if (::fstatat(folder.folder(), name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(there.st_mode))
      (void)::unlinkat(folder.folder(), name.c_str(), 0);
    sys::AtomicFile file(std::move(folder), name);
    file.write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    file.commit(0600);
  } catch (const sys::AtomicWriteError&) {
    throw AppError(kErrPermissionDenied, sourceName(),
                   QStringLiteral("the file %1 cannot be written.").arg(target));
  }
}

}  // namespace

bool clsConnection::IsBlob(const QString& Column) {
  try {
    if (!ResultSet || ResultSet->RecordCount() <= 0) return false;
    data::Fields& fields = ResultSet->Fields();
    const QString wanted = Column.toLower();
    for (int i = 0; i < fields.Count(); ++i) {
      if (fields.Item(i).Name().toLower() == wanted)
        return fields.Item(Column).Type() == data::adLongVarBinary;
    }
    return false;
  } catch (...) {
    CatchError();
    RaiseOwnErrorWithDescription(apperr::RetrievingValue, gErrSource, QString());
  }
}

QString clsConnection::FillBlob(const QString& ActivePresentationName, double Slide, double Shape,
                                double Row, const QString& columnname, bool ClearOnError,
                                bool* InGroup) {
  try {
    return blobFile(numberText(Slide) + QLatin1Char('-') + numberText(Shape), Row, columnname);
  } catch (...) {
    return QString();
  }
}

QString clsConnection::FillBlob(const QString& ActivePresentationName, const BlobPlace& place,
                                double Row, const QString& columnname) {
  QString name = place.container + QLatin1Char('-') + QString::number(place.shape);
  if (place.groupItem > 0) name += QLatin1Char('-') + QString::number(place.groupItem);
  try {
    return blobFile(name, Row, columnname);
  } catch (...) {
    CatchError();
    // The shape keeps its old picture: say which one and why.
    QString shape = QStringLiteral("shape %1").arg(place.shape);
    if (place.groupItem > 0) shape += QStringLiteral(" (item %1 of its group)").arg(place.groupItem);
    throw AppError(static_cast<std::int32_t>(gErrNumber), gErrSource,
                   QStringLiteral("The picture of %1 on %2 is not filled: %3")
                       .arg(shape, containerText(place.container), gErrDescription));
  }
}

// Missing data (no result, no such record or column) gives "" quietly; a file that cannot be
// named or written is an error.
QString clsConnection::blobFile(const QString& name, double Row, const QString& columnname) {
  if (!ResultSet) return QString();
  const QString extension =
      modGlobalFunctions::GetSettingValue(QStringLiteral("BLOBExtension"), QStringLiteral("jpg"));
  // The name must stay a name inside the private folder.
  if (extension.contains(u'/') || extension.contains(u'\\') || extension.contains(QChar(0)))
    throw AppError(kErrInvalidArgument, sourceName(),
                   QStringLiteral("the setting \"BLOBExtension\" (\"%1\") is no file name extension.")
                       .arg(QString(extension).replace(QChar(0), QChar(0xFFFD))));
  if (name.contains(u'/') || name.contains(QChar(0)))
    throw AppError(kErrInvalidArgument, sourceName(), QStringLiteral("\"%1\" is no file name.").arg(name));
  const QString path = modGlobalFunctions::GetTempFolder() + name + QLatin1Char('.') + extension;

  QByteArray bytes;
  try {
    ResultSet->MoveFirst();
    ResultSet->Move(fmt::CLng(fmt::Value(Row - 1)));
    data::Field& field = ResultSet->Fields().Item(columnname);
    const std::int64_t size = field.ActualSize();
    const QVariant chunk = size > 0 ? field.GetChunk(size) : QVariant();
    if (chunk.typeId() == QMetaType::QByteArray) bytes = chunk.toByteArray();
    else if (chunk.isValid()) bytes = chunk.toString().toUtf8();
  } catch (...) {
    return QString();
  }
  // A NULL or empty cell is an empty value, as an empty file name is: there is no picture to
  // show, and an empty file would only fail to load and leave the last record's picture.
  if (bytes.isEmpty()) return QString();
  writeReplacing(path, bytes);
  return path;
}

}  // namespace korrin
