// The registry of dialog classes.
#include "platform/ui/DialogRegistry.h"

#include <QDialog>
#include <QHash>

namespace korrin::ui {
namespace {

// Built on first use, so registrations made while the program starts find it ready.
QHash<QString, DialogFactory>& factories() {
  static QHash<QString, DialogFactory> all;
  return all;
}

}  // namespace

void registerDialog(const QString& className, DialogFactory factory) {
  if (!factory) {
    factories().remove(className);
    return;
  }
  factories().insert(className, std::move(factory));
}

bool unregisterDialog(const QString& className) { return factories().remove(className) > 0; }

bool isDialogRegistered(const QString& className) { return factories().contains(className); }

std::unique_ptr<QDialog> createDialog(const QString& className) {
  const auto found = factories().constFind(className);
  if (found == factories().constEnd()) return nullptr;
  // A copy: the factory may register or remove classes while it runs.
  const DialogFactory factory = found.value();
  try {
    return factory();
  } catch (...) {
    return nullptr;
  }
}

DialogRegistration::DialogRegistration(const char* className, DialogFactory factory) {
  registerDialog(QString::fromLatin1(className), std::move(factory));
}

DialogMembers* membersOf(QDialog* dialog) { return dynamic_cast<DialogMembers*>(dialog); }

}  // namespace korrin::ui
