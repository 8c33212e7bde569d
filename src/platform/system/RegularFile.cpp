// Whole regular files, read without blocking on anything else.
#include "platform/system/RegularFile.h"
#include "platform/system/FileNames.h"


#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace korrin::sys {

RegularFile::RegularFile(const QString& path) {
  // Without O_NONBLOCK the open of a FIFO waits for a writer that may never come; a regular
  // file reads the same with it.
  fd_ = ::open(encodeFileName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  examine();
}

RegularFile::RegularFile(int folder, const std::string& name) {
  fd_ = ::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
  examine();
}

void RegularFile::examine() {
  if (fd_ < 0) {
    error_ = errno;
    problem_ = error_ == ENOENT || error_ == ENOTDIR ? Problem::Missing : Problem::CannotOpen;
    return;
  }
  if (::fstat(fd_, &status_) != 0) {
    error_ = errno;
    problem_ = Problem::CannotExamine;
  } else if (S_ISDIR(status_.st_mode)) {
    problem_ = Problem::Folder;
  } else if (!S_ISREG(status_.st_mode)) {
    problem_ = Problem::NotRegular;
  }
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

RegularFile::Read RegularFile::readAll(qint64 maxBytes, QByteArray& bytes) {
  bytes.clear();
  if (problem_ != Problem::None) return Read::Failed;
  if (status_.st_size > maxBytes) return Read::TooLarge;
  bytes.reserve(static_cast<qsizetype>(std::min<qint64>(status_.st_size, maxBytes)) + 1);
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      return Read::Failed;
    }
    if (n == 0) return Read::Whole;
    if (bytes.size() + n > maxBytes) return Read::TooLarge;  // it grew while being read
    bytes.append(chunk, n);
  }
}

}  // namespace korrin::sys
