// The user interface of a headless run: message boxes are answered at once and their texts go
// to standard error, so nothing ever waits for a person. Dialogs, pickers and input boxes are
// widgets, which the headless library does not link: nothing it runs can open one.
#pragma once

#include "platform/ui/MessageBox.h"

namespace korrin::addin {

class ConsoleUi : public ui::MessageService {
 public:
  // Installs itself as the message service; the destructor restores the previous one.
  ConsoleUi();
  ~ConsoleUi() override;
  ConsoleUi(const ConsoleUi&) = delete;
  ConsoleUi& operator=(const ConsoleUi&) = delete;

  // Messages that reported an error (a critical or exclamation icon), since construction.
  int errorCount() const { return errors_; }

  // Questions are answered Yes (the run was asked to do what they ask about), everything
  // else with OK, or with Cancel when the box has no OK.
  std::int32_t showMessage(const ui::MessageRequest& request) override;

 private:
  int errors_ = 0;
  ui::MessageService* prevMessage_ = nullptr;
};

// Writes one line to standard error: "korrin: " and the text, its line breaks turned into
// spaces. A progress line on the terminal is cleared first and drawn again after.
void PrintError(const QString& text);

// Whether standard error is a terminal that can redraw a line in place.
bool StandardErrorIsTerminal();
// The width of the terminal on standard error; 80 when it cannot be asked.
int TerminalColumns();

// Draws the one progress line at the start of the terminal's current line, replacing the one
// drawn before; ClearProgressLine erases it.
void ShowProgressLine(const QString& line);
void ClearProgressLine();

}  // namespace korrin::addin
