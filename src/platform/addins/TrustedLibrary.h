// Add-in libraries run with the rights of whoever loads them, root included: every road that
// opens one (the host's loader, the headless commands, the automation class, Install, the host
// program's window library) opens it here, and only when no one but the user or root can have
// put it, its folders or the libraries the dynamic linker takes from beside it in place.
#pragma once

#include <QString>

namespace korrin::addins {

// Why the library at `path` may not be loaded; empty when it may: sys::untrustedLibrary finds
// nothing against it (its folders, the links on the way, its own folder open to no one else),
// nor against any of Korrin's own libraries in the same folder, which link one another from
// their own folder (a missing one is looked for elsewhere and not judged here).
QString libraryRefusal(const QString& path);

// Opens the file at `path` once, judges that open file as libraryRefusal does (it must be the
// file the walk along the path ends on), and loads it through /proc/self/fd, so that no library
// put in its place after the check is run; Korrin's libraries it needs from its folder are
// loaded first the same way. Null when refused, with why saying what was refused ("the folder
// /x can be written by other users (mode 0777)") or dlopen's own error. The descriptor is closed
// once the library is loaded, and the linker then knows the library by `path` (dladdr answers
// it), also after the file there is replaced.
void* openTrustedLibrary(const QString& path, int flags, QString* why);

}  // namespace korrin::addins
