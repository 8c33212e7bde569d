// The user interface of a headless run: message boxes, dialogs, pickers and input boxes are
// answered at once and their texts go to standard error, so nothing ever waits for a person.
#pragma once

#include "platform/ui/InputBox.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Pickers.h"

namespace korrin::addin {

class ConsoleUi : public ui::MessageService,
                  public ui::ModalService,
                  public ui::PickerService,
                  public ui::InputService {
 public:
  // Installs itself for the four services; the destructor restores the previous ones.
  ConsoleUi();
  ~ConsoleUi() override;
  ConsoleUi(const ConsoleUi&) = delete;
  ConsoleUi& operator=(const ConsoleUi&) = delete;

  // Messages that reported an error (a critical or exclamation icon), since construction.
  int errorCount() const { return errors_; }

  // Questions are answered Yes (the run was asked to do what they ask about), everything
  // else with OK, or with Cancel when the box has no OK.
  std::int32_t showMessage(const ui::MessageRequest& request) override;
  int runModal(QDialog& dialog) override;
  QString pick(QWidget* owner, const ui::PickRequest& request) override;
  std::optional<QString> ask(QWidget* owner, const ui::InputRequest& request) override;

 private:
  int errors_ = 0;
  ui::MessageService* prevMessage_ = nullptr;
  ui::ModalService* prevModal_ = nullptr;
  ui::PickerService* prevPicker_ = nullptr;
  ui::InputService* prevInput_ = nullptr;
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
