// The up-down arrows of a number text box.
#include "platform/ui/UpDownBuddy.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korrin::ui {

// Stacks two arrow buttons whose clicks move a number held both here and in an attached text box.
// A click goes through stepUp or stepDown to step, which starts from the typed number, while
// setValue ignores what was typed; both clamp the result. The stored value is set before the text
// is written and changed() comes last, so handlers of either signal read the new value. Changing
// the limits alone does not move the value.
UpDownBuddy::UpDownBuddy(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  up_ = new QToolButton(this);
  up_->setArrowType(Qt::UpArrow);
  up_->setAutoRepeat(true);
  up_->setObjectName(QStringLiteral("up"));
  down_ = new QToolButton(this);
  down_->setArrowType(Qt::DownArrow);
  down_->setAutoRepeat(true);
  down_->setObjectName(QStringLiteral("down"));
  // Tab moves between the dialog's fields; the box takes the number, the arrows only clicks.
  up_->setFocusPolicy(Qt::NoFocus);
  down_->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(up_);
  layout->addWidget(down_);
  connect(up_, &QToolButton::clicked, this, &UpDownBuddy::stepUp);
  connect(down_, &QToolButton::clicked, this, &UpDownBuddy::stepDown);
}

void UpDownBuddy::setValue(int v) {
  // std::clamp needs its lower bound first, and Min may be the larger of the two.
  const int lo = std::min(min_, max_);
  const int hi = std::max(min_, max_);
  const int clamped = std::clamp(v, lo, hi);
  const bool change = clamped != value_;
  value_ = clamped;
  if (buddy_) buddy_->setText(QString::number(value_));
  if (change) Q_EMIT changed();
}

void UpDownBuddy::stepUp() { step(+1); }

void UpDownBuddy::stepDown() { step(-1); }

void UpDownBuddy::step(int direction) {
  int from = value_;
  if (buddy_) {
    bool ok = false;
    // A failed toInt returns 0, which is also a valid number, so only ok tells "abc" or an empty
    // box from a typed "0".
    const int typed = buddy_->text().trimmed().toInt(&ok);
    if (ok) from = typed;
  }
  // Min may be above Max, in which case the up arrow counts down.
  const int sign = min_ <= max_ ? 1 : -1;
  // With Min 10, Max 0, increment 1 and 4 in the box, up gives 4 + 1 * -1 * 1 = 3. The sum is done
  // in long long so that a number near the int limit does not overflow before it is clamped.
  const long long target = static_cast<long long>(from) + static_cast<long long>(direction) * sign * increment_;
  const int lo = std::min(min_, max_);
  const int hi = std::max(min_, max_);
  const int next = static_cast<int>(std::clamp<long long>(target, lo, hi));
  // The text is compared as well as the value: with Max 10, value 10 and "50" typed, up clamps 51
  // to 10, and the box must still be rewritten.
  if (next == value_ && buddy_ && buddy_->text() == QString::number(next)) return;
  value_ = next;
  if (buddy_) buddy_->setText(QString::number(value_));
  Q_EMIT changed();
}

}  // namespace korrin::ui
