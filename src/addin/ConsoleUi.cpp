// Headless answers to the ui services, with the texts on standard error.
#include "addin/ConsoleUi.h"

#include <QRegularExpression>
#include <QStringList>

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

namespace korrin::addin {

namespace {

// The migration's notice that a saved file needs a recent version: a warning, not a failure.
bool IsCompatibilityNotice(const QString& prompt) {
  return prompt.startsWith(QLatin1String("When you save this presentation it will not be compatible"));
}

// The progress line a terminal shows under the messages, and whether it is on the screen.
QString gProgressLine;
bool gProgressShown = false;

void WriteStandardError(const QByteArray& bytes) {
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
  std::fflush(stderr);
}

// Back to the start of the line, and the rest of it erased.
const QByteArray kClearLine = QByteArrayLiteral("\r\x1b[K");

}  // namespace

bool StandardErrorIsTerminal() {
  if (::isatty(STDERR_FILENO) != 1) return false;
  return qgetenv("TERM") != "dumb";
}

int TerminalColumns() {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

void ShowProgressLine(const QString& line) {
  if (gProgressShown && line == gProgressLine) return;
  gProgressLine = line;
  gProgressShown = !line.isEmpty();
  WriteStandardError(kClearLine + line.toLocal8Bit());
}

void ClearProgressLine() {
  if (!gProgressShown) return;
  gProgressShown = false;
  gProgressLine.clear();
  WriteStandardError(kClearLine);
}

void PrintError(const QString& text) {
  // One line per message, so that every line a script reads carries the prefix.
  QStringList pieces;
  for (const QString& piece : text.split(QRegularExpression(QStringLiteral("[\r\n]+")))) {
    const QString trimmed = piece.trimmed();
    if (!trimmed.isEmpty()) pieces << trimmed;
  }
  QByteArray bytes;
  if (gProgressShown) bytes += kClearLine;
  bytes += (QStringLiteral("korrin: ") + pieces.join(u' ')).toLocal8Bit() + '\n';
  if (gProgressShown) bytes += gProgressLine.toLocal8Bit();
  WriteStandardError(bytes);
}

ConsoleUi::ConsoleUi() { prevMessage_ = ui::setMessageService(this); }

ConsoleUi::~ConsoleUi() { ui::setMessageService(prevMessage_); }

std::int32_t ConsoleUi::showMessage(const ui::MessageRequest& request) {
  const std::int32_t set = request.buttonSet();
  if (set == ui::vbYesNo || set == ui::vbYesNoCancel) return ui::vbYes;
  const bool error = (request.icon() == ui::vbCritical || request.icon() == ui::vbExclamation) &&
                     !IsCompatibilityNotice(request.prompt);
  if (error) ++errors_;
  PrintError((error ? QStringLiteral("error: ") : QString()) + request.prompt);
  if (set == ui::vbOKOnly || set == ui::vbOKCancel) return ui::vbOK;
  if (set == ui::vbRetryCancel) return ui::vbCancel;
  return ui::vbAbort;
}

}  // namespace korrin::addin
