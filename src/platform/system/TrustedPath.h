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

// What a path is trusted with. Code (a library) and settings (a hive) are judged alike: every
// folder on the way, the folders the symbolic links on the way lead through included, is owned by
// the user or root and writable by no one else, where a sticky folder of such an owner counts
// (as /tmp: no one else can rename or replace what lies in it); no link on the way is one another
// user planted (plantedLink); the file is a regular file, trusted as untrustedOwnership says. A
// library's own folder admits no one else's files at all, sticky or not: Korrin's programs and
// libraries look for the libraries they need in their own folder first.
enum class Trust { Code, Settings };

// Why the file at `path` may not be trusted with `use`, `subject` naming it; empty when it may.
// With `opened` (the status of a descriptor the caller opened by this path before the call), the
// file the walk ends on must be that very file, so that what the caller reads or loads is what
// was judged even when a name on the way is swapped meanwhile.
QString untrustedFile(const QString& path, Trust use, const QString& subject = QStringLiteral("it"),
                      const struct stat* opened = nullptr);

// untrustedFile(path, Trust::Code, subject).
QString untrustedLibrary(const QString& path, const QString& subject = QStringLiteral("it"));

// A symbolic link on the way to `path` (its folders as well as the file) that another user may
// have planted to turn a write or a read elsewhere: a link owned by neither this user nor root in
// a folder that its group or others may write, sticky or not (the kernel's own protection covers
// sticky folders only, and only where it is switched on). Empty when there is none, else a text
// naming the link and its owner. A relative path is taken from the working folder.
QString plantedLink(const QString& path);

}  // namespace korrin::sys
