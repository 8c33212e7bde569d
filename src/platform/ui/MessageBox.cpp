// MsgBox through the installed service, or the default box.
#include "platform/ui/MessageBox.h"

#include "platform/ui/UiFailure.h"

#include <algorithm>
#include <utility>

namespace korrin::ui {
namespace {

MessageService*& installed() {
  static MessageService* s = nullptr;
  return s;
}

MessageService*& fallback() {
  static MessageService* s = nullptr;
  return s;
}

}  // namespace

std::int32_t MsgBox(const QString& prompt, std::int32_t buttons, const QString& title) {
  // An installed service wins over the default box; only when both are null is the prompt reported
  // and answered without being shown.
  MessageService* s = installed() ? installed() : fallback();
  if (!s) {
    reportUnexpected(QStringLiteral("a message box with nothing to show it: ") + prompt);
    return closedAnswer(buttons);
  }
  return s->showMessage(MessageRequest{prompt, buttons, title});
}

MessageService* setMessageService(MessageService* service) {
  return std::exchange(installed(), service);
}

// Kept apart from the installed service, so setMessageService(nullptr) brings this box back.
void setDefaultMessageService(MessageService* service) { fallback() = service; }

std::vector<std::int32_t> answersOf(std::int32_t buttons) {
  // The mask drops icon and default-button bits: vbYesNo + vbQuestion is 36, and 36 & 0x0F is 4,
  // giving Yes and No.
  switch (buttons & 0x0F) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    // Takes vbOKOnly and any unlisted set, so the list is never empty and closedAnswer may call
    // back().
    default: return {vbOK};
  }
}

std::int32_t closedAnswer(std::int32_t buttons) {
  const std::vector<std::int32_t> answers = answersOf(buttons);
  if (std::find(answers.begin(), answers.end(), vbCancel) != answers.end()) return vbCancel;
  // For vbYesNo this gives vbNo (7), for vbAbortRetryIgnore vbIgnore (5).
  return answers.back();
}

bool isPossibleAnswer(std::int32_t buttons, std::int32_t answer) {
  const std::vector<std::int32_t> answers = answersOf(buttons);
  return std::find(answers.begin(), answers.end(), answer) != answers.end();
}

}  // namespace korrin::ui
