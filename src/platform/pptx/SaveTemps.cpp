// Temporary files of a save: a name that tells whose they are, and the sweep of stale ones.
#include "platform/pptx/SaveTemps.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korrin::pptx {
namespace {

// Untouched this long, a temporary file has no writer left (a writer keeps writing it).
constexpr std::time_t kStaleSeconds = 24 * 60 * 60;
// Room left in a 255-byte name for the decorations and the writer's own suffix.
constexpr std::size_t kMaxStem = 180;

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

std::string prefix(const std::string& fileName) {
  return "." + fileName.substr(0, kMaxStem) + ".korrin-";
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

}  // namespace

std::string saveTempTemplate(const std::string& dir, const std::string& fileName) {
  return dir + "/" + prefix(fileName) + hostTag() + "-" + std::to_string(::getpid()) + ".XXXXXX";
}

void sweepStaleSaveTemps(const std::string& dir, const std::string& fileName) {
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

}  // namespace korrin::pptx
