#include "WindowPlace.h"

#include "platform/registry/Registry.h"

#include <QWidget>

#include <exception>

namespace korrin::gui {

namespace {

const QString kPlacement = QStringLiteral("Placement");

}  // namespace

void restoreWindowPlace(QWidget& window) {
  try {
    const auto value = reg::readValue(reg::Root::CurrentUser, QString::fromLatin1(kWindowKey), kPlacement);
    if (value && value->type() == reg::REG_BINARY) window.restoreGeometry(value->data());
  } catch (const std::exception&) {
    // A place that cannot be read is no reason not to start.
  }
}

void keepWindowPlace(const QWidget& window) {
  try {
    reg::writeValue(reg::Root::CurrentUser, QString::fromLatin1(kWindowKey), kPlacement,
                    reg::Value::binary(window.saveGeometry()));
  } catch (const std::exception&) {
  }
}

}  // namespace korrin::gui
