#include "HostWindow.h"

#include <QApplication>

#include <cstdio>

namespace korrin::gui {

int RunHost(QApplication&, const QStringList&) {
  std::fputs("korrin: the host window is not built yet\n", stderr);
  return 2;
}

}  // namespace korrin::gui
