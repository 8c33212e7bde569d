// Message boxes with the macro language's style bits and return codes, behind a service that
// production shows and tests answer.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace korrin::ui {

// Button sets (bits 0-3).
inline constexpr std::int32_t vbOKOnly = 0;
inline constexpr std::int32_t vbOKCancel = 1;
inline constexpr std::int32_t vbAbortRetryIgnore = 2;
inline constexpr std::int32_t vbYesNoCancel = 3;
inline constexpr std::int32_t vbYesNo = 4;
inline constexpr std::int32_t vbRetryCancel = 5;
// Icons (bits 4-6).
inline constexpr std::int32_t vbCritical = 16;
inline constexpr std::int32_t vbQuestion = 32;
inline constexpr std::int32_t vbExclamation = 48;
inline constexpr std::int32_t vbInformation = 64;
// Default button (bits 8-9).
inline constexpr std::int32_t vbDefaultButton1 = 0;
inline constexpr std::int32_t vbDefaultButton2 = 256;
inline constexpr std::int32_t vbDefaultButton3 = 512;
// Answers.
inline constexpr std::int32_t vbOK = 1;
inline constexpr std::int32_t vbCancel = 2;
inline constexpr std::int32_t vbAbort = 3;
inline constexpr std::int32_t vbRetry = 4;
inline constexpr std::int32_t vbIgnore = 5;
inline constexpr std::int32_t vbYes = 6;
inline constexpr std::int32_t vbNo = 7;

struct MessageRequest {
  QString prompt;
  std::int32_t buttons = vbOKOnly;
  QString title;

  std::int32_t buttonSet() const { return buttons & 0x0F; }
  std::int32_t icon() const { return buttons & 0x70; }
  std::int32_t defaultButton() const { return buttons & 0x300; }
};

class MessageService {
 public:
  virtual ~MessageService() = default;
  // Shows the box modally and returns the answer code (vbOK...).
  virtual std::int32_t showMessage(const MessageRequest& request) = 0;
};

// The macro language's MsgBox, through the installed service (the default box when none is).
std::int32_t MsgBox(const QString& prompt, std::int32_t buttons = vbOKOnly, const QString& title = {});

// Installs a service (nullptr restores the default box); returns the previous one. Not owned.
MessageService* setMessageService(MessageService* service);

// The box MsgBox shows when no service is installed: a program with windows installs Qt's
// (WidgetDefaults.h). Without one, a box is reported (UiFailure.h) and answered as if it had
// been closed. Not owned.
void setDefaultMessageService(MessageService* service);

// The answers of a box's buttons, in the order the box shows them.
std::vector<std::int32_t> answersOf(std::int32_t buttons);
// The answer of a box closed without a button pressed (Esc): Cancel where it has one, its last
// button otherwise.
std::int32_t closedAnswer(std::int32_t buttons);
// True when a box of this style has a button that gives this answer.
bool isPossibleAnswer(std::int32_t buttons, std::int32_t answer);

}  // namespace korrin::ui
