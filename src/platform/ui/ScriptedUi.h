// Answers message boxes, pickers, input boxes and modal dialogs from a script, in the order
// the script gives. Anything asked that the script does not expect is reported through
// reportUnexpected and answered with Cancel, so a test fails instead of waiting for a person.
// Constructing one installs it for all four services; destroying it restores the previous ones.
#pragma once

#include "platform/ui/InputBox.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Pickers.h"

#include <QDialog>
#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace korrin::ui {

class ScriptedUi : public MessageService, public PickerService, public InputService, public ModalService {
 public:
  enum class Kind { Message, OpenFile, SaveFile, Folder, Input, Dialog };

  // One thing the code asked, answered or not.
  struct Asked {
    Kind kind = Kind::Message;
    QString text;    // prompt, input label or dialog class
    QString title;
    std::int32_t buttons = 0;
    bool expected = false;
  };

  ScriptedUi();
  ~ScriptedUi() override;
  ScriptedUi(const ScriptedUi&) = delete;
  ScriptedUi& operator=(const ScriptedUi&) = delete;

  // The innermost installed script (the test process installs one for every test).
  static ScriptedUi* current();

  // The next message box: its prompt holds promptContains (when given), its style is buttons
  // (when not -1); it is answered with answer, which must be one of its buttons.
  ScriptedUi& expectMessage(std::int32_t answer, const QString& promptContains = {},
                            std::int32_t buttons = -1);
  // The next picker of this kind; answer "" is Cancel.
  ScriptedUi& expectPick(PickKind kind, const QString& answer, const QString& titleContains = {});
  // The next input box; nullopt is Cancel.
  ScriptedUi& expectInput(std::optional<QString> answer, const QString& labelContains = {});
  // The next modal dialog, whose class (with or without namespace) or objectName is name. The
  // dialog is shown (never exec'd), the script acts on it and must close it.
  ScriptedUi& expectDialog(const QString& name, std::function<void(QDialog&)> script);
  template <class D>
  ScriptedUi& expectDialog(std::function<void(D&)> script) {
    return expectDialogMatching(
        QString::fromLatin1(D::staticMetaObject.className()),
        [](QDialog& d) { return dynamic_cast<D*>(&d) != nullptr; },
        [script = std::move(script)](QDialog& d) { script(dynamic_cast<D&>(d)); });
  }

  const std::vector<Asked>& asked() const { return asked_; }
  std::vector<MessageRequest> messages() const;
  int pending() const { return static_cast<int>(expected_.size()); }

  // Reports every expectation not yet used and forgets it and the record of what was asked.
  void verifyAndClear();

  std::int32_t showMessage(const MessageRequest& request) override;
  QString pick(QWidget* owner, const PickRequest& request) override;
  std::optional<QString> ask(QWidget* owner, const InputRequest& request) override;
  int runModal(QDialog& dialog) override;

 private:
  struct Expectation {
    Kind kind = Kind::Message;
    QString contains;
    std::int32_t buttons = -1;
    std::int32_t answerCode = 0;
    std::optional<QString> answerText;
    QString dialogName;
    std::function<bool(QDialog&)> matches;
    std::function<void(QDialog&)> script;
  };

  ScriptedUi& expectDialogMatching(const QString& name, std::function<bool(QDialog&)> matches,
                                   std::function<void(QDialog&)> script);
  // The next expectation when it is of this kind; otherwise reports what was asked and
  // what was expected instead.
  std::optional<Expectation> take(Kind kind, const QString& description,
                                  const std::function<bool(const Expectation&)>& fits);

  std::deque<Expectation> expected_;
  std::vector<Asked> asked_;
  MessageService* prevMessage_ = nullptr;
  PickerService* prevPicker_ = nullptr;
  InputService* prevInput_ = nullptr;
  ModalService* prevModal_ = nullptr;
  ScriptedUi* prevCurrent_ = nullptr;
};

}  // namespace korrin::ui
