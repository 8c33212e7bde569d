// The failure route of the ui layer.
#include "platform/ui/UiFailure.h"

#include <QDebug>

namespace korrin::ui {
namespace {
FailureHandler& handler() {
  static FailureHandler h;
  return h;
}
}  // namespace

void reportUnexpected(const QString& what) {
  if (const FailureHandler& h = handler()) {
    h(what);
    return;
  }
  qWarning().noquote() << "korrin ui:" << what;
}

FailureHandler setFailureHandler(FailureHandler h) {
  FailureHandler previous = std::move(handler());
  handler() = std::move(h);
  return previous;
}

}  // namespace korrin::ui
