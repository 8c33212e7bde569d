// The host program's headless commands. They run inside the add-in's headless library, loaded at
// run time: the program itself holds none of the add-in.
#pragma once

#include <QStringList>

namespace korrin::app {

inline constexpr int kExitFailed = 1;  // also when the add-in library cannot be loaded

// The program's own folder.
QString ProgramFolder();

// The add-in library whose commands run: the one the class record of "KR11ENT.Connect" names,
// or, where there is none, libKR11ENT.so beside the program; empty, with the reason in error,
// when the registration cannot be read.
QString CommandLibraryPath(QString* error);

// Loads the add-in's headless library, libKR11ENT_headless.so beside that library (which must
// be there, and be trusted as the library itself is), and runs the command through its entry
// point; answers the exit status. A library that cannot be loaded or is not trusted is reported
// on standard error, naming it.
int RunCommand(const QStringList& args);

}  // namespace korrin::app
