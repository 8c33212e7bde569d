// The message routine through which design-time errors and questions reach the user.
#pragma once

#include <QString>

#include <cstdint>

namespace korrin::modGlobalFunctions {

// Shows a modal message box (buttons: the usual style bits, e.g. 48, 49, 52) and returns the
// code of the button pressed (1 OK, 2 Cancel, 6 Yes, 7 No...). Returns 0 without showing
// anything when the setting "HideMsgBoxErrorsDuringPresentation" is "1", or during an
// automation run, which never waits for a user. The help file and context are not used.
std::int32_t ShowMessage(const QString& prompt, std::int32_t buttons = 0, const QString& title = {},
                         const QString& helpFile = {}, const QString& context = {});

}  // namespace korrin::modGlobalFunctions
