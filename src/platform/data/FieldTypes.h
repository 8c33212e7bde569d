// Field types as callers know them (adInteger 3, adVarWChar 202, adLongVarBinary 205...),
// derived from what each engine reports, and the conversions of values into a field's type.
#pragma once

#include "platform/data/ResultData.h"

#include <QMetaType>
#include <QVariant>

#include <cstdint>

namespace korrin::data {

// Binary columns of every engine are adLongVarBinary (205), whatever size the driver claims
// (drivers report BLOB columns as fixed binary of a nominal size), so callers that look for
// 205 find every column of bytes.
// From an ODBC SQL type (SQL_INTEGER, SQL_WVARCHAR...); 0 when unknown.
int typeFromOdbc(int sqlType);
// From a PostgreSQL type oid; 0 when unknown.
int typeFromPostgres(int oid);
// From the Qt type of the values, for engines that report nothing finer (SQLite).
int typeFromMeta(int metaTypeId);

bool isTextType(int type);
bool isBinaryType(int type);
bool isLongType(int type);  // memo and long binary: no size limit on values

// A complete field definition: the attributes and defined size the type implies.
FieldInfo makeField(const QString& name, int type, std::int64_t length, bool nullable);

// A value as a field of the given type holds it; throws AppError (kErrMultipleStep) when the
// value does not convert or is longer than definedSize (text and binary fields that are not
// long). A null stays null.
QVariant convertToField(const QVariant& value, const FieldInfo& field);

// The size a value occupies: bytes of binary, characters of text, the storage size of numbers
// and dates; 0 for null.
std::int64_t actualSize(const QVariant& value, int type);

}  // namespace korrin::data
