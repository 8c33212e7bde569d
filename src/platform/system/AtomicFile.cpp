// Write beside, flush, rename; the names of the temporary files and the sweep of stale ones.
#include "platform/system/AtomicFile.h"
#include "platform/system/FileNames.h"
#include "platform/system/TrustedPath.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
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

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

const char* writeStepName(WriteStep s) {
  switch (s) {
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

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {
  const std::string dir = folderOf(target_);
  const std::string fileName = target_.substr(target_.rfind('/') + 1);
  // The rename replaces a link in the target's place rather than following it; a link another
  // user planted on the way to the folder would still turn the write elsewhere. Refused as the
  // kernel refuses a link it does not follow.
  if (!plantedLink(decodeFileName(QByteArrayView(dir.data(), static_cast<qsizetype>(dir.size())))).isEmpty())
    throw AtomicWriteError(AtomicWriteError::Action::Create, EACCES);
  sweepStaleTemps(dir, fileName);
  std::string pattern = atomicTempTemplate(dir, fileName);
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back(0);
  fd_ = ::mkostemp(buf.data(), O_CLOEXEC);
  if (fd_ < 0) throw AtomicWriteError(AtomicWriteError::Action::Create, errno);
  temp_ = buf.data();
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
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

void AtomicFile::closeDescriptor() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) throw AtomicWriteError(AtomicWriteError::Action::Write, errno);
}

void AtomicFile::commit(mode_t mode, bool modeMayFail) {
  step(WriteStep::TempWritten, target_, temp_);
  // A writer that wrote by name may have put a file of its own in the temporary's place.
  if (fd_ < 0) {
    fd_ = ::open(temp_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) throw AtomicWriteError(AtomicWriteError::Action::Write, errno);
  }
  if (::fchmod(fd_, mode & 07777) != 0 && !modeMayFail)
    throw AtomicWriteError(AtomicWriteError::Action::Permissions, errno);
  step(WriteStep::BeforeSync, target_, temp_);
  if (::fsync(fd_) != 0) throw AtomicWriteError(AtomicWriteError::Action::Flush, errno);
  const int fd = fd_;
  fd_ = -1;
  // A failed close may report a write the file system deferred.
  if (::close(fd) != 0 && errno != EINTR) throw AtomicWriteError(AtomicWriteError::Action::Write, errno);
  step(WriteStep::BeforeRename, target_, temp_);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) throw AtomicWriteError(AtomicWriteError::Action::Replace, errno);
  committed_ = true;
  step(WriteStep::AfterRename, target_, temp_);
  // Make the rename itself durable; the new file is complete whether or not this succeeds.
  const int dir = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

std::string atomicTempTemplate(const std::string& dir, const std::string& fileName) {
  return dir + "/" + prefix(fileName) + hostTag() + "-" + std::to_string(::getpid()) + ".XXXXXX";
}

void sweepStaleTemps(const std::string& dir, const std::string& fileName) {
  const std::string start = prefix(fileName);
  const std::string host = hostTag();
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
