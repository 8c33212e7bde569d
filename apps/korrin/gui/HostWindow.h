// The host program a user works in: its main window over the presentations it opens.
#pragma once

#include <QStringList>

class QApplication;

namespace korrin::gui {

// Opens the main window with the files named, loads the registered add-ins, and runs until the
// user quits. Returns the exit status.
int RunHost(QApplication& app, const QStringList& files);

}  // namespace korrin::gui
