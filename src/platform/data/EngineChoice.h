// Chooses and configures the engine a connection string names (the table in Connection.h).
#pragma once

#include "platform/data/Engine.h"

#include <QString>

#include <memory>

namespace korrin::data {

// Throws AppError: an empty string (3709), a provider this system does not have (3706, the
// message names it), a Jet/ACE string naming neither a workbook nor an Access file, an ODBC
// driver that is not installed, an Access file without the MDB Tools driver.
std::unique_ptr<Engine> chooseEngine(const QString& connectionString);

}  // namespace korrin::data
