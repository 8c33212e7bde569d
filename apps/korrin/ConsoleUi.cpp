// Headless answers to the ui services, with the texts on standard error.
#include "ConsoleUi.h"

#include <QDialog>

#include <cstdio>

namespace korrin::host {

namespace {

// The migration's notice that a saved file needs a recent version: a warning, not a failure.
bool IsCompatibilityNotice(const QString& prompt) {
  return prompt.startsWith(QLatin1String("When you save this presentation it will not be compatible"));
}

}  // namespace

// Puts the prefix before the text and ends it with one line break; line breaks inside the text
// stay, so only its first line carries the prefix.
void PrintError(const QString& text) {
  QString line = QStringLiteral("korrin: ") + text;
  // The pair goes first: the other way round, "a\r\nb" would come out with two line breaks instead
  // of one.
  line.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  line.replace(u'\r', u'\n');
  std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
  std::fflush(stderr);
}

ConsoleUi::ConsoleUi() {
  // What each setter returns is kept, for the destructor to put back.
  prevMessage_ = ui::setMessageService(this);
  prevModal_ = ui::setModalService(this);
  prevPicker_ = ui::setPickerService(this);
  prevInput_ = ui::setInputService(this);
}

// Without this the ui layer would go on holding pointers to a destroyed object. Nested instances
// must end in reverse order, or one would put back another that is already gone.
ConsoleUi::~ConsoleUi() {
  ui::setMessageService(prevMessage_);
  ui::setModalService(prevModal_);
  ui::setPickerService(prevPicker_);
  ui::setInputService(prevInput_);
}

std::int32_t ConsoleUi::showMessage(const ui::MessageRequest& request) {
  const std::int32_t set = request.buttonSet();
  // A yes/no question is answered before the printing below, so it leaves no text and adds no
  // error.
  if (set == ui::vbYesNo || set == ui::vbYesNoCancel) return ui::vbYes;
  const bool error = (request.icon() == ui::vbCritical || request.icon() == ui::vbExclamation) &&
                     !IsCompatibilityNotice(request.prompt);
  if (error) ++errors_;
  PrintError((error ? QStringLiteral("error: ") : QString()) + request.prompt);
  if (set == ui::vbOKOnly || set == ui::vbOKCancel) return ui::vbOK;
  if (set == ui::vbRetryCancel) return ui::vbCancel;
  // Any other button set is answered with Abort.
  return ui::vbAbort;
}

int ConsoleUi::runModal(QDialog& dialog) {
  PrintError(QStringLiteral("a dialog (") + QString::fromLatin1(dialog.metaObject()->className()) +
             QStringLiteral(") cannot be shown in a headless run; cancelled"));
  ++errors_;
  return QDialog::Rejected;
}

QString ConsoleUi::pick(QWidget*, const ui::PickRequest& request) {
  PrintError(QStringLiteral("a file picker (") + request.title + QStringLiteral(") cannot be shown in a headless run; cancelled"));
  ++errors_;
  return QString();
}

std::optional<QString> ConsoleUi::ask(QWidget*, const ui::InputRequest& request) {
  PrintError(QStringLiteral("an input box (") + request.label + QStringLiteral(") cannot be shown in a headless run; cancelled"));
  ++errors_;
  // No value, rather than an empty string, tells a cancelled box from one answered with nothing.
  return std::nullopt;
}

}  // namespace korrin::host
