// Write beside, flush, rename; the names of the temporary files and the sweep of stale ones.
#include "platform/system/AtomicFile.h"
#include "platform/system/FileNames.h"

#include <QRandomGenerator>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korrin::sys {
namespace {

// Untouched this long, a temporary file has no writer left (a writer keeps writing it).
constexpr std::time_t kStaleSeconds = 24 * 60 * 60;
// Room left in a 255-byte name for the decorations and a writer's own suffix.
constexpr std::size_t kMaxStem = 180;

std::mutex hookMutex;
WriteStepHook hook;

void step(WriteStep s, const std::string& target, const std::string& temp) {
  WriteStepHook h;
  {
    std::lock_guard lock(hookMutex);
    h = hook;
  }
  if (h) h(s, target, temp);
}

const char* actionText(AtomicWriteError::Action action) {
  switch (action) {
    case AtomicWriteError::Action::Refused: return "it is refused";
    case AtomicWriteError::Action::Create: return "cannot create a temporary file beside it";
    case AtomicWriteError::Action::Write: return "cannot write it";
    case AtomicWriteError::Action::Permissions: return "cannot set its permissions";
    case AtomicWriteError::Action::Flush: return "cannot flush it to disk";
    case AtomicWriteError::Action::Replace: return "cannot replace it";
  }
  return "cannot write it";
}

// Eight hex digits naming this host, so that a process id is only judged where it ran (a
// shared folder may be written from several machines).
std::string hostTag() {
  char name[256] = {};
  ::gethostname(name, sizeof name - 1);
  std::uint32_t h = 2166136261u;
  for (const char* c = name; *c; ++c) h = (h ^ static_cast<unsigned char>(*c)) * 16777619u;
  char out[9];
  std::snprintf(out, sizeof out, "%08x", h);
  return out;
}

std::string prefix(const std::string& fileName) { return "." + fileName.substr(0, kMaxStem) + ".korrin-"; }

// A writer's temporary names for `fileName`: this stem and six random characters.
std::string tempStem(const std::string& fileName) {
  return prefix(fileName) + hostTag() + "-" + std::to_string(::getpid()) + ".";
}

bool allAlnum(const std::string& s, std::size_t from, std::size_t count) {
  if (from + count > s.size()) return false;
  for (std::size_t i = from; i < from + count; ++i)
    if (!std::isalnum(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

// "<host>-<pid>.XXXXXX" or "<host>-<pid>.XXXXXX.XXXXXX"; pid 0 when `rest` is not of our naming.
long parseRest(const std::string& rest, std::string& host) {
  if (rest.size() < 8 + 1 + 1 + 7 || rest[8] != '-') return 0;
  host = rest.substr(0, 8);
  std::size_t i = 9;
  long pid = 0;
  while (i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i])) && i < 9 + 9)
    pid = pid * 10 + (rest[i++] - '0');
  if (i == 9 || i >= rest.size() || rest[i] != '.' || !allAlnum(rest, i + 1, 6)) return 0;
  i += 7;
  if (i == rest.size()) return pid;
  if (rest[i] != '.' || !allAlnum(rest, i + 1, 6) || i + 7 != rest.size()) return 0;
  return pid;
}

bool processGone(long pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

QString kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return QStringLiteral("a folder");
  if (S_ISCHR(mode)) return QStringLiteral("a character device");
  if (S_ISBLK(mode)) return QStringLiteral("a block device");
  if (S_ISFIFO(mode)) return QStringLiteral("a FIFO");
  if (S_ISSOCK(mode)) return QStringLiteral("a socket");
  return QStringLiteral("something else");
}

}  // namespace

std::string randomSuffix() {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string out;
  for (int i = 0; i < 6; ++i) out.push_back(letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))]);
  return out;
}

const char* writeStepName(WriteStep s) {
  switch (s) {
    case WriteStep::FolderJudged: return "folder-judged";
    case WriteStep::TempCreated: return "temp-created";
    case WriteStep::TempWritten: return "temp-written";
    case WriteStep::BeforeSync: return "before-sync";
    case WriteStep::BeforeRename: return "before-rename";
    case WriteStep::AfterRename: return "after-rename";
  }
  return "?";
}

void setWriteStepHook(WriteStepHook h) {
  std::lock_guard lock(hookMutex);
  hook = std::move(h);
}

AtomicWriteError::AtomicWriteError(Action action, int error)
    : std::runtime_error(std::string(actionText(action)) + ": " + std::strerror(error)),
      action_(action),
      error_(error) {}

AtomicWriteError::AtomicWriteError(const QString& refusal)
    : std::runtime_error(refusal.toStdString()), action_(Action::Refused), error_(EACCES) {}

mode_t newFileMode() {
  // Read without changing it: setting it even for a moment would touch other threads' files.
  if (FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
    std::fclose(status);
    if (found) return 0666 & ~static_cast<mode_t>(mask);
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

AtomicFile::AtomicFile(std::string target) {
  HeldPath held;
  if (const QString why = walkPath(target, Trust::Write, held); !why.isEmpty()) throw AtomicWriteError(why);
  name_ = held.name();
  held_ = std::move(held);
  create();
}

AtomicFile::AtomicFile(HeldPath folder, std::string name) : held_(std::move(folder)), name_(std::move(name)) {
  create();
}

void AtomicFile::create() {
  if (!held_.name().empty() && held_.name() != name_) throw AtomicWriteError(AtomicWriteError::Action::Create, EINVAL);
  target_ = held_.pathOf(name_);
  const int dir = held_.folder();
  struct stat existing {};
  if (::fstatat(dir, name_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(existing.st_mode)) {
    // The rename would put a file in place of a device, a FIFO or a folder a program relies on.
    throw AtomicWriteError(QStringLiteral("it is %1, not a regular file; it is not replaced").arg(kindOf(existing.st_mode)));
  }
  step(WriteStep::FolderJudged, target_, {});
  sweepStaleTemps(dir, name_);
  const std::string stem = tempStem(name_);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = stem + randomSuffix();
    fd_ = ::openat(dir, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
      tempName_ = name;
      temp_ = held_.pathOf(name);
      break;
    }
    if (errno != EEXIST) throw AtomicWriteError(AtomicWriteError::Action::Create, errno);
  }
  if (fd_ < 0) throw AtomicWriteError(AtomicWriteError::Action::Create, EEXIST);
  step(WriteStep::TempCreated, target_, temp_);
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) {
    // Only the file this object created goes, not whatever was put under its name.
    if (!committed_ && tempIsMine()) ::unlinkat(held_.folder(), tempName_.c_str(), 0);
    ::close(fd_);
  }
}

bool AtomicFile::tempIsMine() const {
  struct stat mine {}, there {};
  return ::fstat(fd_, &mine) == 0 && ::fstatat(held_.folder(), tempName_.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
         sameFile(mine, there);
}

int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

void AtomicFile::write(std::string_view bytes) {
  if (const int error = writeAll(fd_, bytes)) throw AtomicWriteError(AtomicWriteError::Action::Write, error);
}

void AtomicFile::commitKeepingMode(bool modeMayFail, mode_t ceiling, gid_t sourceGroup) {
  struct stat old {};
  mode_t mode = newFileMode();
  // Only the user's own file gives its mode and group: one someone else left at the name (a
  // colleague's open file in a team folder) says nothing of who may read this one.
  if (::fstatat(held_.folder(), name_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode) &&
      old.st_uid == ::geteuid()) {
    // The group first: giving a file a group may clear its set-group bit.
    if (old.st_gid != ::getegid()) (void)::fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
    mode = old.st_mode & 0777;
  }
  mode &= ceiling;
  // A group other than the source's (a setgid folder's, the replaced file's) reads nothing the
  // source kept from others.
  struct stat mine {};
  if (sourceGroup != static_cast<gid_t>(-1) && !(ceiling & S_IROTH) && ::fstat(fd_, &mine) == 0 &&
      mine.st_gid != sourceGroup)
    mode &= ~static_cast<mode_t>(S_IRWXG);
  commit(mode, modeMayFail);
}

void AtomicFile::commit(mode_t mode, bool modeMayFail) {
  step(WriteStep::TempWritten, target_, temp_);
  if (::fchmod(fd_, mode & 07777) != 0 && !modeMayFail)
    throw AtomicWriteError(AtomicWriteError::Action::Permissions, errno);
  step(WriteStep::BeforeSync, target_, temp_);
  if (::fsync(fd_) != 0) throw AtomicWriteError(AtomicWriteError::Action::Flush, errno);
  step(WriteStep::BeforeRename, target_, temp_);
  // What the rename moves must be the file written: another one put under the temporary name
  // (a folder others may write) would otherwise take the target's place.
  if (!tempIsMine()) throw AtomicWriteError(AtomicWriteError::Action::Replace, EEXIST);
  if (::renameat(held_.folder(), tempName_.c_str(), held_.folder(), name_.c_str()) != 0)
    throw AtomicWriteError(AtomicWriteError::Action::Replace, errno);
  committed_ = true;
  const int fd = std::exchange(fd_, -1);
  // A failed close may report a write the file system deferred; the new file is in place.
  ::close(fd);
  step(WriteStep::AfterRename, target_, temp_);
  // Make the rename itself durable; the new file is complete whether or not this succeeds.
  const int dir = ::openat(held_.folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

std::string atomicTempTemplate(const std::string& dir, const std::string& fileName) {
  return dir + "/" + tempStem(fileName) + "XXXXXX";
}

void sweepStaleTemps(const std::string& dir, const std::string& fileName) {
  const int dfd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  sweepStaleTemps(dfd, fileName);
  ::close(dfd);
}

void sweepStaleTemps(int folder, const std::string& fileName) {
  const std::string start = prefix(fileName);
  const std::string host = hostTag();
  const int dfd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  DIR* d = ::fdopendir(dfd);
  if (!d) {
    ::close(dfd);
    return;
  }
  const std::time_t now = std::time(nullptr);
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.compare(0, start.size(), start) != 0) continue;
    std::string writerHost;
    const long pid = parseRest(name.substr(start.size()), writerHost);
    if (pid <= 0) continue;
    struct stat st;
    if (::fstatat(dfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // Only plain files, and only this user's: another user's writer is none of our business.
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    const bool gone = writerHost == host && processGone(pid);
    if (gone || now - st.st_mtime > kStaleSeconds) ::unlinkat(dfd, name.c_str(), 0);
  }
  ::closedir(d);
}

}  // namespace korrin::sys
