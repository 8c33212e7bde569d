// A connection to a data source, the engine chosen by its connection string:
//   Provider=SQLite;Data Source=PATH                        SQLite (Qt's QSQLITE)
//   Driver=...;... / DSN=... / FILEDSN=...                  ODBC through unixODBC (QODBC)
//   Provider=PostgreSQL;Host=;Port=;Database=;User ID=;Password=   PostgreSQL (QPSQL)
//   Provider=Microsoft.Jet.OLEDB.4.0 / Microsoft.ACE.OLEDB.12.0 with a workbook
//     (Extended Properties="Excel 8.0;HDR=Yes")             the workbook reader
//   the same providers with an .mdb/.accdb file             the MDB Tools ODBC driver
// Anything else fails with error 3706 naming the provider. Every message that could quote the
// connection string or the provider's reply has its passwords masked.
#pragma once

#include "platform/AppError.h"
#include "platform/data/DataConstants.h"
#include "platform/data/Engine.h"
#include "platform/data/Recordset.h"
#include "platform/data/ResultData.h"

#include <QString>

#include <memory>

namespace korrin::data {

class Connection {
 public:
  Connection();
  explicit Connection(const QString& connectionString);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Error 3705 while the connection is open.
  QString ConnectionString() const { return connectionString_; }
  void setConnectionString(const QString& text);
  // A provider given apart from the string; it counts when the string names none.
  QString Provider() const;
  void setProvider(const QString& provider);

  // Seconds; 0 means no limit. Defaults 15 and 30. The connect time-out applies to PostgreSQL
  // and ODBC, the command time-out to PostgreSQL statements and SQL over workbooks.
  int ConnectionTimeout() const { return options_.connectionTimeout; }
  void setConnectionTimeout(int seconds);
  int CommandTimeout() const { return options_.commandTimeout; }
  void setCommandTimeout(int seconds);
  // Kept for callers; cursors are always client-side.
  int CursorLocation() const { return cursorLocation_; }
  void setCursorLocation(int location) { cursorLocation_ = location; }

  // Errors: 3705 already open, 3706 unknown provider, the provider's own failure (number
  // kErrProviderOpen) with its message.
  void Open();
  // Error 3704 when not open. Recordsets loaded through it keep their rows.
  void Close();
  int State() const;
  // The SQL dialect of the open engine; Unknown while closed.
  SqlDialect Dialect() const;

  // adSchemaTables: TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME (field 2), TABLE_TYPE, TABLE_GUID,
  // DESCRIPTION, TABLE_PROPID, DATE_CREATED, DATE_MODIFIED; sorted by TABLE_TYPE ("SYSTEM
  // TABLE", "TABLE", "VIEW") and then by name, so tables come before views. A workbook lists
  // its sheets and named ranges as tables. Other schemas: error 3251.
  Recordset OpenSchema(int schema);

  // Caps for every recordset loaded through this connection.
  const ResultLimits& limits() const { return limits_; }
  void setLimits(const ResultLimits& limits) { limits_ = limits; }

 private:
  friend class Recordset;
  // Runs a statement or reads a table for a Recordset. Error 3709 when not open.
  ResultData execute(const QString& source, bool tableDirect);

  QString effectiveString() const;
  [[noreturn]] void rethrowMasked(const AppError& e) const;

  QString connectionString_;
  QString provider_;
  EngineOptions options_;
  int cursorLocation_ = adUseServer;
  ResultLimits limits_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace korrin::data
