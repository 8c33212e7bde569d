// Browsers over the ui layer's input box and folder picker.
#include "common/Browsers.h"

#include "platform/ui/InputBox.h"
#include "platform/ui/Pickers.h"

namespace korrin::modBrowsers {

QString BrowseForComputer(QWidget* owner, const QString& title) {
  try {
    const std::optional<QString> name = ui::askText(owner, title, title);
    return name ? name->trimmed() : QString();
  } catch (...) {
    return {};
  }
}

QString BrowseForFolder(QWidget* owner, const QString& title) { return ui::pickFolder(owner, title); }

}  // namespace korrin::modBrowsers
