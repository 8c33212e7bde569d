// The three-digit form of a connection number ("7" gives "007").
#pragma once

#include <QString>

namespace korrin::modGlobalFunctions {

// The text formatted with "000": at least three digits ("1000" stays "1000"). A text that is
// not a number comes back unchanged. Never raises.
QString FormatTagNumber(const QString& value);

}  // namespace korrin::modGlobalFunctions
