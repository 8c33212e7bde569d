// The back end behind a Connection: one per kind of data source (an SQL database through Qt
// Sql, a workbook). A Connection chooses it from its connection string (EngineChoice.h).
#pragma once

#include "platform/data/ResultData.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace korrin::data {

// One row of the tables schema.
struct TableEntry {
  QString name;
  QString type;  // "TABLE", "VIEW", "SYSTEM TABLE"
};

// How an engine's SQL quotes text and names and writes comments, for placing values into
// statements safely. PostgreSQL's backslash form is a session with
// standard_conforming_strings off, where '...' takes backslash escapes.
enum class SqlDialect { SQLite, PostgreSql, PostgreSqlBackslashes, Unknown };

struct EngineOptions {
  int connectionTimeout = 15;  // seconds; 0 waits as long as the network does
  int commandTimeout = 30;     // seconds; 0 for none (where the engine can enforce it)
};

class Engine {
 public:
  virtual ~Engine() = default;

  // Names the engine in error sources ("SQLite", "ODBC", "PostgreSQL", "Workbook").
  virtual QString name() const = 0;

  // Connects; throws AppError (kErrProviderOpen) with the provider's message, passwords masked.
  virtual void open(const EngineOptions& options) = 0;
  virtual void close() = 0;

  // The tables, views and system tables, in any order (the connection sorts them).
  virtual std::vector<TableEntry> tables() = 0;

  // Runs a statement, or reads a whole table when tableDirect; throws AppError (kErrCommand)
  // with the provider's message, or kErrResultTooLarge past the limits.
  virtual ResultData execute(const QString& source, bool tableDirect,
                             const ResultLimits& limits) = 0;

  // The SQL the open engine speaks; Unknown when it cannot be told for certain.
  virtual SqlDialect dialect() const { return SqlDialect::Unknown; }
};

}  // namespace korrin::data
