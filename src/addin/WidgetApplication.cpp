// A QApplication for a headless command that builds widgets.
#include "addin/WidgetApplication.h"

#include "addin/CommandApplication.h"

#include <QApplication>

namespace korrin::addin {

void InstallWidgetApplication() {
  CommandApplication::SetWidgetMaker([](int& argc, char** argv) -> std::unique_ptr<QCoreApplication> {
    return std::make_unique<QApplication>(argc, argv);
  });
}

}  // namespace korrin::addin
