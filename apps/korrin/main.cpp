// The host program's entry: a Qt application (offscreen when no display is there), then the
// subcommand the arguments name.
#include <QApplication>

#include "Commands.h"

int main(int argc, char** argv) {
  const bool noDisplay = qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  if (noDisplay && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("korrin"));
  return korrin::host::RunCommand(QApplication::arguments().mid(1));
}
