// Choosing an option button from code as a click chooses it.
#pragma once

class QRadioButton;

namespace korrin::ui {

// Chooses the option and raises its toggled(true), even when it was chosen already (Qt raises
// nothing then), so that a handler connected to toggled(true) runs every time, as it does for
// the user's click.
void selectOption(QRadioButton* option);

}  // namespace korrin::ui
