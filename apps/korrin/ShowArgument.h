// The one option of the host program's window road.
#pragma once

#include <QLatin1String>
#include <QStringList>

namespace korrin::app {

// "--show DECK": the deck opens in the main window and its show starts.
inline bool IsShow(const QStringList& args) { return args.size() == 2 && args.at(0) == QLatin1String("--show"); }

}  // namespace korrin::app
