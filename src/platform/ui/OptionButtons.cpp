// Option buttons chosen from code.
#include "platform/ui/OptionButtons.h"

#include <QRadioButton>

namespace korrin::ui {

void selectOption(QRadioButton* option) {
  if (!option) return;
  if (option->isChecked())
    Q_EMIT option->toggled(true);
  else
    option->setChecked(true);
}

}  // namespace korrin::ui
