// The objects the add-in library creates by ProgID.
#pragma once

#include <QString>

namespace korrin::addin {

// A new object of the ProgID, as the interface named; the caller owns it. Sets *result to an
// entry-point result (addins::kOk, kClassNotRegistered, kNoInterface) and answers null on failure.
void* CreateObject(const QString& progId, const QString& interfaceName, int* result);

}  // namespace korrin::addin
