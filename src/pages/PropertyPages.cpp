// Registration of the shape property pages.
#include "pages/PropertyPages.h"

#include "pages/frmClockPropertyPage.h"
#include "pages/frmGraphPropertyPage.h"
#include "pages/frmObjectFieldPropertyPage.h"
#include "pages/frmTablePropertyPage.h"
#include "pages/frmTextFieldPropertyPage.h"
#include "platform/ui/DialogRegistry.h"

#include <memory>

namespace korrin::pages {

namespace {

template <class Page>
void registerPage(const char* className) {
  ui::registerDialog(QString::fromLatin1(className), [] { return std::make_unique<Page>(); });
}

}  // namespace

void RegisterPropertyPages() {
  registerPage<frmClockPropertyPage>("frmClockPropertyPage");
  registerPage<frmTextFieldPropertyPage>("frmTextFieldPropertyPage");
  registerPage<frmTablePropertyPage>("frmTablePropertyPage");
  registerPage<frmObjectFieldPropertyPage>("frmObjectFieldPropertyPage");
  registerPage<frmGraphPropertyPage>("frmGraphPropertyPage");
}

}  // namespace korrin::pages
