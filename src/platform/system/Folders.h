// The folders the add-in works in: its own, the user's Documents and a private temp folder.
#pragma once

#include <QString>

namespace korrin::sys {

// Folder of the running add-in library (or of the executable when linked into one), without a
// trailing slash. KORRIN_ADDIN_DIR, when set, overrides it (tests, relocated installs).
QString addinFolder();

// The user's Documents folder, without a trailing slash; created when missing.
QString documentsFolder();

// A private folder of this process (mode 0700, unpredictable name), without a trailing slash.
// Made in TMPDIR (else /tmp) only when no one but the user or root may rename anything on the
// way there (a sticky folder of such an owner counts), so that its name keeps leading to it.
// Created on first use and removed, through descriptors, when the process ends; throws
// AppError naming the parent folder and why when it cannot be created.
QString tempFolder();
// The same folder held open: a new descriptor of it (O_RDONLY, the caller closes it), its
// path in `path` when given.
int tempFolderDescriptor(QString* path = nullptr);

// A folder "runtime" in tempFolder() (mode 0700), for a session without XDG_RUNTIME_DIR: gone
// with the private folder. Throws AppError as tempFolder() does.
QString runtimeFolder();

}  // namespace korrin::sys
