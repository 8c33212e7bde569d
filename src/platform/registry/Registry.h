// The registry of this platform: the HKLM and HKCU roots as .reg text files (HKLM.reg,
// HKCU.reg) in one folder. Every read sees the file as it is now; writes are atomic and
// serialised between processes by a lock file beside the hive.
#pragma once

#include "platform/registry/Hive.h"
#include "platform/registry/RegValue.h"

#include <QString>

#include <memory>
#include <optional>

namespace korrin::reg {

// A hive file larger than this is refused (read or written) with an error.
inline constexpr qint64 kMaxHiveBytes = 64LL * 1024 * 1024;

// $KORRIN_REGISTRY_DIR, else $XDG_CONFIG_HOME/korrin/registry, else ~/.config/korrin/registry.
QString registryFolder();
// The hive file of a root in registryFolder().
QString hivePath(Root root);

// The root as its file holds it now; a missing file is an empty root. Throws AppError, naming
// the file, when it cannot be read, is not a regular file (a FIFO is refused without waiting
// for a writer), is larger than kMaxHiveBytes, or is not trusted with settings (it names the
// libraries the host runs): another user than this one or root owns it or may write it, a folder
// on the way, or a link on the way that another user planted (sys::untrustedFile).
std::shared_ptr<const Hive> loadHive(Root root);

// Throw AppError as loadHive does.
std::optional<Value> readValue(Root root, const QString& keyPath, const QString& name);
bool keyExists(Root root, const QString& keyPath);

// Create every missing key along the path. Throw AppError when the hive cannot be read,
// locked or written; the file on disk is then left as it was. A hive is written with mode 0600,
// or narrower where an existing one was; its lock file is 0600 too.
void writeValue(Root root, const QString& keyPath, const QString& name, const Value& value);
// False when there was no such value (the file is then not rewritten).
bool deleteValue(Root root, const QString& keyPath, const QString& name);

}  // namespace korrin::reg
