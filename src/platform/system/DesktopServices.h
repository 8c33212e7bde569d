// The desktop's opener through QDesktopServices, for a program with windows.
#pragma once

namespace korrin::sys {

// Installs it as the desktop's opener (DesktopOpener.h).
void InstallDesktopServices();

}  // namespace korrin::sys
