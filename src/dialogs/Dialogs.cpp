// Registration of the slide and slide-show dialogs.
#include "dialogs/Dialogs.h"

#include "dialogs/frmSlidePropertyPage.h"
#include "dialogs/frmSlideShowPropertyPage.h"
#include "platform/ui/DialogRegistry.h"

#include <QDialog>

namespace korrin::dialogs {

void RegisterDialogs() {
  ui::registerDialog(QStringLiteral("frmSlideShowPropertyPage"),
                     [] { return std::make_unique<frmSlideShowPropertyPage>(); });
  ui::registerDialog(QStringLiteral("frmSlidePropertyPage"),
                     [] { return std::make_unique<frmSlidePropertyPage>(); });
}

}  // namespace korrin::dialogs
