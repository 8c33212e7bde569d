// The ODBC drivers unixODBC knows (odbcinst.ini), so that a string naming a driver that is not
// installed fails with a message that says so.
#pragma once

#include <QStringList>

namespace korrin::data {

QStringList installedOdbcDrivers();

}  // namespace korrin::data
