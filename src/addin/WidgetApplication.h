// The widget application a headless command makes for the off-line copy's progress window.
#pragma once

namespace korrin::addin {

// Installs its maker for CommandApplication::RequireWidgets.
void InstallWidgetApplication();

}  // namespace korrin::addin
