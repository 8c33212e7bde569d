// Read, write and delete one string value of the registry; the module under the setting readers.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace korrin::VTLICmodRegistry {

// The predefined root keys, with their registry handle numbers.
enum RootKey : std::uint32_t {
  HKEY_CURRENT_USER = 0x80000001u,
  HKEY_LOCAL_MACHINE = 0x80000002u,
};

// The value's text up to its first NUL; nothing when the key or value is missing, the value is
// not a REG_SZ, or the hive cannot be read. Never raises. A hive file that exists but cannot be
// read (or holds a key beyond the registry's limits) is reported once per run, naming the file:
// in the open progress window, else in a message box at design time, else in the error log.
std::optional<QString> GetRegistryString(RootKey root, const QString& keyPath,
                                         const QString& valueName);

// Writes a REG_SZ, creating every missing key along the path. Failures are ignored.
void SetRegistryString(RootKey root, const QString& keyPath, const QString& valueName,
                       const QString& value);

// Deletes the value; a missing key or value is not an error. Failures are ignored.
void DeleteRegistryValue(RootKey root, const QString& keyPath, const QString& valueName);

}  // namespace korrin::VTLICmodRegistry
