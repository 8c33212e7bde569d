// Add-in libraries run with the rights of whoever loads them, root included: every road that
// opens one (the host's loader, the headless commands, the automation class, Install) opens it
// here, and only when no one but the user or root can have put it or its folders in place.
#pragma once

#include <QString>

namespace korrin::addins {

// dlopen(path, flags) once sys::untrustedLibrary finds nothing against the path; null otherwise,
// with why saying what was refused ("the folder /x can be written by other users (mode 0777)")
// or dlopen's own error.
void* openTrustedLibrary(const QString& path, int flags, QString* why);

}  // namespace korrin::addins
