/*
 * Stateless checks for a dialog's own event handling: one judges a focus-out by its reason, the
 * other turns Esc into a Cancel click.
 */
#include "platform/ui/DialogKeys.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QKeyEvent>

namespace korrin::ui {

bool leavesForAnotherControl(const QEvent* event) {
  if (event->type() != QEvent::FocusOut) return false;
  const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

bool escapePressesCancel(QKeyEvent* event, QAbstractButton* cancel) {
  if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) return false;
  // A disabled Cancel still uses up Esc, so true comes back without a click.
  if (cancel->isEnabled()) cancel->click();
  event->accept();
  return true;
}

}  // namespace korrin::ui
