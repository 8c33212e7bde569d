// Temporary files, created exclusively inside the process's private temp folder.
#pragma once

#include <QString>

namespace korrin::sys {

// Creates a new empty file named <prefix><1 to 4 hex digits><extension> in tempFolder(), with
// O_EXCL and no symlink followed, mode 0600, and returns its full path. The extension keeps
// its dot (".tmp"). Throws AppError naming the folder when no name could be created.
QString createTempFile(const QString& prefix, const QString& extension);

}  // namespace korrin::sys
