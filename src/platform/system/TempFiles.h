// Temporary files, created exclusively inside the process's private temp folder.
#pragma once

#include <QString>

namespace korrin::sys {

// Creates a new empty file named <prefix><1 to 4 hex digits><extension> in tempFolder(), with
// O_EXCL and no symlink followed, mode 0600, and returns its full path. The extension keeps
// its dot (".tmp"). Throws AppError naming the folder when no name could be created.
QString createTempFile(const QString& prefix, const QString& extension);

// Template of a process's private temp folder in `parent`, for mkdtemp:
// "<parent>/korrin-<host>-<pid>-XXXXXX", so that a later run can tell whose it was.
QString privateFolderTemplate(const QString& parent);
// Its name without the six random characters: "korrin-<host>-<pid>-".
QString privateFolderStem();

// Removes the private temp folders in `parent` that this user's killed runs left on this host
// (their process is gone). A folder of a running process is never touched. Best effort.
void removeStalePrivateFolders(const QString& parent);

}  // namespace korrin::sys
