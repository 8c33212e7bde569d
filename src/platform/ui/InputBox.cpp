// Qt's input dialog behind the input service.
#include "platform/ui/InputBox.h"

#include <QInputDialog>

#include <utility>

namespace korrin::ui {
namespace {

class QtInputService : public InputService {
 public:
  std::optional<QString> ask(QWidget* owner, const InputRequest& r) override {
    bool ok = false;
    const QString answer = QInputDialog::getText(owner, r.title, r.label, QLineEdit::Normal, r.text, &ok);
    // Cancelling also yields an empty string, so only ok tells it from an empty text confirmed
    // with OK.
    if (!ok) return std::nullopt;
    return answer;
  }
};

// Returns a reference so that setInputService can swap the pointer in place; null selects the Qt
// dialog.
InputService*& installed() {
  static InputService* s = nullptr;
  return s;
}

}  // namespace

std::optional<QString> askText(QWidget* owner, const QString& title, const QString& label,
                               const QString& text) {
  static QtInputService qtService;
  InputService* s = installed();
  // Looked up on each call, so a newly installed service answers from the next question on.
  return (s ? s : &qtService)->ask(owner, InputRequest{title, label, text});
}

InputService* setInputService(InputService* service) {
  return std::exchange(installed(), service);
}

}  // namespace korrin::ui
