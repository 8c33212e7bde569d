// The host's own captions in the language of the user's locale (English unless German).
#pragma once

#include <QString>

namespace korrin::gui {

// The caption for an English one ("&File", "Save &As..."), translated when the default locale's
// language has a translation; otherwise the English caption itself.
QString hostText(const QString& english);

}  // namespace korrin::gui
