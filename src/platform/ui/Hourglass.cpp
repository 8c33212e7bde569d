// The hourglass pointer while slow work runs.
#include "platform/ui/Hourglass.h"

#include <utility>

namespace korrin::ui {

namespace {
bool gBusySet = false;

PointerService*& installed() {
  static PointerService* s = nullptr;
  return s;
}

// The pointer when there is one to change now; null otherwise.
PointerService* available() {
  PointerService* s = installed();
  return s && s->available() ? s : nullptr;
}
}  // namespace

PointerService* setPointerService(PointerService* service) { return std::exchange(installed(), service); }

void SetBusyPointer(bool busy) {
  PointerService* pointer = available();
  if (busy == gBusySet || !pointer) return;
  gBusySet = busy;
  if (busy) {
    pointer->showBusy();
  } else {
    pointer->restore();
  }
}

Hourglass::Hourglass() : pointer_(available()) {
  if (pointer_) pointer_->showBusy();
}

Hourglass::~Hourglass() {
  if (pointer_) pointer_->restore();
}

}  // namespace korrin::ui
