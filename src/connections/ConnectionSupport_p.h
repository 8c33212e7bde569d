// Small helpers that the parts of clsConnection share: its names in errors and the debug log,
// the statement test, recordset set-up, and opening a text file for reading.
#pragma once

#include "connections/TextFileReader.h"

#include <QString>
#include <QVariant>

#include <memory>

class QFile;

namespace korrin::data {
class Recordset;
}

namespace korrin::connection_support {

// "clsConnection", the object name of its debug lines.
const QString& objectName();
// The source of the errors it raises.
QString sourceName();
// A debug line at the level Information.
void trace(const QString& line);

// SQL that is run as a statement ("SELECT ", "EXEC ", "WITH ", "EXECUTE ", "SET ",
// "TRANSFORM " after blanks, any case); anything else names a table or view.
bool isStatement(const QString& sql);

// A recordset with a client cursor and the given cursor and lock type.
std::unique_ptr<data::Recordset> newRecordset(int cursorType, int lockType);

// A refresh rate in milliseconds as whole seconds, halves to even.
qint64 wholeSeconds(double milliseconds);

bool isNull(const QVariant& value);
// The default text form of a database value ("" for null).
QString valueText(const QVariant& value);

// A value for "key=value" in a connection string, quoted when it would not read back bare.
QString connectionStringValue(const QString& value);

// The caps of the text-file reader.
const TextFileLimits& textFileLimits();

// Opens a regular file for reading; AppError naming the file and what is wrong otherwise
// (missing, a folder or device, too large, unreadable).
std::unique_ptr<QFile> openForReading(const QString& path);

}  // namespace korrin::connection_support
