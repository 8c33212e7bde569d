// Files that readers take (registry hives, workbooks, presentations, SQLite data files): opened
// without waiting on a FIFO, examined through the descriptor, since a check by name could be
// answered by another file than the one then read, and read no further than a cap even when the
// file grows meanwhile.
#pragma once

#include <QByteArray>
#include <QString>

#include <string>

#include <sys/stat.h>

namespace korrin::sys {

class RegularFile {
 public:
  enum class Problem { None, Missing, Folder, NotRegular, CannotOpen, CannotExamine };
  enum class Read { Whole, TooLarge, Failed };

  explicit RegularFile(const QString& path);
  // The file `name` in the folder `folder` holds open, no link followed.
  RegularFile(int folder, const std::string& name);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  // Why the file cannot be read (None when it can), with the system's error number.
  Problem problem() const { return problem_; }
  int error() const { return error_; }
  const struct stat& status() const { return status_; }
  // The open descriptor (non-blocking), owned by this object; -1 when the file did not open.
  int descriptor() const { return fd_; }

  // The whole file into bytes, at most maxBytes of it; Failed leaves error() set.
  Read readAll(qint64 maxBytes, QByteArray& bytes);

 private:
  void examine();
  int fd_ = -1;
  Problem problem_ = Problem::None;
  int error_ = 0;
  struct stat status_ {};
};

}  // namespace korrin::sys
