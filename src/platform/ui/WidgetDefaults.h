// What a program with windows shows when no service answers: Qt's message box for MsgBox, and
// the wait cursor for the hourglass. The ui layer's own part links no widgets, so a program
// without windows (the headless commands) gets neither.
#pragma once

namespace korrin::ui {

// Installs both as the defaults; call once a widget application exists or before it does.
void InstallWidgetDefaults();

}  // namespace korrin::ui
