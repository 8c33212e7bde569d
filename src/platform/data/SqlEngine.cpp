// Qt Sql engine: connecting, listing tables, running statements into capped results.
#include "platform/data/SqlEngine.h"

#include "platform/AppError.h"
#include "platform/data/DataConstants.h"
#include "platform/data/DataErrors.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/PostgresDeadline.h"
#include "platform/data/SqliteDeadline.h"
#include "platform/system/FileNames.h"
#include "platform/system/RegularFile.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <dlfcn.h>
#include <libpq-fe.h>
#include <sql.h>
#include <sqlite3.h>
#include <sqlext.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>

namespace korrin::data {
namespace {
void openingNotice(void*, const char* message);
}  // namespace
}  // namespace korrin::data

// libpq prints a connection's notices on standard error until a notice processor is set, and
// the Qt driver runs queries of its own inside QSqlDatabase::open() (with standard_conforming_
// strings off, its probe of backslashes draws a warning). Defined here, this comes first for
// every connection of the process: its notices are routed from its first query on.
extern "C" PGconn* PQconnectdb(const char* conninfo) {
  using Connect = PGconn* (*)(const char*);
  static const auto connect = reinterpret_cast<Connect>(::dlsym(RTLD_NEXT, "PQconnectdb"));
  PGconn* connection = connect ? connect(conninfo) : nullptr;
  if (connection) PQsetNoticeProcessor(connection, &korrin::data::openingNotice, nullptr);
  return connection;
}

namespace korrin::data {

namespace {

QAtomicInt connectionCounter;

// How long data sent to a PostgreSQL server may stay unacknowledged before the session counts
// as lost.
constexpr int kUnansweredSendMs = 15000;
// What the server is given beyond the command timeout to stop a statement itself.
constexpr int kServerGraceSeconds = 5;

// A database file named as the driver passes it to SQLite: as an address whose escapes stand for
// the name's own bytes, since the driver's own conversion to UTF-8 would lose those that are not.
QString sqliteAddress(const QString& file) {
  if (file == QLatin1String(":memory:")) return file;
  const QByteArray escaped = sys::encodeFileName(file).toPercentEncoding("/");
  return QString::fromLatin1((file.startsWith(u'/') ? QByteArrayLiteral("file://") : QByteArrayLiteral("file:")) + escaped);
}

std::mutex noticeMutex;
ServerNoticeSink& noticeSink() {
  static ServerNoticeSink sink;
  return sink;
}

void deliverNotice(const QString& line) {
  std::lock_guard lock(noticeMutex);
  if (noticeSink()) noticeSink()(line);
}

// "WARNING:  nonstandard use of \\ in a string literal\nLINE 1: ...\nHINT:  ...\n": one line.
QString noticeText(const char* message) { return QString::fromUtf8(message).simplified(); }

// Until the engine has the connection and names it: the driver's own queries while it opens.
void openingNotice(void*, const char* message) {
  deliverNotice(QStringLiteral("PostgreSQL server: %1").arg(noticeText(message)));
}

std::atomic<int> lockWaitPerStatement{SqliteLockWaits{}.perStatementMs};
std::atomic<int> lockWaitTotal{SqliteLockWaits{}.totalMs};
std::atomic<qint64> lockWaitSpent{0};
std::function<qint64()> lockWaitClock;

qint64 lockWaitNow() {
  if (lockWaitClock) return lockWaitClock();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// How long the next statement may wait for a lock.
int lockWaitAllowance() {
  return static_cast<int>(std::min<qint64>(lockWaitPerStatement.load(), sqliteLockWaitLeft()));
}

// SQLITE_BUSY or SQLITE_LOCKED, with or without an extended code.
bool isLockedError(const QSqlError& error) {
  bool ok = false;
  const int code = error.nativeErrorCode().toInt(&ok);
  if (ok && ((code & 0xff) == 5 || (code & 0xff) == 6)) return true;
  return error.databaseText().contains(QLatin1String("database is locked"), Qt::CaseInsensitive);
}

// Runs sql on a SQLite connection, waiting for another program's lock no longer than the budget
// allows; a wait that ended with the database still locked is charged to the budget.
bool execWithinLockBudget(const QSqlDatabase& db, QSqlQuery& query, const QString& sql, bool& locked) {
  locked = false;
  const int allowance = lockWaitAllowance();
  QSqlQuery(db).exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(allowance));
  const qint64 started = lockWaitNow();
  if (query.exec(sql)) return true;
  if (isLockedError(query.lastError())) {
    locked = true;
    // A busy machine's lateness is no wait for the lock: no statement costs more than it may wait.
    lockWaitSpent += std::clamp<qint64>(lockWaitNow() - started, 0, allowance);
  }
  return false;
}

// The driver's own connection of a QSQLITE database.
sqlite3* sqliteHandle(const QSqlDatabase& db) {
  const QVariant handle = db.driver()->handle();
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(handle.constData());
}

// The driver's own connection of a QPSQL database.
PGconn* postgresHandle(const QSqlDatabase& db) {
  const QVariant handle = db.driver()->handle();
  // PGconn is libpq's name for struct pg_conn, the name Qt registers.
  if (!handle.isValid() || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
    return nullptr;
  return *static_cast<PGconn* const*>(handle.constData());
}

// The database product behind an ODBC connection, as its driver names it; empty when unknown.
QString odbcDbmsName(const QSqlDatabase& db) {
  const QVariant handle = db.driver()->handle();
  if (handle.metaType() != QMetaType::fromType<SQLHANDLE>()) return {};
  SQLHANDLE dbc = *static_cast<const SQLHANDLE*>(handle.constData());
  if (!dbc) return {};
  SQLCHAR dbms[128] = {};
  SQLSMALLINT length = 0;
  if (!SQL_SUCCEEDED(SQLGetInfo(dbc, SQL_DBMS_NAME, dbms, sizeof dbms, &length))) return {};
  return QString::fromUtf8(reinterpret_cast<const char*>(dbms));
}

// Whether the database behind an ODBC connection is SQLite, as its driver says.
bool odbcOnSqlite(const QSqlDatabase& db) {
  return odbcDbmsName(db).startsWith(QLatin1String("SQLite"), Qt::CaseInsensitive);
}

// A PostgreSQL session reads backslashes in '...' as escapes when standard_conforming_strings
// is off; anything but a clear answer leaves the dialect unknown.
SqlDialect postgresDialect(const QSqlDatabase& db) {
  QSqlQuery show(db);
  if (!show.exec(QStringLiteral("SHOW standard_conforming_strings")) || !show.next()) return SqlDialect::Unknown;
  const QString value = show.value(0).toString().trimmed().toLower();
  if (value == QLatin1String("on")) return SqlDialect::PostgreSql;
  if (value == QLatin1String("off")) return SqlDialect::PostgreSqlBackslashes;
  return SqlDialect::Unknown;
}

SqlDialect sessionDialect(SqlEngineConfig::Kind kind, const QSqlDatabase& db) {
  switch (kind) {
    case SqlEngineConfig::Kind::SQLite: return SqlDialect::SQLite;
    case SqlEngineConfig::Kind::PostgreSql: return postgresDialect(db);
    case SqlEngineConfig::Kind::Odbc: {
      // The driver's name for the database decides; any other product stays unknown.
      const QString dbms = odbcDbmsName(db);
      if (dbms.startsWith(QLatin1String("SQLite"), Qt::CaseInsensitive)) return SqlDialect::SQLite;
      if (dbms.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0) return postgresDialect(db);
      return SqlDialect::Unknown;
    }
  }
  return SqlDialect::Unknown;
}

// The provider's own words: the database's message, else the driver's.
QString providerText(const QSqlError& error) {
  QString text = error.databaseText().trimmed();
  if (text.isEmpty()) text = error.driverText().trimmed();
  if (text.isEmpty()) text = QStringLiteral("unknown error");
  return text;
}

// Decimal text with at most 15 significant digits survives a double exactly.
bool fitsDouble(const QString& decimal) {
  int digits = 0;
  int pendingZeros = 0;
  bool leading = true;
  bool fraction = false;
  for (const QChar c : decimal) {
    if (c == u'.') {
      fraction = true;
      continue;
    }
    if (c == u'-' || c == u'+') continue;
    if (!c.isDigit()) return false;
    if (c == u'0') {
      if (leading) continue;
      if (fraction) {
        ++pendingZeros;  // trailing zeros of a fraction add no precision
        continue;
      }
      ++digits;
      continue;
    }
    leading = false;
    digits += pendingZeros + 1;
    pendingZeros = 0;
  }
  return digits <= 15;
}

// A whole name in identifier quotes, parts joined by ".", each closing quote inside doubled.
bool isQuotedName(const QString& name, QChar open, QChar close) {
  qsizetype i = 0;
  const qsizetype n = name.size();
  for (;;) {
    if (i >= n || name[i] != open) return false;
    for (++i;; ++i) {
      if (i >= n) return false;
      if (name[i] == close) {
        if (open == close && i + 1 < n && name[i + 1] == close) {
          ++i;
          continue;
        }
        break;
      }
      if (open != close && name[i] == open) return false;
    }
    ++i;
    if (i == n) return true;
    if (name[i] != u'.') return false;
    ++i;
  }
}

// A table name as an identifier of the engine's SQL: already quoted names stay, anything else
// is quoted part by part ("schema.table"), so no character of a name can end the identifier.
QString quoteTableName(const QSqlDriver* driver, const QString& raw, bool brackets) {
  const QString name = raw.trimmed();
  const QString probe = driver->escapeIdentifier(QStringLiteral("x"), QSqlDriver::TableName);
  const QChar open = probe.size() == 3 ? probe.front() : QChar(u'"');
  const QChar close = probe.size() == 3 ? probe.back() : QChar(u'"');
  if (isQuotedName(name, open, close) || (brackets && isQuotedName(name, u'[', u']'))) return name;
  QStringList parts = name.split(u'.');
  for (QString& p : parts) {
    p.replace(close, QString(2, close));
    p = open + p + close;
  }
  return parts.join(u'.');
}

}  // namespace

void setServerNoticeSink(ServerNoticeSink sink) {
  std::lock_guard lock(noticeMutex);
  noticeSink() = std::move(sink);
}

void SqlEngine::notice(void* self, const char* message) {
  const auto* engine = static_cast<const SqlEngine*>(self);
  deliverNotice(maskSecrets(QStringLiteral("%1: %2").arg(engine->config_.description, noticeText(message)),
                            engine->config_.secrets));
}

void setSqliteLockWaits(const SqliteLockWaits& limits) {
  lockWaitPerStatement = std::max(0, limits.perStatementMs);
  lockWaitTotal = std::max(0, limits.totalMs);
  lockWaitSpent = 0;
}

SqliteLockWaits sqliteLockWaits() { return {lockWaitPerStatement.load(), lockWaitTotal.load()}; }

void setSqliteLockWaitClock(std::function<qint64()> clock) { lockWaitClock = std::move(clock); }

int sqliteLockWaitLeft() {
  return static_cast<int>(std::max<qint64>(0, lockWaitTotal.load() - lockWaitSpent.load()));
}

SqlEngine::SqlEngine(SqlEngineConfig config) : config_(std::move(config)) {}

SqlEngine::~SqlEngine() { close(); }

QString SqlEngine::name() const {
  switch (config_.kind) {
    case SqlEngineConfig::Kind::SQLite: return QStringLiteral("SQLite");
    case SqlEngineConfig::Kind::Odbc: return QStringLiteral("ODBC");
    case SqlEngineConfig::Kind::PostgreSql: return QStringLiteral("PostgreSQL");
  }
  return {};
}

QString SqlEngine::driverName() const {
  switch (config_.kind) {
    case SqlEngineConfig::Kind::SQLite: return QStringLiteral("QSQLITE");
    case SqlEngineConfig::Kind::Odbc: return QStringLiteral("QODBC");
    case SqlEngineConfig::Kind::PostgreSql: return QStringLiteral("QPSQL");
  }
  return {};
}

void SqlEngine::open(const EngineOptions& options) {
  close();
  commandTimeout_ = options.commandTimeout;
  const QString engine = name();
  if (config_.kind == SqlEngineConfig::Kind::SQLite && config_.databaseName != QLatin1String(":memory:")) {
    // Opening a missing file would create an empty database and hide the typo; opening a FIFO
    // would wait for a writer for ever. Examined through a descriptor that waits for nothing.
    const sys::RegularFile file(config_.databaseName);
    switch (file.problem()) {
      case sys::RegularFile::Problem::None: break;
      case sys::RegularFile::Problem::Missing:
        raise(kErrProviderOpen, engine,
              QStringLiteral("The SQLite database file %1 does not exist.").arg(config_.databaseName));
      case sys::RegularFile::Problem::Folder:
        raise(kErrProviderOpen, engine,
              QStringLiteral("The SQLite database %1 is a folder, not a file.").arg(config_.databaseName));
      case sys::RegularFile::Problem::NotRegular:
        raise(kErrProviderOpen, engine,
              QStringLiteral("The SQLite database %1 is not a regular file.").arg(config_.databaseName));
      case sys::RegularFile::Problem::CannotOpen:
      case sys::RegularFile::Problem::CannotExamine:
        raise(kErrProviderOpen, engine,
              QStringLiteral("Cannot open the SQLite database %1: %2.")
                  .arg(config_.databaseName, QString::fromLocal8Bit(std::strerror(file.error()))));
    }
  }
  const QString connection = QStringLiteral("korrin.data.%1").arg(connectionCounter.fetchAndAddOrdered(1));
  connectionName_ = connection;
  // Failures are raised after the handles are gone, so that the connection can be removed.
  QString failure;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(driverName(), connection);
    if (!db.isValid()) {
      failure = QStringLiteral("The Qt SQL driver %1 is not installed (Debian package libqt6sql6-%2).")
                    .arg(driverName(), config_.kind == SqlEngineConfig::Kind::SQLite ? QStringLiteral("sqlite")
                                       : config_.kind == SqlEngineConfig::Kind::Odbc ? QStringLiteral("odbc")
                                                                                      : QStringLiteral("psql"));
    } else {
      db.setDatabaseName(config_.kind == SqlEngineConfig::Kind::SQLite ? sqliteAddress(config_.databaseName)
                                                                        : config_.databaseName);
      if (!config_.host.isEmpty()) db.setHostName(config_.host);
      if (config_.port > 0) db.setPort(config_.port);
      if (!config_.user.isEmpty()) db.setUserName(config_.user);
      if (!config_.password.isEmpty()) db.setPassword(config_.password);
      QStringList connectOptions;
      if (config_.kind == SqlEngineConfig::Kind::PostgreSql) {
        if (options.connectionTimeout > 0)
          connectOptions << QStringLiteral("connect_timeout=%1").arg(options.connectionTimeout);
        // A server that went away without a word (a pulled cable, a machine that hangs) ends
        // the session within seconds instead of after the system's two hours. The user's own
        // options come later and win.
        connectOptions << QStringLiteral("keepalives=1") << QStringLiteral("keepalives_idle=10")
                       << QStringLiteral("keepalives_interval=5") << QStringLiteral("keepalives_count=3")
                       << QStringLiteral("tcp_user_timeout=%1").arg(kUnansweredSendMs);
        if (!config_.extraOptions.isEmpty()) connectOptions << config_.extraOptions;
      } else if (config_.kind == SqlEngineConfig::Kind::Odbc) {
        if (options.connectionTimeout > 0)
          connectOptions << QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(options.connectionTimeout)
                         << QStringLiteral("SQL_ATTR_CONNECTION_TIMEOUT=%1").arg(options.connectionTimeout);
      } else {
        // A data file is only read: never created, never written.
        connectOptions << QStringLiteral("QSQLITE_OPEN_READONLY") << QStringLiteral("QSQLITE_OPEN_URI")
                       << QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(lockWaitAllowance());
      }
      db.setConnectOptions(connectOptions.join(u';'));
      if (!db.open()) {
        failure = QStringLiteral("Cannot open %1: %2").arg(config_.description, providerText(db.lastError()));
      } else if (config_.kind == SqlEngineConfig::Kind::PostgreSql) {
        if (PGconn* connection = postgresHandle(db)) PQsetNoticeProcessor(connection, &SqlEngine::notice, this);
        if (options.commandTimeout > 0) {
          // Set per session rather than as a start-up option, which connection poolers refuse.
          QSqlQuery timeout(db);
          timeout.exec(QStringLiteral("SET statement_timeout = %1").arg(options.commandTimeout * 1000));
        }
      } else if (config_.kind == SqlEngineConfig::Kind::SQLite) {
        // SQLite reads the file lazily; a file that is not a database shows on the first read.
        QSqlQuery probe(db);
        bool locked = false;
        if (!execWithinLockBudget(db, probe, QStringLiteral("SELECT count(*) FROM sqlite_master"), locked))
          failure = locked ? lockedText()
                           : QStringLiteral("Cannot open %1: %2").arg(config_.description, providerText(probe.lastError()));
      }
    }
  }
  if (!failure.isEmpty()) {
    close();
    raise(kErrProviderOpen, engine, maskSecrets(failure, config_.secrets));
  }
  dialect_ = sessionDialect(config_.kind, QSqlDatabase::database(connectionName_, false));
}

void SqlEngine::close() {
  dialect_ = SqlDialect::Unknown;
  if (connectionName_.isEmpty()) return;
  {
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    if (db.isOpen()) db.close();
  }
  QSqlDatabase::removeDatabase(connectionName_);
  connectionName_.clear();
}

QString SqlEngine::lockedText() const {
  QString text = QStringLiteral("%1 is locked: another program is writing to it. Try again when it has "
                                "finished.")
                     .arg(config_.description);
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

void SqlEngine::lost() const {
  // Only the driver closes an engine's open connection: the server went away.
  raise(kErrCommand, name(), QStringLiteral("The connection to %1 was lost.").arg(config_.description));
}

std::vector<TableEntry> SqlEngine::tables() {
  std::vector<TableEntry> out;
  QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
  if (!db.isOpen()) lost();
  if (config_.kind == SqlEngineConfig::Kind::PostgreSql) {
    // The driver lists nothing, without an error, over a connection the server dropped.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT 1")))
      raise(kErrCommand, name(), maskSecrets(providerText(probe.lastError()), config_.secrets));
  } else if (config_.kind == SqlEngineConfig::Kind::SQLite) {
    // Nor does it say when another program's lock kept it from reading the list.
    QSqlQuery probe(db);
    bool locked = false;
    if (!execWithinLockBudget(db, probe, QStringLiteral("SELECT count(*) FROM sqlite_master"), locked))
      raise(kErrCommand, name(),
            maskSecrets(locked ? lockedText() : providerText(probe.lastError()), config_.secrets));
  }
  const std::pair<QSql::TableType, const char*> kinds[] = {
      {QSql::Tables, "TABLE"}, {QSql::Views, "VIEW"}, {QSql::SystemTables, "SYSTEM TABLE"}};
  // SQLite lists its own tables (sqlite_sequence, sqlite_stat1, ...) among the user's; every
  // "sqlite_" name is reserved to it, so those are system tables, not ones to offer.
  const bool sqlite = config_.kind == SqlEngineConfig::Kind::SQLite ||
                      (config_.kind == SqlEngineConfig::Kind::Odbc && odbcOnSqlite(db));
  for (const auto& [kind, label] : kinds) {
    for (const QString& t : db.tables(kind)) {
      const bool own =
          sqlite && kind == QSql::Tables && t.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
      out.push_back({t, own ? QStringLiteral("SYSTEM TABLE") : QString(QLatin1String(label))});
    }
  }
  return out;
}

QVariant SqlEngine::normalize(const QVariant& value, int type) const {
  if (value.typeId() != QMetaType::QString) return value;
  switch (type) {
    case adNumeric:
    case adDecimal:
    case adCurrency: {
      // Exact decimals arrive as text; those a double holds exactly become numbers.
      const QString text = value.toString();
      bool ok = false;
      const double d = text.toDouble(&ok);
      return ok && fitsDouble(text) ? QVariant(d) : value;
    }
    case adDouble:
    case adSingle: {
      bool ok = false;
      const double d = value.toString().toDouble(&ok);
      return ok ? QVariant(d) : value;
    }
    default: return value;
  }
}

ResultData SqlEngine::execute(const QString& source, bool tableDirect, const ResultLimits& limits) {
  const QString engine = name();
  QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
  if (!db.isOpen()) lost();
  const QString sql =
      tableDirect ? QStringLiteral("SELECT * FROM ") +
                        quoteTableName(db.driver(), source, config_.kind != SqlEngineConfig::Kind::PostgreSql)
                  : source;
  QSqlQuery query(db);
  query.setForwardOnly(true);
  if (config_.kind != SqlEngineConfig::Kind::SQLite)
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
  bool locked = false;
  // The server stops a PostgreSQL statement after the command timeout; SQLite runs in this
  // process and is stopped by it, fetching included.
  std::optional<SqliteDeadline> deadline;
  if (config_.kind == SqlEngineConfig::Kind::SQLite) deadline.emplace(sqliteHandle(db), commandTimeout_);
  // The server stops a statement at the command timeout; one that hangs is cut by the client a
  // little later.
  std::optional<PostgresDeadline> unanswered;
  if (config_.kind == SqlEngineConfig::Kind::PostgreSql && commandTimeout_ > 0)
    if (PGconn* connection = postgresHandle(db))
      unanswered.emplace(PQsocket(connection), commandTimeout_ + kServerGraceSeconds);
  const auto failed = [&](const QSqlError& error, bool lockedNow) {
    if (deadline && deadline->expired())
      raise(kErrCommand, engine,
            maskSecrets(QStringLiteral("The query on %1 ran longer than %2 seconds and was stopped.")
                            .arg(config_.description)
                            .arg(commandTimeout_),
                        config_.secrets));
    if (unanswered && unanswered->expired())
      raise(kErrCommand, engine,
            maskSecrets(QStringLiteral("%1 gave no answer within %2 seconds; the connection was closed.")
                            .arg(config_.description)
                            .arg(commandTimeout_ + kServerGraceSeconds),
                        config_.secrets));
    raise(kErrCommand, engine, maskSecrets(lockedNow ? lockedText() : providerText(error), config_.secrets));
  };
  const bool ran = config_.kind == SqlEngineConfig::Kind::SQLite ? execWithinLockBudget(db, query, sql, locked)
                                                                  : query.exec(sql);
  if (!ran) failed(query.lastError(), locked);

  ResultData data;
  if (!query.isSelect()) {
    data.hasRows = false;
    return data;
  }
  const QSqlRecord record = query.record();
  const int width = record.count();
  for (int i = 0; i < width; ++i) {
    const QSqlField f = record.field(i);
    int type = 0;
    if (config_.kind == SqlEngineConfig::Kind::Odbc) type = typeFromOdbc(f.typeID());
    if (config_.kind == SqlEngineConfig::Kind::PostgreSql) type = typeFromPostgres(f.typeID());
    if (type == 0) type = typeFromMeta(f.metaType().id());
    // Without a size, or past 8000, an ODBC text column is a long one (as varchar(max) is).
    if (config_.kind == SqlEngineConfig::Kind::Odbc && (f.length() <= 0 || f.length() > 8000)) {
      if (type == adChar || type == adVarChar) type = adLongVarChar;
      if (type == adWChar || type == adVarWChar) type = adLongVarWChar;
    }
    data.fields.push_back(makeField(f.name(), type, f.length(), f.requiredStatus() != QSqlField::Required));
  }
  ResultBuilder rows(data, limits);
  while (query.next()) {
    for (int i = 0; i < width; ++i)
      rows.add(query.isNull(i) ? QVariant() : normalize(query.value(i), data.fields[static_cast<std::size_t>(i)].type));
  }
  // A connection lost halfway shows here, not as a short result.
  if (query.lastError().isValid())
    failed(query.lastError(), config_.kind == SqlEngineConfig::Kind::SQLite && isLockedError(query.lastError()));
  return data;
}

}  // namespace korrin::data
