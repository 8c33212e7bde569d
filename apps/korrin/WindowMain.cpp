// The host program's window road, in libkorrin_window.so: the program loads it only when it
// opens a window, so that a headless command loads no library that draws.
#include <QApplication>
#include <QStringList>

#include "HostWindow.h"
#include "ShowArgument.h"
#include "platform/system/DesktopServices.h"
#include "platform/ui/WidgetDefaults.h"

extern "C" int KorrinRunWindows(int* argc, char** argv) {
  QApplication app(*argc, argv);
  QApplication::setApplicationName(QStringLiteral("korrin"));
  // Boxes, the hourglass and the desktop's opener for the add-in too: the libraries hold one
  // copy of the ui and system layers for the whole process.
  korrin::ui::InstallWidgetDefaults();
  korrin::sys::InstallDesktopServices();
  const QStringList rest = QApplication::arguments().mid(1);
  if (korrin::app::IsShow(rest)) return korrin::gui::RunShow(app, rest.at(1));
  return korrin::gui::RunHost(app, rest);
}
