// The ODBC drivers and data sources unixODBC knows, so that a string naming a driver that is
// not installed fails with a message that says so, and so that editors can offer both.
#pragma once

#include <QStringList>

namespace korrin::data {

QStringList installedOdbcDrivers();

// The data sources the driver manager can open: the user's (odbc.ini of the account's home, or
// $ODBCINI), then the system's, each name once. The driver manager finds the user's file
// through the account, not $HOME.
QStringList installedOdbcDataSources();

}  // namespace korrin::data
