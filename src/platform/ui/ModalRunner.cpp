// The modal run through exec() behind the modal service.
#include "platform/ui/ModalRunner.h"

#include <QDialog>

#include <utility>

namespace korrin::ui {
namespace {

class ExecModalService : public ModalService {
 public:
  // exec() runs a nested event loop, so other events are still handled while the caller waits.
  int runModal(QDialog& dialog) override { return dialog.exec(); }
};

ModalService*& installed() {
  static ModalService* s = nullptr;
  return s;
}

}  // namespace

int runModal(QDialog& dialog) {
  static ExecModalService execService;
  ModalService* s = installed();
  // The service is chosen before the dialog runs; one installed meanwhile serves only later calls.
  return (s ? s : &execService)->runModal(dialog);
}

ModalService* setModalService(ModalService* service) {
  return std::exchange(installed(), service);
}

}  // namespace korrin::ui
