// The Qt message box behind MsgBox.
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <utility>
#include <vector>

namespace korrin::ui {
namespace {

struct ButtonDef {
  QMessageBox::StandardButton qt;
  std::int32_t code;
};

std::vector<ButtonDef> buttonsOf(std::int32_t set) {
  switch (set) {
    case vbOKCancel:
      return {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}};
    case vbAbortRetryIgnore:
      return {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
    case vbYesNoCancel:
      return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
    case vbYesNo:
      return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}};
    case vbRetryCancel:
      return {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}};
    default:
      return {{QMessageBox::Ok, vbOK}};
  }
}

QMessageBox::Icon iconOf(std::int32_t icon) {
  switch (icon) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

class QtMessageService : public MessageService {
 public:
  std::int32_t showMessage(const MessageRequest& r) override {
    QMessageBox box(QApplication::activeWindow());
    box.setIcon(iconOf(r.icon()));
    box.setWindowTitle(r.title.isEmpty() ? QCoreApplication::applicationName() : r.title);
    box.setText(r.prompt);
    const std::vector<ButtonDef> defs = buttonsOf(r.buttonSet());
    std::vector<std::pair<QAbstractButton*, std::int32_t>> made;
    for (const ButtonDef& d : defs) made.emplace_back(box.addButton(d.qt), d.code);
    const std::size_t def = static_cast<std::size_t>(r.defaultButton() >> 8);
    if (def < made.size()) box.setDefaultButton(static_cast<QPushButton*>(made[def].first));
    // Escape answers Cancel where there is one, OK on a lone OK, and nothing otherwise.
    std::int32_t escapeCode = 0;
    for (const auto& m : made) {
      if (m.second == vbCancel) {
        box.setEscapeButton(m.first);
        escapeCode = vbCancel;
      }
    }
    if (!escapeCode && made.size() == 1) {
      box.setEscapeButton(made.front().first);
      escapeCode = made.front().second;
    }
    box.exec();
    for (const auto& m : made) {
      if (box.clickedButton() == m.first) return m.second;
    }
    return escapeCode ? escapeCode : made.back().second;
  }
};

MessageService*& installed() {
  static MessageService* s = nullptr;
  return s;
}

}  // namespace

std::int32_t MsgBox(const QString& prompt, std::int32_t buttons, const QString& title) {
  static QtMessageService qtService;
  MessageService* s = installed();
  return (s ? s : &qtService)->showMessage(MessageRequest{prompt, buttons, title});
}

MessageService* setMessageService(MessageService* service) {
  return std::exchange(installed(), service);
}

bool isPossibleAnswer(std::int32_t buttons, std::int32_t answer) {
  for (const ButtonDef& d : buttonsOf(buttons & 0x0F)) {
    if (d.code == answer) return true;
  }
  return false;
}

}  // namespace korrin::ui
