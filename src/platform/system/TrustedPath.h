// Paths walked once, on descriptors: every folder on the way is opened without following a link,
// judged by what the open descriptor says, and the last one is held open, so that what is then
// created, written, renamed, locked or loaded lies in the folder that was judged, whatever is
// renamed on the way meanwhile. Files trusted with code or settings are judged as ssh's strict
// modes and sudo judge theirs: owned by the user who runs the program or by root, and writable by
// no one else.
#pragma once

#include <QString>

#include <string>

#include <sys/stat.h>

namespace korrin::sys {

// Why a file with this status may not be trusted, with `subject` naming it ("it", "the folder
// /x"); empty when it is owned by the effective user or root and neither its group nor others
// may write it. A group no one but the owner belongs to (no other member, no other user's
// primary group: a user's own group under umask 002) counts as the owner's alone.
QString untrustedOwnership(const struct stat& status, const QString& subject);

// What a path is walked for. Every walk follows a symbolic link only where no one but its target's
// owner can have turned it: a link of this user or root; another user's link in a folder that no
// one but this user or root may change; or another user's link in a folder of that same user,
// leading to what that user owns (a team folder's own links). Anything else is refused (the
// kernel's protected_symlinks goes further for sticky folders only, where switched on).
// Write: a file to create or replace; its folders must exist. Code (a library) and Settings (a
// hive) further want every folder on the way owned by the user or root and writable by no one
// else, where a sticky folder of such an owner counts (as /tmp: no one else can rename or replace
// what lies in it), and the file a regular file trusted as untrustedOwnership says. A library's
// own folder admits no one else's files at all, sticky or not: Korrin's programs and libraries
// look for the libraries they need in their own folder first.
enum class Trust { Write, Code, Settings };

// Where a walk ended: the folder that holds the path's last name, open (O_PATH), and that name
// with what lstat finds there. A path that names a folder itself (walkFolder) has no name.
class HeldPath {
 public:
  HeldPath() = default;
  ~HeldPath();
  HeldPath(HeldPath&& other) noexcept;
  HeldPath& operator=(HeldPath&& other) noexcept;
  HeldPath(const HeldPath&) = delete;
  HeldPath& operator=(const HeldPath&) = delete;

  int folder() const { return folder_; }
  // The folder as reached, links resolved and ".." taken as the system takes it.
  const std::string& folderPath() const { return folderPath_; }
  const std::string& name() const { return name_; }
  // The path the walk ended on: the folder and the name.
  std::string path() const;
  // The path of `name` in the held folder.
  std::string pathOf(const std::string& name) const;
  // Whether `st` is the file the walk found under the name (not one put there since).
  bool isFound(const struct stat& st) const;
  bool exists() const { return exists_; }
  const struct stat& status() const { return status_; }

  // Opens the name in the held folder without following a link; -1 with errno set.
  int open(int flags, mode_t mode = 0) const;

 private:
  friend class Walker;
  int folder_ = -1;
  std::string folderPath_;
  std::string name_;
  bool exists_ = false;
  struct stat status_ {};
};

// Walks `path` (relative ones from the working folder) for `use`; empty when it may be used, and
// `out` then holds its folder (with exists() false when nothing lies under the name yet).
// Otherwise why not, naming what was refused ("the folder /x can be written by other users (mode
// 0777)"); `subject` names the file itself ("it"); missingFolder tells whether a folder on the
// way does not exist or is no folder. A walk that ends on a link goes on to where it leads, so that a saved link
// stays a link.
QString walkPath(const std::string& path, Trust use, HeldPath& out, const QString& subject = QStringLiteral("it"),
                 bool* missingFolder = nullptr);

// Walks to the folder `path` itself, held as out.folder(). With `create`, missing folders are
// made on the way (mode 0700), each only after the folder it goes into was judged.
QString walkFolder(const std::string& path, Trust use, HeldPath& out, bool create = false);

// Why the file at `path` may not be trusted with `use`, `subject` naming it; empty when it may.
QString untrustedFile(const QString& path, Trust use, const QString& subject = QStringLiteral("it"));

// untrustedFile(path, Trust::Code, subject).
QString untrustedLibrary(const QString& path, const QString& subject = QStringLiteral("it"));

}  // namespace korrin::sys
