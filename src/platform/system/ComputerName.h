// The computer's name as the add-in shows and stores it.
#pragma once

#include <QString>

namespace korrin::sys {

// The host name's first label, upper-cased and cut to 15 characters (the length of the names
// the add-in's stored distribution lists hold); empty when the system gives none.
QString computerName();

}  // namespace korrin::sys
