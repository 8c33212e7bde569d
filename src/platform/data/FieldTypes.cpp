// Mapping of engine types to field types, and value conversion into a field.
#include "platform/data/FieldTypes.h"

#include "platform/data/DataConstants.h"
#include "platform/data/DataErrors.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>

namespace korrin::data {

// Translates the type codes of the engines into one set of field types and applies those types to
// definitions and values. The three mapping functions feed makeField, which derives size and
// attributes from the type, and the resulting FieldInfo is what convertToField checks a written
// value against. The text, binary and long tests are shared by both, so a definition and its
// conversions agree. Nothing here keeps state; a value that does not fit leaves through badValue
// as an error.
int typeFromOdbc(int sqlType) {
  switch (sqlType) {
    case 1: return adChar;           // SQL_CHAR
    case 2: return adNumeric;        // SQL_NUMERIC
    case 3: return adNumeric;        // SQL_DECIMAL
    case 4: return adInteger;        // SQL_INTEGER
    case 5: return adSmallInt;       // SQL_SMALLINT
    case 6: return adDouble;         // SQL_FLOAT
    case 7: return adSingle;         // SQL_REAL
    case 8: return adDouble;         // SQL_DOUBLE
    case 9: case 91: return adDBDate;        // SQL_DATE, SQL_TYPE_DATE
    case 10: case 92: return adDBTime;       // SQL_TIME, SQL_TYPE_TIME
    case 11: case 93: return adDBTimeStamp;  // SQL_TIMESTAMP, SQL_TYPE_TIMESTAMP
    case 12: return adVarChar;       // SQL_VARCHAR
    case -1: return adLongVarChar;   // SQL_LONGVARCHAR
    case -2: case -3: case -4: return adLongVarBinary;  // SQL_BINARY, SQL_VARBINARY, SQL_LONGVARBINARY
    case -5: return adBigInt;        // SQL_BIGINT
    case -6: return adTinyInt;       // SQL_TINYINT
    case -7: return adBoolean;       // SQL_BIT
    case -8: return adWChar;         // SQL_WCHAR
    case -9: return adVarWChar;      // SQL_WVARCHAR
    case -10: return adLongVarWChar; // SQL_WLONGVARCHAR
    case -11: return adGUID;         // SQL_GUID
    default: return 0;
  }
}

// Text, json, xml and jsonb map to the long text type, which frees their values from the length
// check in convertToField.
int typeFromPostgres(int oid) {
  switch (oid) {
    case 16: return adBoolean;
    case 17: return adLongVarBinary;    // bytea
    case 18: case 1042: return adWChar;  // char, bpchar
    case 19: case 1043: return adVarWChar;  // name, varchar
    case 20: return adBigInt;
    case 21: return adSmallInt;
    case 23: case 26: return adInteger;  // int4, oid
    case 25: case 114: case 142: case 3802: return adLongVarWChar;  // text, json, xml, jsonb
    case 700: return adSingle;
    case 701: return adDouble;
    case 790: return adCurrency;  // money
    case 1082: return adDBDate;
    case 1083: case 1266: return adDBTime;
    case 1114: case 1184: return adDBTimeStamp;
    case 1700: return adNumeric;
    case 2950: return adGUID;
    default: return 0;
  }
}

// An unlisted type becomes adVariant rather than the 0 of the other two mappings, and
// convertToField stores values for such a field unchanged.
int typeFromMeta(int metaTypeId) {
  switch (metaTypeId) {
    case QMetaType::Bool: return adBoolean;
    case QMetaType::Short: return adSmallInt;
    case QMetaType::UShort: return adUnsignedSmallInt;
    case QMetaType::Int: return adInteger;
    case QMetaType::UInt: return adUnsignedInt;
    case QMetaType::Long:
    case QMetaType::LongLong: return adBigInt;
    case QMetaType::ULong:
    case QMetaType::ULongLong: return adUnsignedBigInt;
    case QMetaType::Float: return adSingle;
    case QMetaType::Double: return adDouble;
    case QMetaType::QDate: return adDBDate;
    case QMetaType::QTime: return adDBTime;
    case QMetaType::QDateTime: return adDBTimeStamp;
    case QMetaType::QByteArray: return adLongVarBinary;
    case QMetaType::QString: return adVarWChar;
    default: return adVariant;
  }
}

bool isTextType(int type) {
  switch (type) {
    case adBSTR: case adChar: case adWChar: case adVarChar: case adLongVarChar:
    case adVarWChar: case adLongVarWChar: return true;
    default: return false;
  }
}

bool isBinaryType(int type) {
  return type == adBinary || type == adVarBinary || type == adLongVarBinary;
}

// Each long type is also a text or binary type, so callers test for those first and use this one
// to lift the size limit.
bool isLongType(int type) {
  return type == adLongVarChar || type == adLongVarWChar || type == adLongVarBinary;
}

namespace {

// 0 means the type has no fixed storage size, as with text, binary and variants; actualSize then
// measures the value itself.
std::int64_t storageSize(int type) {
  switch (type) {
    case adTinyInt: case adUnsignedTinyInt: return 1;
    case adSmallInt: case adUnsignedSmallInt: case adBoolean: return 2;
    case adInteger: case adUnsignedInt: case adSingle: return 4;
    case adBigInt: case adUnsignedBigInt: case adDouble: case adCurrency: case adDate:
    case adDBTime: return 8;
    case adDBDate: return 6;
    case adDBTimeStamp: return 16;
    case adNumeric: case adDecimal: return 19;
    case adGUID: return 16;
    default: return 0;
  }
}

// Must not return: convertToField calls it without a return of its own and relies on the throw to
// stop the conversion.
[[noreturn]] void badValue(const FieldInfo& field, const QString& why) {
  raise(kErrMultipleStep, kSourceRecordset,
        standardText(kErrMultipleStep) + QStringLiteral(" (field %1: %2)").arg(field.name, why));
}

}  // namespace

FieldInfo makeField(const QString& name, int type, std::int64_t length, bool nullable) {
  FieldInfo f;
  f.name = name;
  f.type = type;
  if (isTextType(type) || isBinaryType(type)) {
    // A length of 0 or less counts as not given. A long type then gets the large nominal size, any
    // other text or binary type gets 0, which convertToField takes as no limit.
    f.definedSize = length > 0 ? length : (isLongType(type) ? 1073741823 : 0);
  } else {
    // The length argument has no effect for these types; an adInteger gets size 4 whatever was
    // passed.
    f.definedSize = storageSize(type);
  }
  f.attributes = adFldUpdatable;
  if (nullable) f.attributes |= adFldIsNullable | adFldMayBeNull;
  if (isLongType(type)) f.attributes |= adFldLong;
  if (!isTextType(type) && !isBinaryType(type) && type != adVariant) f.attributes |= adFldFixed;
  return f;
}

QVariant convertToField(const QVariant& value, const FieldInfo& field) {
  // Null and invalid values both come back as an invalid QVariant, so a null has one form in the
  // cells whatever the field type.
  if (!value.isValid() || value.isNull()) return QVariant();
  const int t = field.type;
  if (isTextType(t)) {
    // Refused explicitly because QVariant would otherwise decode the bytes into a string without
    // complaint.
    if (value.typeId() == QMetaType::QByteArray) badValue(field, QStringLiteral("binary data in a text field"));
    QString s = value.toString();
    // Too long a value is an error, never cut short: with size 5, "abcde" is stored and "abcdef"
    // raises.
    if (!isLongType(t) && field.definedSize > 0 && s.size() > field.definedSize)
      badValue(field, QStringLiteral("%1 characters exceed the size %2").arg(s.size()).arg(field.definedSize));
    return s;
  }
  if (isBinaryType(t)) {
    if (value.typeId() != QMetaType::QByteArray) badValue(field, QStringLiteral("not binary data"));
    QByteArray b = value.toByteArray();
    if (!isLongType(t) && field.definedSize > 0 && b.size() > field.definedSize)
      badValue(field, QStringLiteral("%1 bytes exceed the size %2").arg(b.size()).arg(field.definedSize));
    return b;
  }
  bool ok = true;
  switch (t) {
    case adBoolean: {
      if (value.typeId() == QMetaType::Bool) return value;
      // The number is tried before the words: "0" gives false and "2.5" gives true, and only text
      // that is no number is compared with "true" and "false".
      const double d = value.toDouble(&ok);
      if (ok) return d != 0.0;
      const QString s = value.toString().trimmed();
      if (s.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) return true;
      if (s.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) return false;
      badValue(field, QStringLiteral("not a Boolean"));
    }
    case adTinyInt: case adSmallInt: case adInteger: case adBigInt:
    case adUnsignedTinyInt: case adUnsignedSmallInt: case adUnsignedInt: case adUnsignedBigInt: {
      // True is stored as -1, the value Basic and COM use; the general conversion below would give
      // 1.
      if (value.typeId() == QMetaType::Bool) return qlonglong(value.toBool() ? -1 : 0);
      // Serves as the test for "is a number at all" and keeps the value for the rounding below.
      // "abc" stops here.
      const double d = value.toDouble(&ok);
      if (!ok) badValue(field, QStringLiteral("not a number"));
      if (value.typeId() == QMetaType::QString) {
        // Integer text converts exactly, also beyond the 53 bits of a double.
        const qlonglong n = value.toString().trimmed().toLongLong(&ok);
        // "9007199254740993" is returned as it stands, where the double in d would hold
        // 9007199254740992. Text such as "2.5" fails this conversion and goes on to the rounding.
        if (ok) return n;
      } else if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float) {
        // Doubles and floats are kept out of this branch so that the rounding below decides their
        // value.
        const qlonglong n = value.toLongLong(&ok);
        if (ok) return n;
      }
      // A fractional number rounds half to even, as the runtime's integer conversion does.
      const double r = std::nearbyint(d);
      // The limits are -2^63 and 2^63; the upper one is excluded because 2^63 itself does not fit
      // a qlonglong. Written as a negated range so that NaN, which fails both comparisons, is
      // refused too. Casting a double outside the range would be undefined.
      if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) badValue(field, QStringLiteral("overflow"));
      return static_cast<qlonglong>(r);
    }
    case adSingle: case adDouble: case adCurrency: case adNumeric: case adDecimal: {
      const double d = value.toDouble(&ok);
      if (!ok) badValue(field, QStringLiteral("not a number"));
      return d;
    }
    case adDate: case adDBDate: case adDBTime: case adDBTimeStamp: {
      if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate ||
          value.typeId() == QMetaType::QTime)
        return value;
      // Values that already are a Qt date or time keep their own type above; others must read as
      // ISO text. "2024-03-01" becomes that day at its start, while "01.03.2024" raises.
      const QDateTime dt = QDateTime::fromString(value.toString().trimmed(), Qt::ISODate);
      if (!dt.isValid()) badValue(field, QStringLiteral("not a date"));
      return dt;
    }
    default: return value;
  }
}

std::int64_t actualSize(const QVariant& value, int type) {
  if (!value.isValid() || value.isNull()) return 0;
  // The kind of the stored value is looked at before the field type, so an exact decimal kept as
  // text, such as "12.50", counts its 5 characters and not the 19 of adNumeric.
  if (value.typeId() == QMetaType::QByteArray) return value.toByteArray().size();
  if (value.typeId() == QMetaType::QString) return value.toString().size();
  const std::int64_t s = storageSize(type);
  return s > 0 ? s : value.toString().size();
}

}  // namespace korrin::data
