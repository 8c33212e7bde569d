// Whole files replaced atomically: written beside the target under a name that tells whose it
// is, flushed, renamed over the target. A reader sees the old file or the whole new one, also
// when the writer is killed at any moment; what a killed writer left beside the target goes
// on the next write to it.
#pragma once

#include "platform/system/TrustedPath.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korrin::sys {

// The steps of a write at which the test hook is called.
// FolderJudged comes after the walk held the target's folder and before anything is created in
// it; TempCreated after the temporary file was created and before anything is written to it.
enum class WriteStep { FolderJudged, TempCreated, TempWritten, BeforeSync, BeforeRename, AfterRename };
const char* writeStepName(WriteStep step);

// For tests: called at every step of every atomic write in this process, with the target and
// the temporary file. It may throw to make the write fail there, or stop the process. Empty:
// no hook.
using WriteStepHook = std::function<void(WriteStep step, const std::string& target, const std::string& temp)>;
void setWriteStepHook(WriteStepHook hook);

// A failed step, with the system's error number; the target is then as it was. Refused: the
// walk to the target refused it (what() says why, error() is EACCES).
class AtomicWriteError : public std::runtime_error {
 public:
  enum class Action { Refused, Create, Write, Permissions, Flush, Replace };
  AtomicWriteError(Action action, int error);
  explicit AtomicWriteError(const QString& refusal);
  Action action() const { return action_; }
  int error() const { return error_; }

 private:
  Action action_;
  int error_;
};

// Writes all of `bytes` to `fd`, going on after an interruption. 0, or the error number (EIO
// when the descriptor takes nothing more).
int writeAll(int fd, std::string_view bytes);

// Six letters and digits no one can guess, as mkstemp's.
std::string randomSuffix();

// The mode a new file of this user gets: 0666 without the umask's bits.
mode_t newFileMode();

class AtomicFile {
 public:
  // Walks to `target` (sys::walkPath, Trust::Write: a link there is followed, so that it stays a
  // link) and holds its folder; refuses what lies there when it is not a regular file; removes
  // the stale temporary files of the target, then creates a fresh one beside it, exclusively,
  // mode 0600, relative to the held folder. Throws AtomicWriteError.
  explicit AtomicFile(std::string target);
  // The same in a folder the caller walked to and holds: the file `name` in it.
  AtomicFile(HeldPath folder, std::string name);
  // Removes the temporary file unless the write was committed.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // The file replaced, where the walk led: folder and name.
  const std::string& target() const { return target_; }
  // What the target is now (exists() false for a new file), and the folder held.
  const HeldPath& held() const { return held_; }
  // The temporary file's descriptor, for a writer of its own (it must not close it).
  int descriptor() const { return fd_; }
  // Whether the rename put the file in place (also when a later step failed).
  bool committed() const { return committed_; }

  // Appends to the temporary file. Throws AtomicWriteError.
  void write(std::string_view bytes);
  // Gives the temporary file `mode`, flushes it to disk, renames it over the target and makes
  // the rename durable, all through the descriptors. Throws AtomicWriteError; before the rename
  // the target is untouched. With modeMayFail a folder whose file system keeps no modes (a FAT
  // stick) is written anyway.
  void commit(mode_t mode, bool modeMayFail = false);
  // commit with the mode the file has: a replaced file of the user's own keeps its mode and,
  // where the user may give it, its group; anything else takes newFileMode(). Either is kept
  // within `ceiling`, and where the file's group is not `sourceGroup` (the group of what it was
  // written from; -1: none) and the ceiling lets others read nothing, its group reads nothing.
  void commitKeepingMode(bool modeMayFail = false, mode_t ceiling = 0777, gid_t sourceGroup = static_cast<gid_t>(-1));

 private:
  void create();
  // Whether the temporary name still leads to the file this object writes.
  bool tempIsMine() const;
  HeldPath held_;
  std::string name_;
  std::string target_;
  std::string temp_;
  std::string tempName_;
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
// The same in a folder held open.
void sweepStaleTemps(int folder, const std::string& fileName);

}  // namespace korrin::sys
