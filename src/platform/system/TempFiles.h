// Temporary files, created exclusively inside the process's private temp folder, and the
// removal of temporary folders through descriptors.
#pragma once

#include <QString>

#include <string>

#include <sys/stat.h>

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

// Removes the private temp folders in the folder `parent` holds open that this user's killed
// runs left on this host (their process is gone), and the folders of an earlier naming
// ("korrin-XXXXXX") that hold nothing but a killed run's copy of an embedded workbook. A folder
// of a running process is never touched. Best effort.
void removeStalePrivateFolders(int parent);
// The same in the folder `parent` names, walked to first.
void removeStalePrivateFolders(const QString& parent);

// Removes everything in the folder `folder` holds open (O_RDONLY), through descriptors: a link
// inside is removed, never followed. Best effort.
void emptyFolder(int folder);
// Empties and removes the folder `name` in `parent`, if that name still leads to the folder
// `expected` describes (device and inode): a folder put in its place is left alone.
void removeFolderAt(int parent, const std::string& name, const struct stat& expected);

}  // namespace korrin::sys
