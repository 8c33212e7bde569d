// The host's own texts (menus, dialogs, messages) in the language of the user's locale: English
// unless German.
#pragma once

#include <QString>

class QLocale;

namespace korrin::gui {

// The text for an English one ("&File", "Save &As...", "Do you want to save..."), translated
// when the default locale's language has a translation; otherwise the English text itself.
QString hostText(const QString& english);

// Qt's own texts (the standard buttons of message boxes and dialogs, the file pickers) in the
// locale's language, where Qt has them installed; replaces what an earlier call installed.
void installQtTranslations(const QLocale& locale);

}  // namespace korrin::gui
