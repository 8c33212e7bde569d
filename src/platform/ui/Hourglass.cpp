// The hourglass pointer while slow work runs.
#include "platform/ui/Hourglass.h"

#include <QApplication>

namespace korrin::ui {

Hourglass::Hourglass() : active_(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
  if (active_) QApplication::setOverrideCursor(Qt::WaitCursor);
}

Hourglass::~Hourglass() {
  if (active_) QApplication::restoreOverrideCursor();
}

}  // namespace korrin::ui
