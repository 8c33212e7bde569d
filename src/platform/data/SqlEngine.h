// The engine over Qt Sql: SQLite (QSQLITE), ODBC (QODBC) and PostgreSQL (QPSQL). Results are
// fetched forward-only, row by row, into the capped result, so a runaway query stops at the
// cap instead of filling memory.
#pragma once

#include "platform/data/Engine.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace korrin::data {

struct SqlEngineConfig {
  enum class Kind { SQLite, Odbc, PostgreSql };
  Kind kind = Kind::SQLite;
  QString databaseName;  // SQLite: the file; ODBC: the whole connection string; PostgreSQL: database
  QString host;
  int port = -1;
  QString user;
  QString password;
  QString extraOptions;  // PostgreSQL connect options such as "sslmode=require"
  QString description;   // names the source in messages ("SQLite database /x/y.db"), masked
  QStringList secrets;   // replaced by "***" in every message
};

// Waits for another program's lock on a SQLite file. A statement waits at most perStatementMs;
// the waits that still found the database locked add up to at most totalMs in one process, so
// that a run over many connections and their retries ends in seconds. Past the budget, a
// locked database fails at once.
struct SqliteLockWaits {
  int perStatementMs = 2000;
  int totalMs = 5000;
};
// Sets the limits and gives the process its whole budget again.
void setSqliteLockWaits(const SqliteLockWaits& limits);
SqliteLockWaits sqliteLockWaits();
// What is left of the process's budget, in milliseconds.
int sqliteLockWaitLeft();
// The clock the waits are measured by (milliseconds of a steady clock); a test installs its
// own, an empty function gives the steady clock back.
void setSqliteLockWaitClock(std::function<qint64()> clock);

class SqlEngine : public Engine {
 public:
  explicit SqlEngine(SqlEngineConfig config);
  ~SqlEngine() override;

  QString name() const override;
  void open(const EngineOptions& options) override;
  void close() override;
  std::vector<TableEntry> tables() override;
  ResultData execute(const QString& source, bool tableDirect, const ResultLimits& limits) override;
  // Read from the session when it opens (PostgreSQL's standard_conforming_strings, the ODBC
  // driver's database name).
  SqlDialect dialect() const override { return dialect_; }

 private:
  QString driverName() const;
  [[noreturn]] void lost() const;
  // "The SQLite database PATH is locked: ...".
  QString lockedText() const;
  QVariant normalize(const QVariant& value, int type) const;

  SqlEngineConfig config_;
  QString connectionName_;
  SqlDialect dialect_ = SqlDialect::Unknown;
};

}  // namespace korrin::data
