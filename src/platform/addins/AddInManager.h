// The host's side of add-ins: which are registered (the add-ins keys of HKCU and HKLM), the
// library each class record names, loading it at run time, and calling its connection interface.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace korrin::office {
class Application;
class ComAddIn;
}  // namespace korrin::office

namespace korrin::addins {

// "Software\Microsoft\Office\PowerPoint\Addins": one subkey per add-in, named by its ProgID.
inline constexpr char kAddinsKey[] = "Software\\Microsoft\\Office\\PowerPoint\\Addins";

struct AddInEntry {
  QString progId;        // "KR11ENT.Connect"
  QString friendlyName;
  QString description;
  std::uint32_t loadBehavior = 0;  // 3: loaded at start-up
  bool machineWide = false;        // found under HKLM (HKCU wins when both have it)
  QString libraryPath;             // from the class record; empty when there is none
  bool loaded = false;
  QString error;                   // why the last load failed; empty when it did not
};

class AddInManager {
 public:
  explicit AddInManager(std::shared_ptr<office::Application> application);
  // Disconnects every loaded add-in (as at host shut-down).
  ~AddInManager();
  AddInManager(const AddInManager&) = delete;
  AddInManager& operator=(const AddInManager&) = delete;

  // Reads the registration and loads every add-in whose LoadBehavior is 3, calling
  // OnConnection and then OnStartupComplete. Returns one message per add-in that did not load,
  // naming its library (or its missing class record).
  QStringList LoadAtStartup();
  // The registered add-ins as last read (LoadAtStartup, Refresh).
  std::vector<AddInEntry> Entries() const;
  void Refresh();
  // Loads and connects one add-in (the Add-ins dialog switching it on); false with a message.
  // Loaded, it is kept to load at the next start too (LoadBehavior 3).
  bool Load(const QString& progId, QString* error);
  // Disconnects one add-in (switched off by the user): OnDisconnection(ext_dm_UserClosed); the
  // next start leaves it off too (LoadBehavior 2).
  void Unload(const QString& progId);
  // Host shut-down: OnBeginShutdown, then OnDisconnection(ext_dm_HostShutdown) for each.
  void UnloadAll();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace korrin::addins
