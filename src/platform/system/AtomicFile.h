// Whole files replaced atomically: written beside the target under a name that tells whose it
// is, flushed, renamed over the target. A reader sees the old file or the whole new one, also
// when the writer is killed at any moment; what a killed writer left beside the target goes
// on the next write to it.
#pragma once

#include <sys/types.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korrin::sys {

// The steps of a write at which the test hook is called.
enum class WriteStep { TempWritten, BeforeSync, BeforeRename, AfterRename };
const char* writeStepName(WriteStep step);

// For tests: called at every step of every atomic write in this process, with the target and
// the temporary file. It may throw to make the write fail there, or stop the process. Empty:
// no hook.
using WriteStepHook = std::function<void(WriteStep step, const std::string& target, const std::string& temp)>;
void setWriteStepHook(WriteStepHook hook);

// A failed step, with the system's error number; the target is then as it was.
class AtomicWriteError : public std::runtime_error {
 public:
  enum class Action { Create, Write, Permissions, Flush, Replace };
  AtomicWriteError(Action action, int error);
  Action action() const { return action_; }
  int error() const { return error_; }

 private:
  Action action_;
  int error_;
};

// Writes all of `bytes` to `fd`, going on after an interruption. 0, or the error number (EIO
// when the descriptor takes nothing more).
int writeAll(int fd, std::string_view bytes);

class AtomicFile {
 public:
  // Removes the stale temporary files of `target` (a path whose links are already resolved),
  // then creates a fresh one beside it, exclusively, mode 0600. Throws AtomicWriteError, with
  // EACCES when a link another user planted lies on the way to its folder (sys::plantedLink).
  explicit AtomicFile(std::string target);
  // Removes the temporary file unless the write was committed.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  const std::string& target() const { return target_; }
  const std::string& tempPath() const { return temp_; }

  // Appends to the temporary file. Throws AtomicWriteError.
  void write(std::string_view bytes);
  // Closes this object's descriptor, for a writer that writes the temporary file by its name
  // (and may replace it with a file of its own).
  void closeDescriptor();
  // Gives the temporary file `mode`, flushes it to disk, renames it over the target and makes
  // the rename durable. Throws AtomicWriteError; before the rename the target is untouched.
  // With modeMayFail a folder whose file system keeps no modes (a FAT stick) is written anyway.
  void commit(mode_t mode, bool modeMayFail = false);

 private:
  std::string target_;
  std::string temp_;
  int fd_ = -1;
  bool committed_ = false;
};

// mkstemp template beside `fileName` in `dir`: "<dir>/.<fileName>.korrin-<host>-<pid>.XXXXXX".
// A writer that writes by name may add a ".XXXXXX" of its own while it writes.
std::string atomicTempTemplate(const std::string& dir, const std::string& fileName);

// Removes this user's temporary files of that naming for `fileName` in `dir` whose writer is
// gone: written on this host by a process that no longer runs, or untouched for a day. A
// live writer's file is never removed. Best effort: what cannot be removed stays.
void sweepStaleTemps(const std::string& dir, const std::string& fileName);

}  // namespace korrin::sys
