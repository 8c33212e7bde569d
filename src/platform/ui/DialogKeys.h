// Behaviours every data dialog shares: a control's Validate runs when the focus moves to
// another control of the dialog, and Esc presses the dialog's Cancel button.
#pragma once

class QAbstractButton;
class QEvent;
class QKeyEvent;

namespace korrin::ui {

// True for a focus-out to another control; the window losing the focus (a message box,
// another program, a popup) does not count.
bool leavesForAnotherControl(const QEvent* event);

// Esc without modifiers clicks cancel (when enabled) and consumes the key; returns whether
// it did, so the dialog passes every other key on.
bool escapePressesCancel(QKeyEvent* event, QAbstractButton* cancel);

}  // namespace korrin::ui
