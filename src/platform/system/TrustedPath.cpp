// The walk along a path on descriptors, and the ownership and mode checks it applies on the way.
#include "platform/system/TrustedPath.h"
#include "platform/system/Descriptor.h"
#include "platform/system/FileNames.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace korrin::sys {

namespace {

constexpr int kMaxLinks = 40;  // as the kernel's own limit on links followed in one path

bool trustedOwner(uid_t owner) { return owner == 0 || owner == ::geteuid(); }

QString modeText(mode_t mode) { return QStringLiteral("mode %1").arg(mode & 07777, 4, 8, QLatin1Char('0')); }

QString nameOf(const std::string& path) { return decodeFileName(QByteArrayView(path.data(), static_cast<qsizetype>(path.size()))); }

QString errorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The components of a path, last first, so that the walk pops them in order.
std::vector<std::string> componentsReversed(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string::npos ? path.size() : slash;
    if (end > start) parts.push_back(path.substr(start, end - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return {parts.rbegin(), parts.rend()};
}

std::string parentOf(const std::string& folder) {
  const std::size_t slash = folder.rfind('/');
  return slash == 0 || slash == std::string::npos ? std::string("/") : folder.substr(0, slash);
}

std::string join(const std::string& folder, const std::string& name) {
  std::string path = folder;
  if (path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

// Buffers for the reentrant user and group look-ups, grown while they answer ERANGE.
template <class Lookup>
bool lookUp(std::vector<char>& buffer, Lookup&& lookup) {
  buffer.resize(4096);
  for (;;) {
    const int error = lookup(buffer);
    if (error != ERANGE) return error == 0;
    if (buffer.size() > (std::size_t(1) << 24)) return false;
    buffer.resize(buffer.size() * 2);
  }
}

// Whether no one but `owner` is in group `gid`: no member but the owner, and no other user's
// primary group (as OpenSSH's strict modes judge a user's own group). An unknown group is not.
bool groupComputedAlone(gid_t gid, uid_t owner) {
  std::vector<char> buffer;
  struct passwd user {};
  struct passwd* found = nullptr;
  if (!lookUp(buffer, [&](std::vector<char>& b) { return ::getpwuid_r(owner, &user, b.data(), b.size(), &found); }) ||
      !found)
    return false;
  const std::string ownerName = user.pw_name;
  std::vector<char> groupBuffer;
  struct group entry {};
  struct group* group = nullptr;
  if (!lookUp(groupBuffer, [&](std::vector<char>& b) { return ::getgrgid_r(gid, &entry, b.data(), b.size(), &group); }) ||
      !group)
    return false;
  for (char** member = group->gr_mem; member && *member; ++member)
    if (ownerName != *member) return false;
  bool alone = true;
  ::setpwent();
  std::vector<char> each(1 << 16);
  struct passwd other {};
  struct passwd* next = nullptr;
  while (::getpwent_r(&other, each.data(), each.size(), &next) == 0 && next)
    if (next->pw_gid == gid && next->pw_uid != owner) {
      alone = false;
      break;
    }
  ::endpwent();
  return alone;
}

bool groupOfOwnerAlone(gid_t gid, uid_t owner) {
  // The user database is walked once per group and owner: a walk judges many folders.
  static std::mutex mutex;
  static std::map<std::pair<gid_t, uid_t>, bool> known;
  std::lock_guard lock(mutex);
  const auto key = std::make_pair(gid, owner);
  if (const auto it = known.find(key); it != known.end()) return it->second;
  return known[key] = groupComputedAlone(gid, owner);
}

bool othersMayWrite(const struct stat& st) {
  return (st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && !groupOfOwnerAlone(st.st_gid, st.st_uid));
}

// A folder on the way may be one others write when it is sticky and its owner is trusted.
QString untrustedFolder(const struct stat& st, const std::string& path) {
  const QString subject = QStringLiteral("the folder %1").arg(nameOf(path));
  if (!S_ISDIR(st.st_mode)) return QStringLiteral("%1 is not a folder").arg(subject);
  if ((st.st_mode & S_ISVTX) && trustedOwner(st.st_uid)) return {};
  return untrustedOwnership(st, subject);
}


std::string absolute(const std::string& given) {
  if (given.empty() || given.front() == '/') return given;
  std::vector<char> buffer(PATH_MAX + 1);
  if (!::getcwd(buffer.data(), buffer.size())) return {};
  return join(buffer.data(), given);
}

}  // namespace

QString untrustedOwnership(const struct stat& st, const QString& subject) {
  if (!trustedOwner(st.st_uid)) return QStringLiteral("%1 belongs to another user (uid %2)").arg(subject).arg(st.st_uid);
  if (othersMayWrite(st)) return QStringLiteral("%1 can be written by other users (%2)").arg(subject, modeText(st.st_mode));
  return {};
}

HeldPath::~HeldPath() {
  if (folder_ >= 0) ::close(folder_);
}

HeldPath::HeldPath(HeldPath&& other) noexcept { *this = std::move(other); }

HeldPath& HeldPath::operator=(HeldPath&& other) noexcept {
  if (this == &other) return *this;
  if (folder_ >= 0) ::close(folder_);
  folder_ = std::exchange(other.folder_, -1);
  folderPath_ = std::move(other.folderPath_);
  name_ = std::move(other.name_);
  exists_ = other.exists_;
  status_ = other.status_;
  return *this;
}

std::string HeldPath::path() const { return name_.empty() ? folderPath_ : join(folderPath_, name_); }

std::string HeldPath::pathOf(const std::string& name) const { return join(folderPath_, name); }

bool HeldPath::isFound(const struct stat& st) const {
  return exists_ && st.st_dev == status_.st_dev && st.st_ino == status_.st_ino;
}

int HeldPath::open(int flags, mode_t mode) const {
  return ::openat(folder_, name_.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

// One walk: the folder held so far and what is left of the path, links' texts pushed in front
// of it as they are met.
class Walker {
 public:
  Walker(Trust use, bool toFolder, bool create, const QString& subject)
      : use_(use), toFolder_(toFolder), create_(create), subject_(subject) {}

  // Whether the walk stopped at a folder on the way that does not exist (or is no folder).
  bool missing() const { return missing_; }

  QString run(const std::string& given, HeldPath& out) {
    const std::string path = absolute(given);
    if (path.empty())
      return QStringLiteral("%1 cannot be found: %2").arg(subject_, errno == ENOENT ? currentFolderGone() : errorText(errno));
    if (QString why = enterRoot(); !why.isEmpty()) return why;
    pushComponents(path);
    while (!pending_.empty()) {
      Pending next = std::move(pending_.back());
      pending_.pop_back();
      if (!next.linkOwner) --namesLeft_;
      if (next.linkOwner) {
        // Everything a link of another user leads through was that user's to write.
        if (const QString why = leadsToOwn(next, currentStatus_); !why.isEmpty()) return why;
        continue;
      }
      const bool last = !toFolder_ && namesLeft_ == 0;
      if (next.name == "." || next.name == "..") {
        if (next.name == ".." && current_ != "/") {
          if (QString why = enter("..", parentOf(current_)); !why.isEmpty()) return why;
        }
        if (last) return QStringLiteral("%1 is a folder").arg(subject_);
        continue;
      }
      const std::string there = join(current_, next.name);
      Descriptor fd(::openat(folder_.get(), next.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
      struct stat st {};
      if (fd.get() < 0 && errno == ENOENT && create_ && !last) {
        if (::mkdirat(folder_.get(), next.name.c_str(), 0700) != 0 && errno != EEXIST)
          return QStringLiteral("the folder %1 cannot be created: %2").arg(nameOf(there), errorText(errno));
        fd.reset(::openat(folder_.get(), next.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
      }
      if (fd.get() < 0) {
        const int error = errno;
        if (error != ENOENT) return QStringLiteral("%1 cannot be examined: %2").arg(nameOf(there), errorText(error));
        if (!last) {
          missing_ = true;
          return QStringLiteral("the folder %1 does not exist").arg(nameOf(there));
        }
        // Nothing there yet: what a link of another user leads to is judged by the folder.
        for (const Pending& p : pending_)
          if (const QString why = leadsToOwn(p, currentStatus_); !why.isEmpty()) return why;
        return finish(out, next.name, nullptr);
      }
      if (::fstat(fd.get(), &st) != 0) return QStringLiteral("%1 cannot be examined: %2").arg(nameOf(there), errorText(errno));
      if (S_ISLNK(st.st_mode)) {
        if (QString why = follow(fd.get(), st, there); !why.isEmpty()) return why;
        continue;
      }
      if (last) {
        for (const Pending& p : pending_)
          if (const QString why = leadsToOwn(p, st); !why.isEmpty()) return why;
        return finish(out, next.name, &st);
      }
      if (!S_ISDIR(st.st_mode)) {
        missing_ = true;
        return QStringLiteral("%1 is not a folder").arg(nameOf(there));
      }
      if (use_ != Trust::Write) {
        if (QString why = untrustedFolder(st, there); !why.isEmpty()) return why;
      }
      folder_.reset(fd.release());
      current_ = there;
      currentStatus_ = st;
    }
    // The path ended on a folder ("/", "x/.."): no file is named.
    if (!toFolder_) return QStringLiteral("%1 is a folder").arg(subject_);
    return finish(out, {}, nullptr);
  }

 private:
  // A name still to walk, or the mark where what a link of `linkOwner` leads to is reached.
  struct Pending {
    std::string name;
    uid_t linkOwner = 0;
    std::string link;
  };

  // The names of a path (or a link's text), last first, so that the walk pops them in order.
  void pushComponents(const std::string& path) {
    for (std::string& part : componentsReversed(path)) {
      pending_.push_back({std::move(part), 0, {}});
      ++namesLeft_;
    }
  }

  QString enterRoot() {
    folder_.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder_.get() < 0 || ::fstat(folder_.get(), &currentStatus_) != 0)
      return QStringLiteral("the folder / cannot be examined: %1").arg(errorText(errno));
    current_.assign(1, '/');
    return use_ == Trust::Write ? QString() : untrustedFolder(currentStatus_, current_);
  }

  // ".." as the system takes it: the parent of the folder held, wherever a link led.
  QString enter(const char* name, const std::string& path) {
    Descriptor fd(::openat(folder_.get(), name, O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0)
      return QStringLiteral("the folder %1 cannot be examined: %2").arg(nameOf(path), errorText(errno));
    if (use_ != Trust::Write) {
      if (QString why = untrustedFolder(st, path); !why.isEmpty()) return why;
    }
    folder_.reset(fd.release());
    current_ = path;
    currentStatus_ = st;
    return {};
  }

  QString follow(int link, const struct stat& st, const std::string& there) {
    if (++links_ > kMaxLinks) return QStringLiteral("%1 lies behind too many symbolic links").arg(subject_);
    const bool ownersOnly = trustedOwner(currentStatus_.st_uid) && !othersMayWrite(currentStatus_);
    uid_t markOwner = 0;
    if (!trustedOwner(st.st_uid) && !ownersOnly) {
      // Another user's link where others could have put it: followed only as its folder's own.
      if (st.st_uid != currentStatus_.st_uid)
        return QStringLiteral("%1 is a symbolic link of another user (uid %2) in a shared folder; it is not followed")
            .arg(nameOf(there))
            .arg(st.st_uid);
      markOwner = st.st_uid;
    }
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t n = ::readlinkat(link, "", buffer.data(), buffer.size() - 1);
    if (n <= 0) return QStringLiteral("the link %1 cannot be read").arg(nameOf(there));
    const std::string target(buffer.data(), static_cast<std::size_t>(n));
    if (markOwner) pending_.push_back({{}, markOwner, there});
    pushComponents(target);
    if (target.front() == '/') return enterRoot();
    return {};
  }

  static QString leadsToOwn(const Pending& mark, const struct stat& reached) {
    if (!mark.linkOwner || reached.st_uid == mark.linkOwner) return {};
    return QStringLiteral("%1 is a symbolic link of another user (uid %2) to what uid %3 owns; it is not followed")
        .arg(nameOf(mark.link))
        .arg(mark.linkOwner)
        .arg(reached.st_uid);
  }

  QString finish(HeldPath& out, const std::string& name, const struct stat* st) {
    if (st && !name.empty() && use_ != Trust::Write) {
      if (!S_ISREG(st->st_mode)) return QStringLiteral("%1 is not a regular file").arg(subject_);
      if (QString why = untrustedOwnership(*st, subject_); !why.isEmpty()) return why;
      if (use_ == Trust::Code && othersMayWrite(currentStatus_))
        return QStringLiteral("the folder %1 can be written by other users (%2)").arg(nameOf(current_), modeText(currentStatus_.st_mode));
    }
    HeldPath held;
    held.folder_ = folder_.release();
    held.folderPath_ = current_;
    held.name_ = name;
    held.exists_ = st != nullptr;
    if (st) held.status_ = *st;
    out = std::move(held);
    return {};
  }

  Trust use_;
  bool toFolder_;
  bool create_;
  QString subject_;
  Descriptor folder_;
  std::string current_;
  struct stat currentStatus_ {};
  std::vector<Pending> pending_;
  // How many names pending_ holds (marks aside), kept as they come and go: counting them at
  // every step would cost as much as the path squared.
  std::size_t namesLeft_ = 0;
  int links_ = 0;
  bool missing_ = false;
};

// What the system refuses of a path before it looks at anything: one as long as PATH_MAX or
// longer, and a name or link text longer than NAME_MAX or PATH_MAX is refused on the way.
QString tooLong(const std::string& path, const QString& subject) {
  if (path.size() < PATH_MAX) return {};
  return QStringLiteral("%1 cannot be used: %2").arg(subject, errorText(ENAMETOOLONG));
}

QString walkPath(const std::string& path, Trust use, HeldPath& out, const QString& subject, bool* missingFolder) {
  if (use != Trust::Write && (path.empty() || path.front() != '/')) return QStringLiteral("%1 is not an absolute path").arg(subject);
  if (path.empty()) return QStringLiteral("%1 has no name").arg(subject);
  if (QString why = tooLong(path, subject); !why.isEmpty()) return why;
  // As open() takes "file/": the name must be a folder's.
  if (path.back() == '/' && path.find_first_not_of('/') != std::string::npos)
    return QStringLiteral("%1 cannot be used as a file: %2").arg(subject, errorText(ENOTDIR));
  Walker walker(use, false, false, subject);
  QString why = walker.run(path, out);
  if (missingFolder) *missingFolder = walker.missing();
  return why;
}

QString walkFolder(const std::string& path, Trust use, HeldPath& out, bool create) {
  if (path.empty()) return QStringLiteral("the folder has no name");
  if (QString why = tooLong(path, QStringLiteral("the folder %1").arg(nameOf(path))); !why.isEmpty()) return why;
  return Walker(use, true, create, QStringLiteral("the folder %1").arg(nameOf(path))).run(path, out);
}

QString untrustedFile(const QString& path, Trust use, const QString& subject) {
  HeldPath held;
  QString why = walkPath(encodeFileName(path).toStdString(), use, held, subject);
  if (why.isEmpty() && !held.exists()) why = QStringLiteral("%1 does not exist").arg(subject);
  return why;
}

QString untrustedLibrary(const QString& path, const QString& subject) { return untrustedFile(path, Trust::Code, subject); }

}  // namespace korrin::sys
