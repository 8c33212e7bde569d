// Texts of the slide and slide-show dialogs that the shared text tables do not hold, in the
// interface language.
#pragma once

#include <QString>

namespace korrin::dialog_texts {

// Add refused because the connection numbers are used up.
QString ConnectionNumbersUsedUp();

}  // namespace korrin::dialog_texts
