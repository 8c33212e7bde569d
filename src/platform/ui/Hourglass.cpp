// The hourglass pointer while slow work runs.
#include "platform/ui/Hourglass.h"

#include <QApplication>

namespace korrin::ui {

namespace {
bool gBusySet = false;
bool haveGui() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }
}  // namespace

void SetBusyPointer(bool busy) {
  if (busy == gBusySet || !haveGui()) return;
  gBusySet = busy;
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

Hourglass::Hourglass() : active_(haveGui()) {
  if (active_) QApplication::setOverrideCursor(Qt::WaitCursor);
}

Hourglass::~Hourglass() {
  if (active_) QApplication::restoreOverrideCursor();
}

}  // namespace korrin::ui
