// The slide and slide-show dialogs, made by class name through the ui layer's registry.
#pragma once

namespace korrin::dialogs {

// Registers frmSlideShowPropertyPage and frmSlidePropertyPage; calling it again does no harm.
// The program that opens them calls it once at start-up (linking this library alone does not
// bring the classes in).
void RegisterDialogs();

}  // namespace korrin::dialogs
