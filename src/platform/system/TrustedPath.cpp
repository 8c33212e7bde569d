// The ownership and mode checks on files that hold code or settings, and the walk along a path
// that applies a check to every component on the way, links followed as the system follows them.
#include "platform/system/TrustedPath.h"
#include "platform/system/FileNames.h"


#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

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

// One component of a walk: where it lies, what lstat found (error is set when it found nothing)
// and the folder that holds it.
struct Step {
  const std::string& path;
  const struct stat& status;
  const struct stat& folder;
  int error;
  bool last;
};

// Visits "/" and then every component of an absolute path, a link before its target's
// components; stops at the first visit that answers something, and after a component that
// does not exist. "" when every visit answered "".
QString walk(const std::string& path, const std::function<QString(const Step&)>& visit) {
  struct stat root {};
  int error = ::stat("/", &root) == 0 ? 0 : errno;
  if (QString answer = visit({"/", root, root, error, path == "/"}); !answer.isEmpty() || error) return answer;

  std::vector<std::string> pending = componentsReversed(path);
  std::vector<struct stat> folders{root};  // the folders from the root down to the current one
  std::string current = "/";
  int links = 0;
  while (!pending.empty()) {
    const std::string name = pending.back();
    pending.pop_back();
    if (name == ".") continue;
    if (name == "..") {
      current = parentOf(current);  // visited on the way down
      if (folders.size() > 1) folders.pop_back();
      continue;
    }
    const std::string next = join(current, name);
    struct stat st {};
    error = ::lstat(next.c_str(), &st) == 0 ? 0 : errno;
    if (QString answer = visit({next, st, folders.back(), error, pending.empty()}); !answer.isEmpty() || error)
      return answer;
    if (S_ISLNK(st.st_mode)) {
      if (++links > kMaxLinks) return QStringLiteral("%1 lies behind too many symbolic links").arg(nameOf(path));
      std::vector<char> buffer(PATH_MAX + 1);
      const ssize_t n = ::readlink(next.c_str(), buffer.data(), buffer.size() - 1);
      if (n <= 0) return QStringLiteral("the link %1 cannot be read").arg(nameOf(next));
      const std::string target(buffer.data(), static_cast<std::size_t>(n));
      if (target.front() == '/') {
        current.assign(1, '/');
        folders.resize(1);
      }
      for (std::string& part : componentsReversed(target)) pending.push_back(std::move(part));
      continue;
    }
    if (!pending.empty()) {
      current = next;
      folders.push_back(st);
    }
  }
  return {};
}

bool othersMayAdd(const struct stat& folder) { return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

// A folder on the way may be one others write when it is sticky and its owner is trusted.
QString untrustedFolder(const struct stat& st, const std::string& path) {
  const QString subject = QStringLiteral("the folder %1").arg(nameOf(path));
  if (!S_ISDIR(st.st_mode)) return QStringLiteral("%1 is not a folder").arg(subject);
  if ((st.st_mode & S_ISVTX) && trustedOwner(st.st_uid)) return {};
  return untrustedOwnership(st, subject);
}

// The one rule on links, for writes, code and settings alike.
QString plantedLinkAt(const Step& s) {
  if (s.error || !S_ISLNK(s.status.st_mode) || trustedOwner(s.status.st_uid) || !othersMayAdd(s.folder)) return {};
  return QStringLiteral("%1 is a symbolic link of another user (uid %2) in a shared folder; it is not followed")
      .arg(nameOf(s.path))
      .arg(s.status.st_uid);
}

std::string absolute(const QString& path) {
  std::string given = encodeFileName(path).toStdString();
  if (given.empty() || given.front() == '/') return given;
  std::vector<char> buffer(PATH_MAX + 1);
  if (!::getcwd(buffer.data(), buffer.size())) return {};
  return join(buffer.data(), given);
}

}  // namespace

QString untrustedOwnership(const struct stat& st, const QString& subject) {
  if (!trustedOwner(st.st_uid)) return QStringLiteral("%1 belongs to another user (uid %2)").arg(subject).arg(st.st_uid);
  if (st.st_mode & (S_IWGRP | S_IWOTH))
    return QStringLiteral("%1 can be written by other users (%2)").arg(subject, modeText(st.st_mode));
  return {};
}

QString untrustedFile(const QString& path, Trust use, const QString& subject, const struct stat* opened) {
  const std::string given = encodeFileName(path).toStdString();
  if (given.empty() || given.front() != '/') return QStringLiteral("%1 is not an absolute path").arg(subject);
  bool file = false;
  const QString why = walk(given, [&](const Step& s) -> QString {
    if (s.error == ENOENT)
      return s.last ? QStringLiteral("%1 does not exist").arg(subject)
                    : QStringLiteral("the folder %1 does not exist").arg(nameOf(s.path));
    if (s.error) return QStringLiteral("%1 cannot be examined: %2").arg(nameOf(s.path), errorText(s.error));
    if (S_ISLNK(s.status.st_mode)) return plantedLinkAt(s);
    if (!s.last) return untrustedFolder(s.status, s.path);
    if (!S_ISREG(s.status.st_mode)) return QStringLiteral("%1 is not a regular file").arg(subject);
    file = true;
    if (opened && (opened->st_dev != s.status.st_dev || opened->st_ino != s.status.st_ino))
      return QStringLiteral("%1 was replaced while it was examined").arg(subject);
    if (QString why = untrustedOwnership(s.status, subject); !why.isEmpty()) return why;
    if (use == Trust::Code && othersMayAdd(s.folder))
      return QStringLiteral("the folder %1 can be written by other users (%2)")
          .arg(nameOf(parentOf(s.path)), modeText(s.folder.st_mode));
    return {};
  });
  // A walk that ends on a folder ("/x/..") found no file.
  return why.isEmpty() && !file ? QStringLiteral("%1 is not a regular file").arg(subject) : why;
}

QString untrustedLibrary(const QString& path, const QString& subject) { return untrustedFile(path, Trust::Code, subject); }

QString plantedLink(const QString& path) {
  const std::string given = absolute(path);
  if (given.empty()) return {};
  return walk(given, plantedLinkAt);
}

}  // namespace korrin::sys
