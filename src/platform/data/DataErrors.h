// The errors of the data layer: the numbers and texts callers test (3021 and its kin), the
// numbers of provider failures, and the masking that keeps passwords out of every message.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace korrin::data {

// Cursor and object errors, with the texts callers written against ADO know.
inline constexpr std::int32_t kErrNoCurrentRecord = 3021;
inline constexpr std::int32_t kErrWrongArguments = 3001;
inline constexpr std::int32_t kErrIllegalOperation = 3219;
inline constexpr std::int32_t kErrNotUpdatable = 3251;
inline constexpr std::int32_t kErrItemNotFound = 3265;
inline constexpr std::int32_t kErrObjectInCollection = 3367;
inline constexpr std::int32_t kErrDataConversion = 3421;
inline constexpr std::int32_t kErrObjectClosed = 3704;
inline constexpr std::int32_t kErrObjectOpen = 3705;
inline constexpr std::int32_t kErrProviderNotFound = 3706;
inline constexpr std::int32_t kErrInvalidConnection = 3709;
// A value that does not fit its field (too long, wrong type) on a recordset built in memory.
inline constexpr std::int32_t kErrMultipleStep = static_cast<std::int32_t>(0x80040E21u);
// The provider could not connect (server down, wrong password, missing file...).
inline constexpr std::int32_t kErrProviderOpen = static_cast<std::int32_t>(0x80004005u);
// The provider refused or failed a statement (invalid SQL, unknown table, dropped connection).
inline constexpr std::int32_t kErrCommand = static_cast<std::int32_t>(0x80040E14u);
// A result over the caps of ResultLimits ("Out of memory" as the runtime numbers it).
inline constexpr std::int32_t kErrResultTooLarge = 7;

// The source every cursor and collection error carries.
inline const QString kSourceRecordset = QStringLiteral("Recordset");
inline const QString kSourceConnection = QStringLiteral("Connection");

QString textNoCurrentRecord();  // "Either BOF or EOF is True, or the current record ..."

// Throws korrin::AppError(number, source, the standard text of number).
[[noreturn]] void raise(std::int32_t number, const QString& source);
[[noreturn]] void raise(std::int32_t number, const QString& source, const QString& text);

// The standard text of one of the numbers above ("" for others).
QString standardText(std::int32_t number);

// Hides secrets in any text that may quote a connection string: the value of every key named
// like a password ("Password", "PWD", "Jet OLEDB:Database Password"...) becomes "***", also
// inside quoted or braced nested strings; and every occurrence of the literal secrets given
// (the passwords of the connection at hand) is replaced as well.
QString maskSecrets(const QString& text, const QStringList& secrets = {});

}  // namespace korrin::data
