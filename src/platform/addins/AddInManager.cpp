#include "platform/addins/AddInManager.h"

#include "platform/office/Application.h"
#include "platform/office/ComAddIn.h"

namespace korrin::addins {

// Placeholder until the registration and loading are built: nothing is registered.
struct AddInManager::Impl {
  std::shared_ptr<office::Application> application;
  std::vector<AddInEntry> entries;
};

AddInManager::AddInManager(std::shared_ptr<office::Application> application) : impl_(std::make_unique<Impl>()) {
  impl_->application = std::move(application);
}

AddInManager::~AddInManager() { UnloadAll(); }

QStringList AddInManager::LoadAtStartup() { return {}; }

std::vector<AddInEntry> AddInManager::Entries() const { return impl_->entries; }

void AddInManager::Refresh() {}

bool AddInManager::Load(const QString& progId, QString* error) {
  if (error) *error = QStringLiteral("The add-in %1 is not registered.").arg(progId);
  return false;
}

void AddInManager::Unload(const QString&) {}

void AddInManager::UnloadAll() {}

}  // namespace korrin::addins
