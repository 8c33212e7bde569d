// The scripted answers of the ui services.
#include "platform/ui/ScriptedUi.h"

#include "platform/ui/UiFailure.h"

namespace korrin::ui {
namespace {

// Plays the user from a queue of expectations, so code that asks for a message, path, text or
// dialog gets its answer without waiting. The expect functions append to the queue; showMessage,
// pick, ask and runModal record the request, then call take, which compares it with the front
// entry only. A match is removed and its answer returned, while a mismatch is reported and
// answered as a cancel. Scripts nest through the saved previous services, so the last one
// constructed must be the first destroyed. Calling verifyAndClear at the end reveals answers that
// were never used.
ScriptedUi*& currentScript() {
  static ScriptedUi* s = nullptr;
  return s;
}

QString kindName(ScriptedUi::Kind k) {
  switch (k) {
    case ScriptedUi::Kind::Message: return QStringLiteral("message box");
    case ScriptedUi::Kind::OpenFile: return QStringLiteral("open-file picker");
    case ScriptedUi::Kind::SaveFile: return QStringLiteral("save-file picker");
    case ScriptedUi::Kind::Folder: return QStringLiteral("folder picker");
    case ScriptedUi::Kind::Input: return QStringLiteral("input box");
    case ScriptedUi::Kind::Dialog: return QStringLiteral("dialog");
  }
  return {};
}

ScriptedUi::Kind kindOf(PickKind k) {
  switch (k) {
    case PickKind::OpenFile: return ScriptedUi::Kind::OpenFile;
    case PickKind::SaveFile: return ScriptedUi::Kind::SaveFile;
    case PickKind::Folder: return ScriptedUi::Kind::Folder;
  }
  return ScriptedUi::Kind::OpenFile;
}

QString className(const QDialog& d) { return QString::fromLatin1(d.metaObject()->className()); }

// The last "::" section of "korrin::ui::Foo" is "Foo", so either spelling matches. The class name
// comes from the meta object, so a dialog class without Q_OBJECT goes by its nearest base that has
// it. The objectName test is skipped for unnamed dialogs, or an empty name would match them.
bool nameMatches(const QDialog& d, const QString& name) {
  const QString full = className(d);
  const QString shortName = full.section(QStringLiteral("::"), -1);
  return name == full || name == shortName || (!d.objectName().isEmpty() && name == d.objectName());
}

}  // namespace

ScriptedUi::ScriptedUi() {
  // What was installed before is kept for the destructor to put back. Destroying an outer script
  // before an inner one would make the inner destructor reinstall a pointer to a dead object.
  prevMessage_ = setMessageService(this);
  prevPicker_ = setPickerService(this);
  prevInput_ = setInputService(this);
  prevModal_ = setModalService(this);
  prevCurrent_ = std::exchange(currentScript(), this);
}

ScriptedUi::~ScriptedUi() {
  setMessageService(prevMessage_);
  setPickerService(prevPicker_);
  setInputService(prevInput_);
  setModalService(prevModal_);
  currentScript() = prevCurrent_;
}

ScriptedUi* ScriptedUi::current() { return currentScript(); }

ScriptedUi& ScriptedUi::expectMessage(std::int32_t answer, const QString& promptContains,
                                      std::int32_t buttons) {
  Expectation e;
  e.kind = Kind::Message;
  e.contains = promptContains;
  e.buttons = buttons;
  // The answer is not checked against the buttons here, because the real style is known only when
  // the box is asked for; showMessage checks it then.
  e.answerCode = answer;
  expected_.push_back(std::move(e));
  return *this;
}

ScriptedUi& ScriptedUi::expectPick(PickKind kind, const QString& answer, const QString& titleContains) {
  Expectation e;
  e.kind = kindOf(kind);
  e.contains = titleContains;
  e.answerText = answer;
  expected_.push_back(std::move(e));
  return *this;
}

ScriptedUi& ScriptedUi::expectInput(std::optional<QString> answer, const QString& labelContains) {
  Expectation e;
  e.kind = Kind::Input;
  e.contains = labelContains;
  // Nullopt and an empty string stay distinct here: the first is Cancel, the second is an accepted
  // box with no text.
  e.answerText = std::move(answer);
  expected_.push_back(std::move(e));
  return *this;
}

ScriptedUi& ScriptedUi::expectDialog(const QString& name, std::function<void(QDialog&)> script) {
  // The name is captured by value because the test runs later, when a dialog is opened and the
  // caller's string may be gone.
  return expectDialogMatching(
      name, [name](QDialog& d) { return nameMatches(d, name); }, std::move(script));
}

ScriptedUi& ScriptedUi::expectDialogMatching(const QString& name,
                                             std::function<bool(QDialog&)> matches,
                                             std::function<void(QDialog&)> script) {
  Expectation e;
  e.kind = Kind::Dialog;
  e.dialogName = name;
  e.matches = std::move(matches);
  e.script = std::move(script);
  expected_.push_back(std::move(e));
  return *this;
}

std::vector<MessageRequest> ScriptedUi::messages() const {
  std::vector<MessageRequest> out;
  for (const Asked& a : asked_) {
    // Boxes the script did not expect are included too, since showMessage records a request before
    // matching it.
    if (a.kind == Kind::Message) out.push_back({a.text, a.buttons, a.title});
  }
  return out;
}

void ScriptedUi::verifyAndClear() {
  std::deque<Expectation> left;
  // The queue and the record are emptied before anything is reported, so the next test starts
  // fresh even when the failure handler throws.
  left.swap(expected_);
  asked_.clear();
  if (left.empty()) return;
  QStringList what;
  for (const Expectation& e : left) {
    QString one = kindName(e.kind);
    if (e.kind == Kind::Dialog) one += QStringLiteral(" ") + e.dialogName;
    if (!e.contains.isEmpty()) one += QStringLiteral(" containing \"%1\"").arg(e.contains);
    what << one;
  }
  reportUnexpected(QStringLiteral("Scripted but never asked for: a %1.").arg(what.join(QStringLiteral("; a "))));
}

std::optional<ScriptedUi::Expectation> ScriptedUi::take(
    Kind kind, const QString& description, const std::function<bool(const Expectation&)>& fits) {
  // Later entries are never searched, so the order of questions is part of what a script checks.
  // On a mismatch the front entry stays queued: it can still answer a later request, and otherwise
  // verifyAndClear reports it as well.
  if (expected_.empty()) {
    reportUnexpected(QStringLiteral("Unexpected %1; nothing was scripted.").arg(description));
    return std::nullopt;
  }
  const Expectation& next = expected_.front();
  if (next.kind != kind || !fits(next)) {
    QString wanted = kindName(next.kind);
    if (next.kind == Kind::Dialog) wanted += QStringLiteral(" ") + next.dialogName;
    if (!next.contains.isEmpty()) wanted += QStringLiteral(" containing \"%1\"").arg(next.contains);
    if (next.buttons >= 0) wanted += QStringLiteral(" with buttons %1").arg(next.buttons);
    reportUnexpected(QStringLiteral("Unexpected %1; the script expected a %2.").arg(description, wanted));
    return std::nullopt;
  }
  // The entry leaves the queue before its answer is used. A dialog script may itself trigger a
  // message box, and that request must find the following expectation at the front. The reference
  // next is not usable after the pop.
  Expectation e = std::move(expected_.front());
  expected_.pop_front();
  return e;
}

std::int32_t ScriptedUi::showMessage(const MessageRequest& r) {
  // Recorded before matching, with expected still false, so a refused request also shows up in
  // asked().
  asked_.push_back({Kind::Message, r.prompt, r.title, r.buttons, false});
  const QString description =
      QStringLiteral("message box \"%1\" (buttons %2, title \"%3\")").arg(r.prompt).arg(r.buttons).arg(r.title);
  const auto e = take(Kind::Message, description, [&](const Expectation& x) {
    // Both conditions are optional: an empty text matches any prompt, and a negative style matches
    // any buttons.
    return (x.contains.isEmpty() || r.prompt.contains(x.contains)) &&
           (x.buttons < 0 || x.buttons == r.buttons);
  });
  if (!e) return vbCancel;
  asked_.back().expected = true;
  // A wrong answer is reported but still returned, so the calling code carries on with the code
  // the script chose.
  if (!isPossibleAnswer(r.buttons, e->answerCode)) {
    reportUnexpected(QStringLiteral("The script answers %1 to %2, which has no such button.")
                         .arg(e->answerCode)
                         .arg(description));
  }
  return e->answerCode;
}

QString ScriptedUi::pick(QWidget*, const PickRequest& r) {
  const Kind kind = kindOf(r.kind);
  // For pickers the text field holds the start path; the title is what the script's text is
  // compared with.
  asked_.push_back({kind, r.startPath, r.title, 0, false});
  const QString description = QStringLiteral("%1 \"%2\"").arg(kindName(kind), r.title);
  const auto e = take(kind, description, [&](const Expectation& x) {
    return x.contains.isEmpty() || r.title.contains(x.contains);
  });
  if (!e) return {};
  asked_.back().expected = true;
  // An empty path is how a picker says Cancel, so a missing answer and an empty one end up the
  // same.
  return e->answerText.value_or(QString());
}

std::optional<QString> ScriptedUi::ask(QWidget*, const InputRequest& r) {
  asked_.push_back({Kind::Input, r.label, r.title, 0, false});
  const QString description = QStringLiteral("input box \"%1\" (title \"%2\")").arg(r.label, r.title);
  const auto e = take(Kind::Input, description, [&](const Expectation& x) {
    return x.contains.isEmpty() || r.label.contains(x.contains);
  });
  if (!e) return std::nullopt;
  asked_.back().expected = true;
  return e->answerText;
}

int ScriptedUi::runModal(QDialog& dialog) {
  const QString name = className(dialog);
  asked_.push_back({Kind::Dialog, name, dialog.windowTitle(), 0, false});
  const QString description = QStringLiteral("dialog %1 \"%2\"").arg(name, dialog.windowTitle());
  // Matching comes before show(), so an unexpected dialog is rejected without its show handlers
  // ever running.
  const auto e = take(Kind::Dialog, description, [&](const Expectation& x) { return x.matches(dialog); });
  if (!e) return QDialog::Rejected;
  // Marked before the script runs: a message box raised by the script appends its own record, and
  // back() would then be that one.
  asked_.back().expected = true;

  // As exec() does: a fresh result, application-modal while it runs, shown (so its show
  // handlers run), then the script plays the user.
  const Qt::WindowModality modality = dialog.windowModality();
  // This has to precede show(), because Qt applies a modality change to a visible window only
  // after it is hidden and shown again. A dialog that already has a modality keeps it.
  if (modality == Qt::NonModal) dialog.setWindowModality(Qt::ApplicationModal);
  // A dialog object used a second time would otherwise still carry the result of its previous run.
  dialog.setResult(0);
  dialog.show();
  if (e->script) e->script(dialog);
  // accept() and reject() hide the dialog, so one that is still visible has not been finished by
  // its script.
  if (dialog.isVisible()) {
    reportUnexpected(QStringLiteral("The script of %1 left it open; it is closed with Cancel.").arg(description));
    dialog.reject();
  }
  dialog.setWindowModality(modality);
  return dialog.result();
}

}  // namespace korrin::ui
