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
// Created on first use and removed when the process ends; throws AppError naming the parent
// folder when it cannot be created.
QString tempFolder();

}  // namespace korrin::sys
