// Errors of the open and fill roads, printed as they are collected, and the progress line.
#include "addin/ConsoleSplash.h"

#include "addin/ConsoleUi.h"

namespace korrin::addin {

namespace {

constexpr int kBarWidth = 20;

}  // namespace

ConsoleSplash::~ConsoleSplash() {
  if (shown_ && drawProgress_) ClearProgressLine();
}

void ConsoleSplash::AddError(const QString& value) {
  ++errors_;
  PrintError(QStringLiteral("error: ") + value);
}

void ConsoleSplash::Message(const QString& value) {
  message_ = value;
  draw();
}

void ConsoleSplash::ProgressValue(int value) {
  if (value < 0 || value > max_) return;
  value_ = value;
  draw();
}

void ConsoleSplash::ProgressMaxValue(int value) {
  max_ = value;
  value_ = 0;
  draw();
}

void ConsoleSplash::Show() {
  shown_ = true;
  draw();
}

void ConsoleSplash::Hide() {
  if (shown_ && drawProgress_) ClearProgressLine();
  shown_ = false;
}

void ConsoleSplash::draw() {
  if (!shown_ || !drawProgress_) return;
  const int filled = max_ > 0 ? static_cast<int>(static_cast<qint64>(value_) * kBarWidth / max_) : 0;
  const QString bar = QStringLiteral(" [") + QString(filled, u'#') + QString(kBarWidth - filled, u'-') +
                      QStringLiteral("] %1/%2").arg(value_).arg(max_);
  // A line wider than the terminal would wrap, and the next redraw would start below it.
  const int room = TerminalColumns() - 1 - static_cast<int>(bar.size());
  QString caption = message_.simplified();
  if (room <= 3) {
    caption.clear();
  } else if (caption.size() > room) {
    caption = caption.left(room - 3) + QStringLiteral("...");
  }
  ShowProgressLine((caption + bar).left(TerminalColumns() - 1));
}

}  // namespace korrin::addin
