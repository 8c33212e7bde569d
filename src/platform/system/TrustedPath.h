// Files trusted with code or settings, judged as ssh's strict modes and sudo judge theirs: owned
// by the user who runs the program or by root, and writable by no one else.
#pragma once

#include <QString>

#include <sys/stat.h>

namespace korrin::sys {

// Why a file with this status may not be trusted, with `subject` naming it ("it", "the folder
// /x"); empty when it is owned by the effective user or root and neither its group nor others
// may write it.
QString untrustedOwnership(const struct stat& status, const QString& subject);

// Why the library at `path` may not be loaded, `subject` naming it; empty when it may: an
// absolute path to a regular file that is trusted as above, with every folder above it, the
// folders the symbolic links on the way lead through included. A sticky folder others may write
// (as /tmp) counts as trusted when the user or root owns it: no one else can then rename or
// replace what lies in it.
QString untrustedLibrary(const QString& path, const QString& subject = QStringLiteral("it"));

// A symbolic link on the way to `path` (an absolute path; its folders as well as the file) that
// the kernel's protected-symlinks rule would not follow: in a sticky folder others may write, a
// link owned neither by this user nor by the folder's owner may have been planted there to turn
// a write elsewhere. Empty when there is none, else a text naming the link and its owner.
QString plantedLink(const QString& path);

}  // namespace korrin::sys
