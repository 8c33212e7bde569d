// The connection: engine choice, open and close, the tables schema, statements for recordsets.
#include "platform/data/Connection.h"

#include "platform/AppError.h"
#include "platform/data/ConnectionString.h"
#include "platform/data/DataErrors.h"
#include "platform/data/EngineChoice.h"
#include "platform/data/FieldTypes.h"

#include <algorithm>

namespace korrin::data {

namespace {

int typeRank(const QString& type) {
  // The tables schema is ordered by TABLE_TYPE first; these are the kinds engines report.
  if (type == QLatin1String("SYSTEM TABLE")) return 0;
  if (type == QLatin1String("TABLE")) return 1;
  if (type == QLatin1String("VIEW")) return 2;
  return 3;
}

}  // namespace

Connection::Connection() = default;
Connection::Connection(const QString& connectionString) : connectionString_(connectionString) {}

Connection::~Connection() {
  if (engine_) engine_->close();
}

void Connection::setConnectionString(const QString& text) {
  if (engine_) raise(kErrObjectOpen, kSourceConnection);
  connectionString_ = text;
}

QString Connection::Provider() const {
  const QString named = data::ConnectionString(connectionString_).value(QStringLiteral("Provider"));
  return named.isEmpty() ? provider_ : named;
}

void Connection::setProvider(const QString& provider) {
  if (engine_) raise(kErrObjectOpen, kSourceConnection);
  provider_ = provider;
}

void Connection::setConnectionTimeout(int seconds) {
  if (seconds < 0) raise(kErrWrongArguments, kSourceConnection);
  options_.connectionTimeout = seconds;
}

void Connection::setCommandTimeout(int seconds) {
  if (seconds < 0) raise(kErrWrongArguments, kSourceConnection);
  options_.commandTimeout = seconds;
}

QString Connection::effectiveString() const {
  if (!provider_.isEmpty() && !data::ConnectionString(connectionString_).has(QStringLiteral("Provider")))
    return QStringLiteral("Provider=") + provider_ + u';' + connectionString_;
  return connectionString_;
}

void Connection::rethrowMasked(const AppError& e) const {
  throw AppError(e.number(), e.source(),
                 maskSecrets(e.description(), data::ConnectionString(effectiveString()).secrets()));
}

void Connection::Open() {
  if (engine_) raise(kErrObjectOpen, kSourceConnection);
  try {
    std::unique_ptr<Engine> engine = chooseEngine(effectiveString());
    engine->open(options_);
    engine_ = std::move(engine);
  } catch (const AppError& e) {
    rethrowMasked(e);
  }
}

void Connection::Close() {
  if (!engine_) raise(kErrObjectClosed, kSourceConnection);
  engine_->close();
  engine_.reset();
}

int Connection::State() const { return engine_ ? adStateOpen : adStateClosed; }

SqlDialect Connection::Dialect() const { return engine_ ? engine_->dialect() : SqlDialect::Unknown; }

ResultData Connection::execute(const QString& source, bool tableDirect) {
  if (!engine_) raise(kErrInvalidConnection, kSourceConnection);
  try {
    return engine_->execute(source, tableDirect, limits_);
  } catch (const AppError& e) {
    rethrowMasked(e);
  }
}

Recordset Connection::OpenSchema(int schema) {
  if (!engine_) raise(kErrObjectClosed, kSourceConnection);
  if (schema != adSchemaTables)
    raise(kErrNotUpdatable, kSourceConnection,
          QStringLiteral("The schema %1 is not supported; only the tables schema (20) is.").arg(schema));
  std::vector<TableEntry> tables;
  try {
    tables = engine_->tables();
  } catch (const AppError& e) {
    rethrowMasked(e);
  }
  std::stable_sort(tables.begin(), tables.end(), [](const TableEntry& a, const TableEntry& b) {
    const int ra = typeRank(a.type), rb = typeRank(b.type);
    if (ra != rb) return ra < rb;
    return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
  });

  ResultData data;
  const auto text = [](const char* name) { return makeField(QLatin1String(name), adVarWChar, 128, true); };
  data.fields = {text("TABLE_CATALOG"), text("TABLE_SCHEMA"), text("TABLE_NAME"), text("TABLE_TYPE"),
                 makeField(QStringLiteral("TABLE_GUID"), adGUID, 0, true),
                 makeField(QStringLiteral("DESCRIPTION"), adVarWChar, 255, true),
                 makeField(QStringLiteral("TABLE_PROPID"), adUnsignedInt, 0, true),
                 makeField(QStringLiteral("DATE_CREATED"), adDate, 0, true),
                 makeField(QStringLiteral("DATE_MODIFIED"), adDate, 0, true)};
  ResultBuilder rows(data, limits_);
  for (const TableEntry& t : tables) {
    rows.add(QVariant());
    rows.add(QVariant());
    rows.add(t.name);
    rows.add(t.type);
    for (int i = 0; i < 5; ++i) rows.add(QVariant());
  }
  Recordset rs;
  rs.loadFrom(std::move(data), true);
  return rs;
}

}  // namespace korrin::data
