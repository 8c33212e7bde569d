// Engine choice from the connection string.
#include "platform/data/EngineChoice.h"
#include "platform/system/FileNames.h"

#include "platform/data/ConnectionString.h"
#include "platform/data/DataErrors.h"
#include "platform/data/OdbcDrivers.h"
#include "platform/data/SqlEngine.h"
#include "platform/data/WorkbookEngine.h"

#include <QRegularExpression>

namespace korrin::data {

namespace {

// Turns the text of a connection string into an engine that is configured but not yet connected;
// connecting is left to Engine::open. chooseEngine parses the text once and passes the parsed form
// to one builder, picked by the Provider key or, without one, by the ODBC keys. A builder checks
// what it can beforehand, such as a missing path, a bad port or an absent driver, and fills a
// SqlEngineConfig or creates a WorkbookEngine. Failures leave through raise, and a message that
// quotes the whole connection string uses its masked form.
const QString kMdbDriver = QStringLiteral("MDBTools");

// The pattern is anchored at both ends and the version is optional: "Microsoft.Jet.OLEDB.4.0",
// "microsoft.ace.oledb.12.0" and "Microsoft.ACE.OLEDB" match, while "Microsoft.Jet.OLEDB.4.0.1"
// does not.
bool isJetOrAce(const QString& provider) {
  static const QRegularExpression re(QStringLiteral(R"(^Microsoft\.(Jet|ACE)\.OLEDB(\.\d+(\.\d+)?)?$)"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re.match(provider.trimmed()).hasMatch();
}

[[noreturn]] void unknownProvider(const QString& provider) {
  raise(kErrProviderNotFound, kSourceConnection,
        standardText(kErrProviderNotFound) +
            QStringLiteral(" (Provider=%1. This system opens SQLite (Provider=SQLite), PostgreSQL "
                           "(Provider=PostgreSQL), ODBC data sources (Driver=... or DSN=...) and "
                           "workbooks through Microsoft.Jet.OLEDB.4.0 or Microsoft.ACE.OLEDB.12.0.)")
                .arg(provider));
}

// Returning normally means the caller may go on. An empty name passes because a DSN string need
// not name its driver. The purpose text is placed directly after the quoted driver name, so a
// caller that gives one must start it with a space.
void requireOdbcDriver(const QString& driver, const QString& purpose) {
  // A path to the driver library bypasses odbcinst.ini; let the driver manager judge it.
  if (driver.isEmpty() || driver.contains(u'/')) return;
  const QStringList installed = installedOdbcDrivers();
  for (const QString& d : installed)
    if (d.compare(driver, Qt::CaseInsensitive) == 0) return;
  raise(kErrProviderOpen, QStringLiteral("ODBC"),
        QStringLiteral("The ODBC driver \"%1\"%2 is not installed. Installed drivers: %3.")
            .arg(driver, purpose, installed.isEmpty() ? QStringLiteral("none") : installed.join(QStringLiteral(", "))));
}

std::unique_ptr<Engine> sqlite(const ConnectionString& cs) {
  const QString path = cs.value({QStringLiteral("Data Source"), QStringLiteral("DataSource")}).trimmed();
  // SQLite takes an empty file name as a request for a temporary database, so a string without a
  // path has to be stopped here to be reported as an error.
  if (path.isEmpty())
    raise(kErrProviderOpen, QStringLiteral("SQLite"),
          QStringLiteral("The connection string names no database file (Data Source=): %1").arg(cs.masked()));
  SqlEngineConfig config;
  config.kind = SqlEngineConfig::Kind::SQLite;
  config.databaseName = path;
  config.description = QStringLiteral("the SQLite database %1").arg(path);
  config.secrets = cs.secrets();
  return std::make_unique<SqlEngine>(config);
}

std::unique_ptr<Engine> postgres(const ConnectionString& cs) {
  SqlEngineConfig config;
  config.kind = SqlEngineConfig::Kind::PostgreSql;
  config.host = cs.value({QStringLiteral("Host"), QStringLiteral("Server"), QStringLiteral("Data Source")}).trimmed();
  const QString port = cs.value(QStringLiteral("Port")).trimmed();
  // Without a Port key, config.port keeps its default. Text that is not an integer fails through
  // ok, and the range check refuses the rest: "5432" passes, while "54x", "0" and "70000" raise.
  if (!port.isEmpty()) {
    bool ok = false;
    config.port = port.toInt(&ok);
    if (!ok || config.port <= 0 || config.port > 65535)
      raise(kErrProviderOpen, QStringLiteral("PostgreSQL"),
            QStringLiteral("The port \"%1\" is not a port number: %2").arg(port, cs.masked()));
  }
  config.databaseName = cs.value({QStringLiteral("Database"), QStringLiteral("Initial Catalog")}).trimmed();
  config.user = cs.value({QStringLiteral("User ID"), QStringLiteral("UserID"), QStringLiteral("User"),
                          QStringLiteral("Username"), QStringLiteral("UID")});
  // User and password are not trimmed, unlike the other values, because spaces can be part of
  // them.
  config.password = cs.value({QStringLiteral("Password"), QStringLiteral("PWD")});
  const QString ssl = cs.value({QStringLiteral("SSL Mode"), QStringLiteral("SslMode")}).trimmed();
  // libpq knows its sslmode values in lower case only, so "SSL Mode=Require" has to become
  // "sslmode=require".
  if (!ssl.isEmpty()) config.extraOptions = QStringLiteral("sslmode=") + ssl.toLower();
  // The localhost and 5432 filled in here only complete the description; the host and port in the
  // config stay as they were read.
  config.description = QStringLiteral("the PostgreSQL database \"%1\" on %2:%3")
                           .arg(config.databaseName, config.host.isEmpty() ? QStringLiteral("localhost") : config.host,
                                config.port > 0 ? QString::number(config.port) : QStringLiteral("5432"));
  config.secrets = cs.secrets();
  return std::make_unique<SqlEngine>(config);
}

// The SQLite ODBC driver creates a missing file and waits 100 s on a lock unless told
// otherwise: a data file is only read, and a lock is reported after a short wait.
QString withSqliteOdbcGuards(const ConnectionString& cs, QString text) {
  // Only the Driver key is looked at, so a string that reaches SQLite through a DSN comes back
  // unchanged.
  if (!cs.value(QStringLiteral("Driver")).contains(QStringLiteral("SQLite"), Qt::CaseInsensitive)) return text;
  // The added keys need a separator before them: "Driver=SQLite3;Database=a.db" becomes
  // "Driver=SQLite3;Database=a.db;NoCreat=1;Timeout=2000;". A key the string already has is not
  // added again, so the caller's own setting stands.
  if (!text.trimmed().endsWith(u';')) text += u';';
  if (!cs.has(QStringLiteral("NoCreat"))) text += QStringLiteral("NoCreat=1;");
  if (!cs.has(QStringLiteral("Timeout"))) text += QStringLiteral("Timeout=2000;");
  return text;
}

std::unique_ptr<Engine> odbc(const ConnectionString& cs, const QString& text) {
  requireOdbcDriver(cs.value(QStringLiteral("Driver")).trimmed(), QString());
  SqlEngineConfig config;
  config.kind = SqlEngineConfig::Kind::Odbc;
  config.databaseName = withSqliteOdbcGuards(cs, text);  // otherwise as written
  // The description gets the masked string, while databaseName keeps the real one, whose password
  // the driver needs to log in.
  config.description = QStringLiteral("the ODBC data source \"%1\"").arg(cs.masked());
  config.secrets = cs.secrets();
  return std::make_unique<SqlEngine>(config);
}

std::unique_ptr<Engine> jet(const QString& provider, const ConnectionString& cs) {
  const QString path = cs.value({QStringLiteral("Data Source"), QStringLiteral("DataSource")}).trimmed();
  const QString extended = cs.value(QStringLiteral("Extended Properties"));
  const QString suffix = sys::suffixOf(path).toLower();
  // Either sign is enough, and the workbook test comes before the Access one: a path ending in
  // .mdb with "Excel 8.0" in Extended Properties still goes to the workbook engine.
  const bool workbook = extended.contains(QStringLiteral("Excel"), Qt::CaseInsensitive) ||
                        suffix == QLatin1String("xls") || suffix == QLatin1String("xlsx") ||
                        suffix == QLatin1String("xlsm") || suffix == QLatin1String("xlsb");
  if (path.isEmpty())
    raise(kErrProviderOpen, provider, QStringLiteral("The connection string names no file (Data Source=): %1").arg(cs.masked()));
  if (workbook) {
    // "HDR=No" turns the header row off; the provider's default is on.
    const QString hdr = ConnectionString(extended).value(QStringLiteral("HDR")).trimmed();
    return std::make_unique<WorkbookEngine>(path, hdr.compare(QStringLiteral("No"), Qt::CaseInsensitive) != 0);
  }
  if (suffix == QLatin1String("mdb") || suffix == QLatin1String("accdb")) {
    // Checked before the driver, so that a wrong path is reported as a missing file even where MDB
    // Tools is not installed.
    if (!sys::fileExists(path))
      raise(kErrProviderOpen, provider, QStringLiteral("The database file %1 does not exist.").arg(path));
    requireOdbcDriver(kMdbDriver, QStringLiteral(" (MDB Tools, Debian package odbc-mdbtools, reads .mdb and .accdb files)"));
    SqlEngineConfig config;
    config.kind = SqlEngineConfig::Kind::Odbc;
    QString quoted = path;
    // Inside a braced ODBC value a closing brace is written twice: /data/a}b.mdb becomes
    // DBQ={/data/a}}b.mdb}. Left single, it would end the value early.
    quoted.replace(u'}', QStringLiteral("}}"));
    // Both values go through one arg call, so a "%1" or "%2" that happens to be in the path is not
    // replaced.
    config.databaseName = QStringLiteral("Driver={%1};DBQ={%2};").arg(kMdbDriver, quoted);
    config.description = QStringLiteral("the Access database %1").arg(path);
    config.secrets = cs.secrets();
    return std::make_unique<SqlEngine>(config);
  }
  raise(kErrProviderOpen, provider,
        QStringLiteral("The provider %1 opens workbooks (Extended Properties=\"Excel 8.0\") and .mdb/.accdb "
                       "files here; %2 is neither.")
            .arg(provider, path));
}

}  // namespace

std::unique_ptr<Engine> chooseEngine(const QString& text) {
  if (text.trimmed().isEmpty())
    raise(kErrInvalidConnection, kSourceConnection,
          standardText(kErrInvalidConnection) + QStringLiteral(" (the connection string is empty)"));
  const ConnectionString cs(text);
  const QString provider = cs.value(QStringLiteral("Provider")).trimmed();
  // The second test catches "Provider=" with nothing after it. Such a string ends in the unknown
  // provider error instead of being tried as ODBC. A Provider key also takes precedence over
  // Driver and DSN.
  if (!provider.isEmpty() || cs.has(QStringLiteral("Provider"))) {
    if (provider.compare(QStringLiteral("SQLite"), Qt::CaseInsensitive) == 0) return sqlite(cs);
    if (provider.compare(QStringLiteral("PostgreSQL"), Qt::CaseInsensitive) == 0) return postgres(cs);
    if (isJetOrAce(provider)) return jet(provider, cs);
    unknownProvider(provider);
  }
  if (cs.has({QStringLiteral("Driver"), QStringLiteral("DSN"), QStringLiteral("FILEDSN")})) return odbc(cs, text);
  raise(kErrProviderNotFound, kSourceConnection,
        standardText(kErrProviderNotFound) +
            QStringLiteral(" (the connection string names no Provider=, Driver= or DSN=: %1)").arg(cs.masked()));
}

}  // namespace korrin::data
