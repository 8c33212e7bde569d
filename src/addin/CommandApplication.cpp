// The application object a headless command starts for its road.
#include "addin/CommandApplication.h"

#include <QCoreApplication>

namespace korrin::addin {

namespace {
CommandApplication::WidgetMaker gWidgetMaker = nullptr;
}  // namespace

void CommandApplication::SetWidgetMaker(WidgetMaker maker) { gWidgetMaker = maker; }

CommandApplication::CommandApplication() = default;

CommandApplication::~CommandApplication() = default;

void CommandApplication::RequireCore() {
  if (!QCoreApplication::instance()) Start(false);
}

bool CommandApplication::RequireWidgets() {
  if (!QCoreApplication::instance()) {
    if (!gWidgetMaker) return false;
    Start(true);
  }
  return QCoreApplication::instance()->inherits("QApplication");
}

void CommandApplication::Start(bool widgets) {
  arguments_ = {QByteArrayLiteral("korrin")};
  // Given as an argument rather than through QT_QPA_PLATFORM, whose value (a display's
  // platform, or one that is not installed) then plays no part.
  if (widgets) arguments_.insert(arguments_.end(), {QByteArrayLiteral("-platform"), QByteArrayLiteral("offscreen")});
  argv_.clear();
  for (QByteArray& argument : arguments_) argv_.push_back(argument.data());
  argv_.push_back(nullptr);
  argc_ = static_cast<int>(arguments_.size());
  if (widgets) {
    application_ = gWidgetMaker(argc_, argv_.data());
  } else {
    application_ = std::make_unique<QCoreApplication>(argc_, argv_.data());
  }
  QCoreApplication::setApplicationName(QStringLiteral("korrin"));
}

}  // namespace korrin::addin
