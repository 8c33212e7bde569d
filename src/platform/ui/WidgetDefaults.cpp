// Qt's message box and the wait cursor as the ui layer's defaults.
#include "platform/ui/WidgetDefaults.h"

#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <utility>
#include <vector>

namespace korrin::ui {
namespace {

// Shows message requests in a QMessageBox and turns the application's wait cursor on and off. A
// request's style is translated to an icon and buttons, the box blocks until it is closed, and the
// button clicked is translated back to an answer code. InstallWidgetDefaults registers one static
// object for each of the two jobs, so the registered pointers outlast the call.
QMessageBox::StandardButton buttonOf(std::int32_t answer) {
  switch (answer) {
    case vbCancel: return QMessageBox::Cancel;
    case vbAbort: return QMessageBox::Abort;
    case vbRetry: return QMessageBox::Retry;
    case vbIgnore: return QMessageBox::Ignore;
    case vbYes: return QMessageBox::Yes;
    case vbNo: return QMessageBox::No;
    default: return QMessageBox::Ok;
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
    // Keeps the buttons in the order of answersOf: the default button is found by position, and
    // the clicked one by its pointer.
    std::vector<std::pair<QAbstractButton*, std::int32_t>> made;
    for (const std::int32_t answer : answersOf(r.buttons)) made.emplace_back(box.addButton(buttonOf(answer)), answer);
    // The shift turns the style bits into a position: 0 is the first button, 256 gives 1, the
    // second. A position past the last button is ignored.
    const std::size_t def = static_cast<std::size_t>(r.defaultButton() >> 8);
    // The cast holds because QMessageBox creates a QPushButton for a standard button.
    if (def < made.size()) box.setDefaultButton(static_cast<QPushButton*>(made[def].first));
    // Escape answers Cancel where there is one, OK on a lone OK, and nothing otherwise.
    for (const auto& m : made) {
      if (m.second == vbCancel || made.size() == 1) box.setEscapeButton(m.first);
    }
    box.exec();
    for (const auto& m : made) {
      if (box.clickedButton() == m.first) return m.second;
    }
    // Reached when the box was closed without one of its listed buttons counting as clicked.
    return closedAnswer(r.buttons);
  }
};

class WaitCursor : public PointerService {
 public:
  // The cast yields null when there is no application object, or when it is a QCoreApplication or
  // QGuiApplication without widgets.
  bool available() const override { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }
  // Qt stacks override cursors, so a showBusy needs its own restore; two calls and one restore
  // leave the wait cursor showing.
  void showBusy() override { QApplication::setOverrideCursor(Qt::WaitCursor); }
  void restore() override { QApplication::restoreOverrideCursor(); }
};

}  // namespace

void InstallWidgetDefaults() {
  // Creating these objects touches nothing in QApplication, which is why installation may come
  // before the application exists.
  static QtMessageService box;
  static WaitCursor cursor;
  setDefaultMessageService(&box);
  setPointerService(&cursor);
}

}  // namespace korrin::ui
