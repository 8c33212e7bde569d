// The trust check before dlopen, and the load of the very file that was checked.
#include "platform/addins/TrustedLibrary.h"

#include "platform/system/FileNames.h"
#include "platform/system/TrustedPath.h"

#include <QStringList>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korrin::addins {

namespace {

// Korrin's libraries load one another: a chain longer than this is no build of ours.
constexpr int kMaxDepth = 8;

QString errorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The file names of the libraries the build makes.
const QStringList& neighbourNames() {
  static const QStringList names = QStringLiteral(KORRIN_LIBRARY_FILES).split(QLatin1Char(','));
  return names;
}

bool readAt(int fd, void* into, std::size_t size, off_t offset) {
  return ::pread(fd, into, size, offset) == static_cast<ssize_t>(size);
}

// The names a 64-bit ELF library needs (DT_NEEDED), read from its dynamic section; none when the
// file is no such library (dlopen then says what is wrong with it).
QStringList neededNames(int fd) {
  QStringList names;
  Elf64_Ehdr header{};
  if (!readAt(fd, &header, sizeof header, 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr))
    return names;
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  if (sections.empty() ||
      !readAt(fd, sections.data(), sections.size() * sizeof(Elf64_Shdr), static_cast<off_t>(header.e_shoff)))
    return names;
  for (const Elf64_Shdr& section : sections) {
    if (section.sh_type != SHT_DYNAMIC || section.sh_link >= sections.size()) continue;
    const Elf64_Shdr& strings = sections[section.sh_link];
    if (section.sh_size > (1u << 20) || strings.sh_size > (16u << 20)) return names;
    std::vector<Elf64_Dyn> entries(section.sh_size / sizeof(Elf64_Dyn));
    std::string text(strings.sh_size, '\0');
    if (!readAt(fd, entries.data(), entries.size() * sizeof(Elf64_Dyn), static_cast<off_t>(section.sh_offset)) ||
        !readAt(fd, text.data(), text.size(), static_cast<off_t>(strings.sh_offset)))
      return names;
    for (const Elf64_Dyn& entry : entries) {
      if (entry.d_tag == DT_NULL) break;
      if (entry.d_tag != DT_NEEDED || entry.d_un.d_val >= text.size()) continue;
      names << QString::fromLocal8Bit(text.c_str() + entry.d_un.d_val);
    }
    break;
  }
  return names;
}

// Korrin's own libraries beside `path`, which link one another from their own folder, judged as
// it is (a missing one is looked for elsewhere and not judged here).
QString neighbourRefusal(const QString& path) {
  const QString folder = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
  for (const QString& name : neighbourNames()) {
    const QString neighbour = folder + name;
    if (neighbour == path) continue;
    struct stat st {};
    if (::lstat(sys::encodeFileName(neighbour).constData(), &st) != 0 && errno == ENOENT) continue;
    const QString subject = QStringLiteral("the library %1 beside it").arg(neighbour);
    if (QString why = sys::untrustedLibrary(neighbour, subject); !why.isEmpty()) return why;
  }
  return {};
}

// The name dlopen is given for descriptor `fd`. The linker takes a name it loaded before for that
// library again, by its text: once a descriptor is closed its number names other files, so each
// load through one number spells it anew, the count of earlier loads written in binary as "/."
// and "//" ("/proc/self/fd/./5", "/proc/self/fd/.///5"): the name grows with the count's digits,
// not with the count.
QByteArray descriptorName(int fd) {
  static std::mutex mutex;
  static std::map<int, unsigned long long> loadsThrough;
  std::lock_guard lock(mutex);
  const unsigned long long earlier = loadsThrough[fd]++;
  QByteArray name = "/proc/self/fd";
  if (earlier > 0)
    for (int bit = 63 - __builtin_clzll(earlier); bit >= 0; --bit) name += (earlier >> bit) & 1 ? "/." : "//";
  return name + '/' + QByteArray::number(fd);
}

// The linker knows a library loaded through a descriptor by the descriptor's name, which leads
// nowhere once it is closed (and to " (deleted)" once the file is replaced): it is told the path
// that was judged instead, so that the library finds its own folder (dladdr) where it was loaded.
void nameLoaded(void* handle, const QByteArray& path) {
  struct link_map* map = nullptr;
  if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map) return;
  if (std::strncmp(map->l_name, "/proc/self/fd/", 14) != 0) return;  // loaded before, by its name
  // The linker frees this name when it unloads the library; the old one is left, since another
  // thread may be reading it.
  if (char* name = ::strdup(path.constData())) map->l_name = name;
}

void* openChecked(const QString& path, int flags, QString* why, int depth) {
  const QByteArray name = sys::encodeFileName(path);
  // Walked once; the file opened is the one the walk ended on in the folder it holds, and
  // dlopen loads that open file, so that nothing put under the name after the check is run.
  // Without waiting on a FIFO.
  sys::HeldPath held;
  if (QString refused = sys::walkPath(name.toStdString(), sys::Trust::Code, held); !refused.isEmpty()) {
    *why = refused;
    return nullptr;
  }
  if (!held.exists()) {
    *why = QStringLiteral("it does not exist");
    return nullptr;
  }
  const int fd = held.open(O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    *why = errorText(errno);
    return nullptr;
  }
  struct stat opened {};
  if (::fstat(fd, &opened) != 0) {
    *why = errorText(errno);
    ::close(fd);
    return nullptr;
  }
  QString refused;
  if (!held.isFound(opened))
    refused = QStringLiteral("it was replaced while it was examined");
  if (refused.isEmpty()) refused = neighbourRefusal(path);
  if (!refused.isEmpty()) {
    *why = refused;
    ::close(fd);
    return nullptr;
  }
  // Loaded through the descriptor, the library's own folder is no longer where the dynamic
  // linker looks for what it needs ($ORIGIN): Korrin's libraries it needs from beside it are
  // loaded first, each the same way, and the linker then finds them loaded by name.
  const QString folder = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
  for (const QString& needed : neededNames(fd)) {
    if (!neighbourNames().contains(needed)) continue;
    const QByteArray neededName = sys::encodeFileName(needed);
    if (void* loaded = ::dlopen(neededName.constData(), RTLD_LAZY | RTLD_NOLOAD)) {
      ::dlclose(loaded);
      continue;
    }
    struct stat st {};
    if (::lstat(sys::encodeFileName(folder + needed).constData(), &st) != 0 && errno == ENOENT) continue;
    if (depth >= kMaxDepth) {
      *why = QStringLiteral("its libraries need one another without end");
      ::close(fd);
      return nullptr;
    }
    QString neighbourWhy;
    if (!openChecked(folder + needed, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE, &neighbourWhy, depth + 1)) {
      *why = QStringLiteral("the library %1 beside it: %2").arg(folder + needed, neighbourWhy);
      ::close(fd);
      return nullptr;
    }
  }
  ::dlerror();
  void* handle = ::dlopen(descriptorName(fd).constData(), flags);
  if (!handle) {
    const char* text = ::dlerror();
    *why = text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error");
  } else {
    nameLoaded(handle, name);
  }
  // Mapped, the library needs its descriptor no more.
  ::close(fd);
  return handle;
}

}  // namespace

QString libraryRefusal(const QString& path) {
  if (QString why = sys::untrustedLibrary(path); !why.isEmpty()) return why;
  return neighbourRefusal(path);
}

void* openTrustedLibrary(const QString& path, int flags, QString* why) { return openChecked(path, flags, why, 0); }

}  // namespace korrin::addins
