// Hive files on disk: where they live, reading them as they are now, and atomic locked writes.
#include "platform/registry/Registry.h"

#include "platform/AppError.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/FileNames.h"
#include "platform/system/RegularFile.h"
#include "platform/system/TrustedPath.h"


#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korrin::reg {

namespace {

const QString kSource = QStringLiteral("Registry");
constexpr int kLockAttempts = 1000;  // 10 ms apart: a writer holds the lock for milliseconds
constexpr std::time_t kTrustAfterSeconds = 2;

std::int32_t numberForErrno(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return kErrPermissionDenied;
    case ENOENT:
    case ENOTDIR:
      return kErrPathNotFound;
    default:
      return kErrUnspecified;
  }
}

// Takes errno's value and a "%1" message about a path: building no text before the call
// keeps errno from being disturbed on the way.
[[noreturn]] void fail(int error, const char* what, const QString& path) {
  throw AppError(numberForErrno(error), kSource,
                 QString::fromLatin1(what).arg(path) + QStringLiteral(": ") +
                     QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char('.'));
}

[[noreturn]] void failTooLarge(const QString& path) {
  throw AppError(kErrUnspecified, kSource,
                 QStringLiteral("The registry hive %1 is larger than %2 MiB; it is not read or written.")
                     .arg(path)
                     .arg(kMaxHiveBytes / (1024 * 1024)));
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// What identifies one version of a hive file. An in-place rewrite of the same size within
// the file system's timestamp granularity keeps all of these, hence the trust rule below.
struct Stamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  bool operator==(const Stamp& o) const {
    return device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
           changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
  }
};

struct CacheEntry {
  QString path;
  Stamp stamp;
  // Only a parse of a file whose last change lay well in the past when it was read may be
  // reused: any later change then gives it a different change time.
  bool trusted = false;
  std::shared_ptr<const Hive> hive;
};

std::mutex cacheMutex;
CacheEntry cache[2];

CacheEntry& cacheFor(Root root) { return cache[root == Root::LocalMachine ? 0 : 1]; }

[[noreturn]] void failUntrusted(const QString& path, const QString& why) {
  throw AppError(kErrPermissionDenied, kSource, QStringLiteral("The registry hive %1 is not read: %2.").arg(path, why));
}

QByteArray nativeAbsolute(const QString& path) { return sys::encodeFileName(sys::absoluteFileName(path)); }

std::shared_ptr<const Hive> readHive(Root root, const QString& path, bool useCache) {
  // A hive names the libraries the host runs: one that someone else could have written, or put
  // in its place (a folder or a link on the way), is not read. Walked once; the file read is
  // the one the walk ended on.
  sys::HeldPath held;
  bool missingFolder = false;
  if (const QString why = sys::walkPath(nativeAbsolute(path).toStdString(), sys::Trust::Settings, held,
                                        QStringLiteral("it"), &missingFolder);
      !why.isEmpty()) {
    if (missingFolder) return std::make_shared<const Hive>(root);
    failUntrusted(path, why);
  }
  if (!held.exists()) return std::make_shared<const Hive>(root);
  sys::RegularFile file(held.folder(), held.name());
  switch (file.problem()) {
    case sys::RegularFile::Problem::None: break;
    case sys::RegularFile::Problem::Missing: return std::make_shared<const Hive>(root);
    case sys::RegularFile::Problem::CannotOpen: fail(file.error(), "Cannot open the registry hive %1", path);
    case sys::RegularFile::Problem::CannotExamine: fail(file.error(), "Cannot examine the registry hive %1", path);
    case sys::RegularFile::Problem::Folder:
    case sys::RegularFile::Problem::NotRegular:
      throw AppError(kErrInvalidArgument, kSource,
                     QStringLiteral("The registry hive %1 is not a regular file.").arg(path));
  }
  const struct stat& st = file.status();
  if (!held.isFound(st))
    failUntrusted(path, QStringLiteral("it was replaced while it was examined"));
  if (const QString why = sys::untrustedOwnership(st, QStringLiteral("it")); !why.isEmpty()) failUntrusted(path, why);
  if (st.st_size > kMaxHiveBytes) failTooLarge(path);
  const Stamp stamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};

  if (useCache) {
    std::lock_guard lock(cacheMutex);
    const CacheEntry& entry = cacheFor(root);
    if (entry.trusted && entry.hive && entry.path == path && entry.stamp == stamp) return entry.hive;
  }

  QByteArray bytes;
  switch (file.readAll(kMaxHiveBytes, bytes)) {
    case sys::RegularFile::Read::Whole: break;
    case sys::RegularFile::Read::TooLarge: failTooLarge(path);
    case sys::RegularFile::Read::Failed: fail(file.error(), "Cannot read the registry hive %1", path);
  }
  auto hive = std::make_shared<const Hive>(Hive::parse(root, bytes));

  if (useCache) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::lock_guard lock(cacheMutex);
    CacheEntry& entry = cacheFor(root);
    entry.path = path;
    entry.stamp = stamp;
    entry.trusted = now.tv_sec - st.st_ctim.tv_sec > kTrustAfterSeconds &&
                    now.tv_sec - st.st_mtim.tv_sec > kTrustAfterSeconds;
    entry.hive = hive;
  }
  return hive;
}

void forget(Root root) {
  std::lock_guard lock(cacheMutex);
  cacheFor(root) = CacheEntry{};
}

// An exclusive flock on "<hive>.lock" in the held registry folder, held for one
// read-change-write. No link is followed to it, and only a file of this user's is locked.
class HiveLock {
 public:
  HiveLock(int folder, const std::string& name, const QString& lockPath) : fd_(-1) {
    FileDescriptor fd(::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (fd.get() < 0) fail(errno, "Cannot open the registry lock file %1", lockPath);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fail(errno, "Cannot examine the registry lock file %1", lockPath);
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
      throw AppError(kErrPermissionDenied, kSource,
                     QStringLiteral("Cannot lock %1: it is not a file of this user.").arg(lockPath));
    for (int attempt = 0;; ++attempt) {
      if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) break;
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) fail(errno, "Cannot lock %1", lockPath);
      if (attempt >= kLockAttempts) {
        throw AppError(kErrPermissionDenied, kSource,
                       QStringLiteral("Cannot lock %1: another process holds it.").arg(lockPath));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    fd_ = fd.release();
  }
  ~HiveLock() {
    if (fd_ >= 0) {
      ::flock(fd_, LOCK_UN);
      ::close(fd_);
    }
  }
  HiveLock(const HiveLock&) = delete;
  HiveLock& operator=(const HiveLock&) = delete;

 private:
  int fd_;
};

// Write beside, fsync, rename: the hive is either the old file or the whole new one.
void writeAtomically(sys::HeldPath folder, const std::string& name, const QString& path, const QByteArray& bytes,
                     mode_t mode) {
  using Action = sys::AtomicWriteError::Action;
  try {
    sys::AtomicFile file(std::move(folder), name);
    file.write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    file.commit(mode);
  } catch (const sys::AtomicWriteError& e) {
    switch (e.action()) {
      case Action::Refused:
        throw AppError(kErrPermissionDenied, kSource,
                       QStringLiteral("The registry hive %1 is not written: %2.").arg(path, QString::fromUtf8(e.what())));
      case Action::Create: fail(e.error(), "Cannot create a temporary file beside the registry hive %1", path);
      case Action::Write: fail(e.error(), "Cannot write the registry hive %1", path);
      case Action::Permissions: fail(e.error(), "Cannot set the permissions of the registry hive %1", path);
      case Action::Flush: fail(e.error(), "Cannot flush the registry hive %1 to disk", path);
      case Action::Replace: fail(e.error(), "Cannot replace the registry hive %1", path);
    }
    throw;
  }
}

QString hiveFileName(Root root) {
  return root == Root::LocalMachine ? QStringLiteral("HKLM.reg") : QStringLiteral("HKCU.reg");
}

template <class Change>
bool modifyHive(Root root, Change&& change) {
  const QString folder = registryFolder();
  const QString path = hivePath(root);
  // Every folder is judged before anything is made in it; those missing are made private.
  sys::HeldPath held;
  if (const QString why = sys::walkFolder(nativeAbsolute(folder).toStdString(), sys::Trust::Settings, held, true);
      !why.isEmpty()) {
    throw AppError(kErrPermissionDenied, kSource,
                   QStringLiteral("The registry folder %1 is not used: %2.").arg(folder, why));
  }
  const std::string name = hiveFileName(root).toStdString();
  HiveLock lock(held.folder(), name + ".lock", path + QStringLiteral(".lock"));
  Hive hive = *readHive(root, path, false);  // under the lock: the latest version, not a cached one

  if (!change(hive)) return false;
  const QByteArray bytes = hive.serialize();
  if (bytes.size() > kMaxHiveBytes) failTooLarge(path);

  // The hives hold the user's settings in the user's own folder: private, or narrower where
  // the user made an existing hive so.
  mode_t mode = 0600;
  struct stat st {};
  if (::fstatat(held.folder(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) mode = st.st_mode & 0600;
  forget(root);
  writeAtomically(std::move(held), name, path, bytes, mode);
  return true;
}

}  // namespace

QString registryFolder() {
  const QString explicitFolder = qEnvironmentVariable("KORRIN_REGISTRY_DIR");
  // Taken as the system takes it: ".." after a link is not tidied away as text.
  if (!explicitFolder.isEmpty()) return sys::absoluteFileName(explicitFolder);
  QString config = sys::decodeFileName(qgetenv("XDG_CONFIG_HOME"));
  if (!config.startsWith(QLatin1Char('/'))) config = sys::decodeFileName(qgetenv("HOME")) + QStringLiteral("/.config");
  return sys::absoluteFileName(config + QStringLiteral("/korrin/registry"));
}

QString hivePath(Root root) { return registryFolder() + QLatin1Char('/') + hiveFileName(root); }

std::shared_ptr<const Hive> loadHive(Root root) { return readHive(root, hivePath(root), true); }

std::optional<Value> readValue(Root root, const QString& keyPath, const QString& name) {
  return loadHive(root)->value(keyPath, name);
}

bool keyExists(Root root, const QString& keyPath) { return loadHive(root)->hasKey(keyPath); }

void writeValue(Root root, const QString& keyPath, const QString& name, const Value& value) {
  modifyHive(root, [&](Hive& hive) {
    if (hive.hasKey(keyPath) && hive.value(keyPath, name) == value) return false;
    hive.setValue(keyPath, name, value);
    return true;
  });
}

bool deleteValue(Root root, const QString& keyPath, const QString& name) {
  return modifyHive(root, [&](Hive& hive) { return hive.removeValue(keyPath, name); });
}

}  // namespace korrin::reg
