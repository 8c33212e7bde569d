// Lists the ODBC drivers and data sources through the driver manager.
#include "platform/data/OdbcDrivers.h"

#include <sql.h>
#include <sqlext.h>

namespace korrin::data {

// An empty result means either that no drivers are registered or that the environment handle could
// not be allocated; neither raises an error.
QStringList installedOdbcDrivers() {
  QStringList out;
  SQLHENV env = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return out;
  // Must come before the listing calls: ODBC refuses an environment whose version has not been
  // declared.
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLCHAR description[512];
  SQLCHAR attributes[2048];
  SQLSMALLINT descriptionLength = 0;
  SQLSMALLINT attributesLength = 0;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  while (SQL_SUCCEEDED(SQLDrivers(env, direction, description, sizeof description, &descriptionLength,
                                  attributes, sizeof attributes, &attributesLength))) {
    out << QString::fromUtf8(reinterpret_cast<const char*>(description));
    // SQL_FETCH_FIRST restarts the list on each call, so only the first pass may use it. The loop
    // ends at SQL_NO_DATA, and equally at an error, which keeps the names gathered so far.
    direction = SQL_FETCH_NEXT;
  }
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return out;
}

QStringList installedOdbcDataSources() {
  QStringList out;
  SQLHENV env = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return out;
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLCHAR name[1024];
  SQLCHAR description[1024];
  SQLSMALLINT nameLength = 0;
  SQLSMALLINT descriptionLength = 0;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  while (SQL_SUCCEEDED(SQLDataSources(env, direction, name, sizeof name, &nameLength, description,
                                      sizeof description, &descriptionLength))) {
    // Advanced before the filter below, because its continue would otherwise fetch the first entry
    // again and loop for ever.
    direction = SQL_FETCH_NEXT;
    const QString dsn = QString::fromUtf8(reinterpret_cast<const char*>(name)).trimmed();
    // The driver manager lists its own settings section "[ODBC]" as if it were a data source.
    if (dsn.isEmpty() || dsn.compare(QLatin1String("ODBC"), Qt::CaseInsensitive) == 0 ||
        dsn.compare(QLatin1String("ODBC Data Sources"), Qt::CaseInsensitive) == 0)
      continue;
    // A name defined for both the user and the system arrives twice; the first spelling wins.
    if (!out.contains(dsn, Qt::CaseInsensitive)) out << dsn;
  }
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return out;
}

}  // namespace korrin::data
