// clsConnection's read side: the display text of one cell, a cell made into a file path, the
// current record's value for filter placeholders, the column list and the record counts.
#include "connections/clsConnection.h"

#include "common/AppErrors.h"
#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/InterfaceTexts.h"
#include "common/PowerPointVersion.h"
#include "connections/ConnectionSupport_p.h"
#include "platform/data/DataConstants.h"
#include "platform/data/Recordset.h"
#include "platform/format/Conversions.h"
#include "platform/system/Clock.h"

#include <algorithm>

namespace korrin {

using namespace connection_support;

namespace {

QString rowText(double Row) {
  try {
    return fmt::CStr(fmt::Value(Row));
  } catch (...) {
    return QString::number(Row);
  }
}

}  // namespace

QString clsConnection::GetValueDatabase(double Row, const QString& Column, std::int32_t DispType,
                                        bool IncludeWarnings, bool* Eof) {
  return valueOf(Row, Column, -1, DispType, IncludeWarnings, Eof);
}

QString clsConnection::GetValueDatabaseAt(double Row, std::int32_t Column, bool* Eof) {
  QString name = QString::number(Column);
  try {
    if (ResultSet && Column >= 1 && Column <= ResultSet->Fields().Count()) name = ResultSet->Fields().Item(Column - 1).Name();
  } catch (...) {
  }
  return valueOf(Row, name, std::max(Column - 1, 0), 1, false, Eof);
}

QString clsConnection::valueOf(double Row, const QString& Column, int index, std::int32_t DispType,
                               bool IncludeWarnings, bool* Eof) {
  QString result;
  try {
    if (!ResultSet) return result;
    waitWhileExecuting();
    if (Eof) *Eof = true;
    const bool warnings = designMode_ && IncludeWarnings;
    switch (DispType) {
      case 1: {
        if (warnings) result = txtRowNotAvailableInCurrent;
        if (!(Row > static_cast<double>(ResultSet->RecordCount()) || Row <= 0)) {
          // Reading several columns of one row moves once.
          if (Row != static_cast<double>(ResultSet->AbsolutePosition())) {
            ResultSet->MoveFirst();
            ResultSet->Move(fmt::CLng(fmt::Value(Row - 1)));
          }
          data::Fields& fields = ResultSet->Fields();
          const QVariant value = (index < 0 ? fields.Item(Column) : fields.Item(index)).Value();
          if (isNull(value)) {
            result = warnings ? txtEmpty : QString();
          } else {
            result = valueText(value);
            if (connectionType_ == kWorkbook) result.replace(u'\n', QStringLiteral("\r\n"));
          }
          if (Eof) *Eof = false;
        }
        if (modGlobalFunctions::GetPowerPointMajorVersion(gPowerPoint) >= 12)
          result.replace(QStringLiteral("\r\n"), QString(QChar(11)));
        break;
      }
      case 2:
        result = connectionDescription_;
        break;
      case 3:
        result = Column;
        break;
      case 4:
        result = rowText(Row);
        break;
      case 5:
        result = Column + QLatin1Char(' ') + rowText(Row);
        break;
      case 6:
        result = connectionDescription_ + QLatin1Char(' ') + Column;
        break;
      default:
        break;
    }
    return result;
  } catch (...) {
    CatchError();
    RaiseOwnError(apperr::RetrievingValue, gErrSource,
                  {Column, rowText(Row), gErrDescription, connectionDescription_});
  }
}

QString clsConnection::GetValueObject(double Row, const QString& Column, const QString& Folder,
                                      const QString& Extension, std::int32_t DispType,
                                      bool IncludeWarnings, bool* Eof) {
  try {
    // Without data there is no value to make a path of.
    if (!hasData()) return QString();
    bool eof = Eof ? *Eof : false;
    QString value = GetValueDatabase(Row, Column, DispType, IncludeWarnings, &eof);
    if (Eof) *Eof = eof;
    if (eof) return QString();
    if (value != txtRowNotAvailableInCurrent && value != txtEmpty && DispType == 1) {
      if (!Folder.isEmpty()) {
        const QString trimmed = Folder.trimmed();
        const bool separated = trimmed.endsWith(u'/') || trimmed.endsWith(u'\\');
        value = Folder + (separated ? QString() : QStringLiteral("/")) + value;
      }
      if (!Extension.isEmpty()) value += QLatin1Char('.') + Extension;
    }
    return value;
  } catch (...) {
    CatchError();
    RaiseOwnError(apperr::RetrievingValue, gErrSource,
                  {Column, rowText(Row), gErrDescription, connectionDescription_});
  }
}

QString clsConnection::GetFilterValue(const QString& Column) {
  if (!ResultSet) return QString();
  waitWhileExecuting();
  // A number goes into a statement in SQL's own form (a point, no grouping), whatever the
  // locale; whole numbers keep every digit.
  const QVariant value = ResultSet->Fields().Item(Column).Value();
  if (!isNull(value)) {
    switch (value.typeId()) {
      case QMetaType::Int: case QMetaType::Long: case QMetaType::LongLong: case QMetaType::Short:
      case QMetaType::SChar:
        return QString::number(value.toLongLong());
      case QMetaType::UInt: case QMetaType::ULong: case QMetaType::ULongLong: case QMetaType::UShort:
      case QMetaType::UChar:
        return QString::number(value.toULongLong());
      case QMetaType::Double: case QMetaType::Float:
        return fmt::CStr(fmt::Value(value.toDouble()), QLocale::c());
      default:
        break;
    }
  }
  return valueText(value);
}

std::vector<QString> clsConnection::Columns() const {
  try {
    if (!ResultSet) return {};
    data::Fields& fields = ResultSet->Fields();
    std::vector<QString> names{QString()};
    for (int i = 0; i < fields.Count(); ++i) names.push_back(fields.Item(i).Name());
    return names;
  } catch (...) {
    return {};
  }
}

bool clsConnection::ColumnExists(const QString& Name) const {
  try {
    if (!ResultSet) return false;
    data::Fields& fields = ResultSet->Fields();
    const QString wanted = Name.toUpper();
    for (int i = 0; i < fields.Count(); ++i)
      if (fields.Item(i).Name().toUpper() == wanted) return true;
  } catch (...) {
  }
  return false;
}

bool clsConnection::IsSubQuery() const {
  if (connectionType_ != kDatabase) return false;
  // Asked for every connection on every slide of an off-line copy: ASCII text is searched
  // without a copy; other text upper-cased as it always was (some letters upper-case to ASCII).
  static const QLatin1String marker("##FILTER=");
  const QString& sql = recordsetSQL_;
  bool ascii = true;
  for (const QChar c : sql)
    if (c.unicode() > 0x7f) {
      ascii = false;
      break;
    }
  if (!ascii) return sql.toUpper().contains(marker);
  return sql.contains(marker, Qt::CaseInsensitive);
}

std::int32_t clsConnection::LogicalRecordCount() const {
  try {
    if (!ResultSet) return 0;
    std::int64_t count = ResultSet->RecordCount();
    if (connectionType_ == kWorkbook && connectionFirstRowFieldNames_) --count;
    return static_cast<std::int32_t>(count);
  } catch (...) {
    return 0;
  }
}

}  // namespace korrin
