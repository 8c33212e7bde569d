// The installation: the add-in library's own registration, then the add-in key under HKCU and
// HKLM.
#pragma once

#include <QString>
#include <QStringList>

namespace korrin::installer {

inline constexpr char kLibraryName[] = "libKR11ENT.so";
inline constexpr char kAddInKey[] = "Software\\Microsoft\\Office\\PowerPoint\\Addins\\KR11ENT.Connect";

struct Outcome {
  QStringList problems;    // one line each, for standard error
  bool userFailed = false; // the user's registration is incomplete
  bool machineWritten = false;  // the machine's registration was written
};

// The folder of the running program (/proc/self/exe), "" when it cannot be read.
QString ProgramFolder();

// Loads the library of the folder and calls its registration entry point, then writes the four
// values, HKCU first. A machine hive that refuses for want of rights is skipped without a word.
Outcome Install(const QString& folder);

}  // namespace korrin::installer
