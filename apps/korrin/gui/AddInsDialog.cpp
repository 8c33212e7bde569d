/*
 * Shows the registered add-ins as a checkable list, with the details of the current row below it,
 * and applies the changed boxes after OK. The dialog works on a copy of the entries taken when it
 * opens and switches nothing itself: toLoad and toUnload compare the boxes with that copy.
 * runAddInsDialog joins the two sides, reading the entries from an AddInSwitch and passing the
 * differences back to it.
 */
#include "AddInsDialog.h"

#include "HostTexts.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace korrin::gui {

std::vector<addins::AddInEntry> ManagerSwitch::entries() {
  manager_.Refresh();
  return manager_.Entries();
}

bool ManagerSwitch::load(const QString& progId, QString* error) { return manager_.Load(progId, error); }

void ManagerSwitch::unload(const QString& progId) { manager_.Unload(progId); }

AddInsDialog::AddInsDialog(std::vector<addins::AddInEntry> entries, QWidget* parent)
    : QDialog(parent), entries_(std::move(entries)) {
  setObjectName(QStringLiteral("AddInsDialog"));
  setWindowTitle(hostText(QStringLiteral("Add-ins")));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(hostText(QStringLiteral("Add-ins available:")), this));
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("addInList"));
  // Items go in by the order of entries_ and the list is not sorted, so row i is entries_[i];
  // showDetails, toLoad and toUnload index by that.
  for (const auto& entry : entries_) {
    const QString name = entry.friendlyName.isEmpty() ? entry.progId : entry.friendlyName;
    auto* item = new QListWidgetItem(name, list_);
    item->setData(Qt::UserRole, entry.progId);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(entry.loaded ? Qt::Checked : Qt::Unchecked);
  }
  layout->addWidget(list_);
  details_ = new QLabel(this);
  details_->setObjectName(QStringLiteral("addInDetails"));
  details_->setWordWrap(true);
  details_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(details_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Connected before the first row is chosen, so that this choice fills the details label.
  connect(list_, &QListWidget::currentRowChanged, this, &AddInsDialog::showDetails);
  if (!entries_.empty()) list_->setCurrentRow(0);
  resize(440, 320);
}

void AddInsDialog::showDetails(int row) {
  // The list reports row -1 when it has no current item.
  if (row < 0 || row >= static_cast<int>(entries_.size())) {
    details_->clear();
    return;
  }
  const auto& e = entries_[static_cast<std::size_t>(row)];
  QStringList lines;
  if (!e.description.isEmpty()) lines << e.description;
  const QString library = e.libraryPath.isEmpty() ? hostText(QStringLiteral("(no class record)")) : e.libraryPath;
  lines << hostText(QStringLiteral("Location: %1")).arg(library);
  if (!e.error.isEmpty()) lines << hostText(QStringLiteral("Load failed: %1")).arg(e.error);
  details_->setText(lines.join(u'\n'));
}

// The loaded flag is the one from when the dialog opened: a box ticked and cleared again is in
// neither list, and an add-in already loaded is not loaded twice.
QStringList AddInsDialog::toLoad() const {
  QStringList out;
  for (int i = 0; i < list_->count(); ++i)
    if (list_->item(i)->checkState() == Qt::Checked && !entries_[static_cast<std::size_t>(i)].loaded)
      out << entries_[static_cast<std::size_t>(i)].progId;
  return out;
}

QStringList AddInsDialog::toUnload() const {
  QStringList out;
  for (int i = 0; i < list_->count(); ++i)
    if (list_->item(i)->checkState() != Qt::Checked && entries_[static_cast<std::size_t>(i)].loaded)
      out << entries_[static_cast<std::size_t>(i)].progId;
  return out;
}

// Cancel leaves the add-ins untouched. A failed load does not stop the ones after it; the failures
// are shown together at the end.
void runAddInsDialog(AddInSwitch& addIns, QWidget* parent) {
  AddInsDialog dialog(addIns.entries(), parent);
  if (ui::runModal(dialog) != QDialog::Accepted) return;
  // Unloading comes before loading. Neither step changes the dialog's copy, so toLoad still
  // answers by what the user saw.
  for (const QString& progId : dialog.toUnload()) addIns.unload(progId);
  QStringList failures;
  for (const QString& progId : dialog.toLoad()) {
    QString error;
    // A load that fails without a reason is at least named by its ProgID.
    if (!addIns.load(progId, &error)) failures << (error.isEmpty() ? progId : error);
  }
  if (!failures.isEmpty())
    ui::MsgBox(failures.join(QStringLiteral("\n\n")), ui::vbExclamation, QStringLiteral("Korrin"));
}

}  // namespace korrin::gui
