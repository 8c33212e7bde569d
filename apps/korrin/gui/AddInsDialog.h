// The Add-ins dialog: the registered add-ins with a check box each; OK loads the ones switched
// on and unloads the ones switched off.
#pragma once

#include "platform/addins/AddInManager.h"

#include <QDialog>
#include <QString>

#include <vector>

class QListWidget;
class QLabel;

namespace korrin::gui {

// What the dialog switches: the host's add-in manager, or a test's stand-in.
class AddInSwitch {
 public:
  virtual ~AddInSwitch() = default;
  // Read again from the registration.
  virtual std::vector<addins::AddInEntry> entries() = 0;
  virtual bool load(const QString& progId, QString* error) = 0;
  virtual void unload(const QString& progId) = 0;
};

class ManagerSwitch : public AddInSwitch {
 public:
  explicit ManagerSwitch(addins::AddInManager& manager) : manager_(manager) {}
  std::vector<addins::AddInEntry> entries() override;
  bool load(const QString& progId, QString* error) override;
  void unload(const QString& progId) override;

 private:
  addins::AddInManager& manager_;
};

class AddInsDialog : public QDialog {
  Q_OBJECT

 public:
  AddInsDialog(std::vector<addins::AddInEntry> entries, QWidget* parent = nullptr);
  QListWidget* list() const { return list_; }
  // The ProgIDs whose box the user changed: to load, and to unload.
  QStringList toLoad() const;
  QStringList toUnload() const;

 private:
  void showDetails(int row);

  std::vector<addins::AddInEntry> entries_;
  QListWidget* list_ = nullptr;
  QLabel* details_ = nullptr;
};

// Runs the dialog over the switch and applies what the user chose; a library that does not
// load is named in a message.
void runAddInsDialog(AddInSwitch& addIns, QWidget* parent);

}  // namespace korrin::gui
