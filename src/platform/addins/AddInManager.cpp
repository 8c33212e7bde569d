// The add-in loader: registration read from the registry stand-in, libraries opened with dlopen,
// objects created through the library's creation entry point.
#include "platform/addins/AddInManager.h"

#include "platform/AppError.h"
#include "platform/addins/ClassRecords.h"
#include "platform/addins/EntryPoints.h"
#include "platform/addins/TrustedLibrary.h"
#include "platform/office/OfficeApplication.h"
#include "platform/office/ComAddIn.h"
#include "platform/registry/Registry.h"

#include <dlfcn.h>

#include <algorithm>
#include <exception>
#include <map>

namespace korrin::addins {

namespace {

QString AddInKey(const QString& progId) { return QLatin1String(kAddinsKey) + QLatin1Char('\\') + progId; }

QString Describe(const std::exception& e) {
  if (const auto* error = dynamic_cast<const AppError*>(&e)) return error->description();
  return QString::fromLocal8Bit(e.what());
}

QString DlError() {
  const char* text = ::dlerror();
  return text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error");
}

// One opened library. Closed when the last object it created and the last loader reference are
// gone. Opened never to be unmapped: Qt may still hold its metatypes or posted events, and its
// state lives on across switching off and on, as the add-in expects within one process.
class Library {
 public:
  Library(QString path, void* handle) : path_(std::move(path)), handle_(handle) {}
  ~Library() { ::dlclose(handle_); }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  const QString& path() const { return path_; }
  void* symbol(const char* name) const { return ::dlsym(handle_, name); }

 private:
  QString path_;
  void* handle_;
};

// Deletes an add-in's object, then lets its library go.
struct ObjectDeleter {
  mutable std::shared_ptr<Library> library;
  void operator()(office::ComAddIn* object) const {
    delete object;
    library.reset();
  }
};

struct Connected {
  QString progId;
  std::shared_ptr<office::ComAddIn> object;
};

std::optional<QString> Text(const std::optional<reg::Value>& value) {
  if (!value || (value->type() != reg::REG_SZ && value->type() != reg::REG_EXPAND_SZ)) return std::nullopt;
  return value->text();
}

}  // namespace

struct AddInManager::Impl {
  std::shared_ptr<office::Application> application;
  std::vector<AddInEntry> entries;
  std::vector<Connected> connected;                      // in the order they were connected
  std::map<QString, std::weak_ptr<Library>> libraries;   // by path
  QStringList readErrors;                                // of the last Refresh

  AddInEntry* entry(const QString& progId) {
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const AddInEntry& e) {
      return e.progId.compare(progId, Qt::CaseInsensitive) == 0;
    });
    return found == entries.end() ? nullptr : &*found;
  }

  std::vector<Connected>::iterator connection(const QString& progId) {
    return std::find_if(connected.begin(), connected.end(), [&](const Connected& c) {
      return c.progId.compare(progId, Qt::CaseInsensitive) == 0;
    });
  }

  std::shared_ptr<Library> open(const QString& path, QString* error) {
    if (auto held = libraries[path].lock()) return held;
    QString why;
    void* handle = openTrustedLibrary(path, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE, &why);
    if (!handle) {
      *error = QStringLiteral("The add-in library %1 cannot be loaded: %2").arg(path, why);
      return nullptr;
    }
    auto library = std::make_shared<Library>(path, handle);
    libraries[path] = library;
    return library;
  }

  // The add-in's object, created by its library; null with a message naming the library, or
  // the missing class record.
  std::shared_ptr<office::ComAddIn> create(const QString& progId, QString* error) {
    std::optional<ClassRecord> record;
    try {
      record = FindClassRecord(progId);
    } catch (const std::exception& e) {
      *error = QStringLiteral("The add-in %1 cannot be loaded: %2").arg(progId, Describe(e));
      return nullptr;
    }
    if (!record) {
      *error = QStringLiteral("The add-in %1 cannot be loaded: it has no class record (run Install).").arg(progId);
      return nullptr;
    }
    if (record->libraryPath.isEmpty()) {
      *error = QStringLiteral("The add-in %1 cannot be loaded: its class %2 names no library (run Install).")
                   .arg(progId, record->classId);
      return nullptr;
    }
    if (AddInEntry* e = entry(progId)) e->libraryPath = record->libraryPath;
    const std::shared_ptr<Library> library = open(record->libraryPath, error);
    if (!library) return nullptr;
    ::dlerror();
    const auto createObject = reinterpret_cast<CreateFunction>(library->symbol(kCreateEntry));
    if (!createObject) {
      *error = QStringLiteral("The add-in library %1 lacks the entry point %2: %3")
                   .arg(library->path(), QLatin1String(kCreateEntry), DlError());
      return nullptr;
    }
    void* object = nullptr;
    const QByteArray name = progId.toUtf8();
    const int result = createObject(name.constData(), kComAddInInterface, &object);
    if (result != kOk || !object) {
      *error = QStringLiteral("The add-in library %1 does not create %2 (error 0x%3).")
                   .arg(library->path(), progId)
                   .arg(static_cast<quint32>(result), 8, 16, QLatin1Char('0'));
      return nullptr;
    }
    // The library stays open while its object lives.
    return std::shared_ptr<office::ComAddIn>(static_cast<office::ComAddIn*>(object), ObjectDeleter{library});
  }

  // Every other connected add-in hears that the list changed.
  void announceChange(const QString& except) {
    for (const Connected& c : connected) {
      if (c.progId.compare(except, Qt::CaseInsensitive) == 0) continue;
      try {
        c.object->OnAddInsUpdate({});
      } catch (...) {
      }
    }
  }

  // What the user chose lasts: the next start loads the add-in (3) or leaves it off (2). Kept
  // where the add-in is registered; where the user may not write the machine's hive, in the
  // user's own, whose registration wins.
  void keepLoadBehavior(const QString& progId, std::uint32_t behavior) {
    AddInEntry* e = entry(progId);
    if (!e) return;
    e->loadBehavior = behavior;
    const QString key = AddInKey(e->progId);
    if (e->machineWide) {
      try {
        reg::writeValue(reg::Root::LocalMachine, key, QStringLiteral("LoadBehavior"), reg::Value::dword(behavior));
        return;
      } catch (const std::exception&) {
      }
    }
    try {
      if (e->machineWide) {
        reg::writeValue(reg::Root::CurrentUser, key, QStringLiteral("FriendlyName"), reg::Value::string(e->friendlyName));
        if (!e->description.isEmpty())
          reg::writeValue(reg::Root::CurrentUser, key, QStringLiteral("Description"), reg::Value::string(e->description));
        e->machineWide = false;
      }
      reg::writeValue(reg::Root::CurrentUser, key, QStringLiteral("LoadBehavior"), reg::Value::dword(behavior));
    } catch (const std::exception&) {
      // The switch holds for this run.
    }
  }

  bool connect(const QString& progId, std::int32_t mode, QString* error) {
    if (connection(progId) != connected.end()) return true;
    QString message;
    std::shared_ptr<office::ComAddIn> object = create(progId, &message);
    if (object) {
      try {
        object->OnConnection(application, mode, {});
      } catch (const std::exception& e) {
        message = QStringLiteral("The add-in %1 failed to start: %2").arg(progId, Describe(e));
        object.reset();
      } catch (...) {
        message = QStringLiteral("The add-in %1 failed to start.").arg(progId);
        object.reset();
      }
    }
    if (AddInEntry* e = entry(progId)) {
      e->loaded = object != nullptr;
      e->error = message;
    }
    if (!object) {
      if (error) *error = message;
      return false;
    }
    connected.push_back({progId, std::move(object)});
    return true;
  }
};

AddInManager::AddInManager(std::shared_ptr<office::Application> application) : impl_(std::make_unique<Impl>()) {
  impl_->application = std::move(application);
}

AddInManager::~AddInManager() { UnloadAll(); }

QStringList AddInManager::LoadAtStartup() {
  Refresh();
  QStringList messages = impl_->readErrors;
  std::vector<QString> started;
  for (const AddInEntry& entry : Entries()) {
    if (entry.loadBehavior != 3) continue;
    QString error;
    if (impl_->connect(entry.progId, office::ext_cm_Startup, &error)) {
      started.push_back(entry.progId);
    } else {
      messages << error;
    }
  }
  // Start-up is complete once every add-in of the start is connected.
  for (const QString& progId : started) {
    const auto c = impl_->connection(progId);
    if (c == impl_->connected.end()) continue;
    try {
      c->object->OnStartupComplete({});
    } catch (...) {
    }
  }
  return messages;
}

std::vector<AddInEntry> AddInManager::Entries() const { return impl_->entries; }

void AddInManager::Refresh() {
  std::vector<AddInEntry> entries;
  impl_->readErrors.clear();
  // HKCU first: an add-in registered for the user wins over the machine's.
  for (const reg::Root root : {reg::Root::CurrentUser, reg::Root::LocalMachine}) {
    try {
      const std::shared_ptr<const reg::Hive> hive = reg::loadHive(root);
      for (const QString& progId : hive->subkeyNames(QLatin1String(kAddinsKey))) {
        const bool known = std::any_of(entries.begin(), entries.end(), [&](const AddInEntry& e) {
          return e.progId.compare(progId, Qt::CaseInsensitive) == 0;
        });
        if (known) continue;
        const QString key = AddInKey(progId);
        AddInEntry entry;
        entry.progId = progId;
        entry.friendlyName = Text(hive->value(key, QStringLiteral("FriendlyName"))).value_or(progId);
        entry.description = Text(hive->value(key, QStringLiteral("Description"))).value_or(QString());
        const auto behavior = hive->value(key, QStringLiteral("LoadBehavior"));
        if (behavior && behavior->type() == reg::REG_DWORD) entry.loadBehavior = behavior->dwordValue().value_or(0);
        entry.machineWide = root == reg::Root::LocalMachine;
        entries.push_back(entry);
      }
    } catch (const std::exception& e) {
      impl_->readErrors << QStringLiteral("The add-ins registered in %1 cannot be read: %2")
                               .arg(reg::rootName(root), Describe(e));
    }
  }
  for (AddInEntry& entry : entries) {
    try {
      if (const auto record = FindClassRecord(entry.progId)) entry.libraryPath = record->libraryPath;
    } catch (const std::exception&) {
      // The path stays empty; a load reports why.
    }
    if (const AddInEntry* old = impl_->entry(entry.progId)) entry.error = old->error;
    entry.loaded = impl_->connection(entry.progId) != impl_->connected.end();
  }
  impl_->entries = std::move(entries);
}

bool AddInManager::Load(const QString& progId, QString* error) {
  if (!impl_->entry(progId)) Refresh();
  if (!impl_->entry(progId)) {
    if (error) *error = QStringLiteral("The add-in %1 is not registered.").arg(progId);
    return false;
  }
  if (!impl_->connect(progId, office::ext_cm_AfterStartup, error)) return false;
  impl_->keepLoadBehavior(progId, 3);
  impl_->announceChange(progId);
  return true;
}

void AddInManager::Unload(const QString& progId) {
  const auto c = impl_->connection(progId);
  if (c == impl_->connected.end()) return;
  std::shared_ptr<office::ComAddIn> object = std::move(c->object);
  impl_->connected.erase(c);
  try {
    object->OnDisconnection(office::ext_dm_UserClosed, {});
  } catch (...) {
  }
  object.reset();
  if (AddInEntry* e = impl_->entry(progId)) e->loaded = false;
  impl_->keepLoadBehavior(progId, 2);
  impl_->announceChange(progId);
}

void AddInManager::UnloadAll() {
  std::vector<Connected> closing = std::move(impl_->connected);
  impl_->connected.clear();
  for (const Connected& c : closing) {
    try {
      c.object->OnBeginShutdown({});
    } catch (...) {
    }
  }
  for (const Connected& c : closing) {
    try {
      c.object->OnDisconnection(office::ext_dm_HostShutdown, {});
    } catch (...) {
    }
  }
  // Objects first; each library closes with the last object it made.
  closing.clear();
  for (AddInEntry& e : impl_->entries) e.loaded = false;
}

}  // namespace korrin::addins
