// Isolates every test process from the user's own files: registry hives, Documents,
// config and temp folders all live in one temporary folder that is removed at exit.
#pragma once
#include <QString>

namespace korrin::test {

// The private root of this test process (already created).
QString sandboxRoot();

// A fresh empty folder below the sandbox, for one test.
QString freshDir(const QString& hint);

// Called once by the test main before QApplication exists.
void setUpProcessEnvironment();

}  // namespace korrin::test
