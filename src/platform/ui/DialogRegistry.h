// Dialogs made by their class name, as the add-in's openers ask for them, and the members
// those openers hand them by name. The library that owns a dialog registers one factory per
// class; a name that nobody registered makes no dialog, and the caller carries on without it.
#pragma once

#include <QString>

#include <any>
#include <functional>
#include <memory>

class QDialog;

namespace korrin::ui {

using DialogFactory = std::function<std::unique_ptr<QDialog>()>;

// Registers the factory of a class, replacing an earlier one of the same name (names compare
// exactly, as class names do). An empty factory removes the name.
void registerDialog(const QString& className, DialogFactory factory);
// Removes the class; true when it was registered.
bool unregisterDialog(const QString& className);
bool isDialogRegistered(const QString& className);

// A new dialog of the class; nullptr when the class is not registered or its factory fails
// (raises or makes nothing).
std::unique_ptr<QDialog> createDialog(const QString& className);

// Registers a class while the program starts:
//   const ui::DialogRegistration registration("frmX", [] { return std::make_unique<frmX>(); });
// Only objects the program links take part, so a library of dialogs also offers a function
// that registers them all, which its user calls.
class DialogRegistration {
 public:
  DialogRegistration(const char* className, DialogFactory factory);
};

// The members a caller that knows a dialog only by its class name sets and reads, by the
// names the dialog documents. Values travel with their exact C++ type.
class DialogMembers {
 public:
  virtual ~DialogMembers() = default;
  // False when the dialog has no such member or the value is not of its type.
  virtual bool SetMember(const QString& name, const std::any& value) = 0;
  // Empty when the dialog has no such member to read.
  virtual std::any Member(const QString& name) const = 0;
  // Releases what the members gave the dialog, before the dialog itself is released.
  virtual void Terminate() {}
};

// The dialog's members; nullptr for a null dialog or one without named members.
DialogMembers* membersOf(QDialog* dialog);

}  // namespace korrin::ui
