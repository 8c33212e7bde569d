// The headless commands the host program runs through the add-in library, one function each,
// and the dispatch from the command line.
#pragma once

#include <QString>
#include <QStringList>

namespace korrin::addin {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // the command ran and something went wrong
inline constexpr int kExitUsage = 2;   // the arguments were not understood

// The usage text of the program.
QString UsageText();

// Runs the subcommand the arguments (without the program name) name; prints the usage on
// standard error and answers kExitUsage when they name none. A command starts the Qt
// application object its road needs (CommandApplication.h) when the process holds none.
int RunCommand(const QStringList& args);

// `korrin refresh IN OUT`: opens IN through the open road, which fills every data shape, and
// writes OUT as a copy with the current values and every tag kept. IN is never written.
// Errors go to standard error, then one summary line (connections read, shapes filled,
// failures); any error gives kExitFailed.
int Refresh(const QString& in, const QString& out);

// `korrin offline DECK DESTDIR`: creates "KR11ENT.Application" through its class record (none:
// said on standard error, kExitFailed), has it write the off-line copy of DECK into DESTDIR under
// DECK's file name, and prints the copy's full path on standard output. A failure is one line
// on standard error and kExitFailed; nothing is printed on standard output then.
int Offline(const QString& deck, const QString& destinationFolder);

}  // namespace korrin::addin
