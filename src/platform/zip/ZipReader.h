// A zip archive opened for reading, hiding libzip: entry names checked, every entry inflated
// here with the caps acting while the data grows, and its CRC checked.
#pragma once

#include "platform/zip/Bytes.h"
#include "platform/zip/ReadPolicy.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct zip;
struct zip_source;
struct zip_error;

namespace korrin::zip {

// Raises the caller's error for the file, the entry ("" for the archive as a whole) and what
// was wrong; it must throw.
using FailFn = void (*)(const QString& file, const std::string& part, const QString& what);

// Sees an entry's bytes as they are inflated, before any cap judges them; it may throw (a
// reader that can tell what is wrong with the data says so before a cap speaks of size).
using WatchFn = std::function<void(std::string_view chunk)>;

// A name as part names compare: without regard to (ASCII) case.
std::string foldedName(std::string name);

struct Entry {
  std::string name;
  std::uint64_t index = 0;
  std::uint64_t size = 0;            // as claimed by the archive
  std::uint64_t compressedSize = 0;  // as claimed by the archive
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::time_t mtime = 0;
  bool directory = false;
  bool encrypted = false;
};

class ZipReader {
 public:
  // Fails for a missing, empty, encrypted/legacy binary (CFB) or damaged file, too many
  // entries, and (strict names) unsafe or repeated entry names.
  static std::shared_ptr<ZipReader> openFile(const QString& path, const ReadPolicy& policy,
                                             FailFn fail);
  static std::shared_ptr<ZipReader> openMemory(std::string bytes, const QString& displayName,
                                               const ReadPolicy& policy, FailFn fail);
  static std::shared_ptr<ZipReader> openMemory(QByteArray bytes, const QString& displayName,
                                               const ReadPolicy& policy, FailFn fail);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  const QString& displayName() const { return displayName_; }
  const std::vector<Entry>& entries() const { return entries_; }
  // Matched exactly, then without regard to case (as package part names are); nullptr if none.
  const Entry* find(const std::string& name) const;

  // The entry's bytes, refused beyond maxBytes (and the policy's entry cap), the package
  // total or the inflate ratio, and for unsupported methods, encryption or a CRC mismatch.
  Bytes read(const Entry& entry, std::uint64_t maxBytes, const WatchFn& watch = {}) const;
  Bytes read(const Entry& entry) const { return read(entry, policy_.maxEntryBytes); }

  // Bytes unpacked by read() so far, counted against the policy's total; a reader that
  // frees what it read may set it back.
  std::uint64_t bytesRead() const { return bytesRead_; }
  void setBytesRead(std::uint64_t bytes) const { bytesRead_ = bytes; }

  // Bytes inflated so far to check copies of its entries (ZipWriter::addCopy).
  std::uint64_t bytesChecked() const { return bytesChecked_; }

  // Reading back the file a ZipWriter just wrote: each of its entries that matches one the
  // writer wrote (ZipWriter::written()) by name, method, CRC and both sizes is taken as found
  // sound, so that copies from this archive do not inflate it again. Any other is checked as
  // ever.
  void trustWritten(const std::vector<Entry>& written) const;

 private:
  friend class ZipWriter;
  ZipReader(const QString& displayName, const ReadPolicy& policy, FailFn fail);
  [[noreturn]] void failWith(const std::string& part, const QString& what) const;
  // Makes a source of the first `length` bytes of the file; nullptr (and error set) if it cannot.
  using SourceFn = std::function<::zip_source*(std::uint64_t length, ::zip_error* error)>;
  void openMemorySource(void* data);
  // Opens the archive of the source's sourceSize_ bytes, or the one the last end record among
  // the last of them (`tail`) describes when bytes follow it; fails when neither opens.
  void openWith(std::string_view tail, const SourceFn& source);
  ::zip* openSourceOf(const SourceFn& source, std::uint64_t length, int flags, int& code);
  [[noreturn]] void failOnRepeatedName();
  void load();
  void checkName(const std::string& name) const;
  Bytes readPacked(const Entry& entry) const;
  // The most the policy lets the entry unpack to by its inflate ratio, and what is said of an
  // entry that unpacks to more than that or than `cap` bytes.
  std::uint64_t ratioCap(const Entry& entry) const;
  QString ratioRefusal() const;
  static QString sizeRefusal(std::uint64_t cap);
  // Whether a copy found the entry's packed bytes to hold what the directory says of them: a
  // later copy from this opened archive need not inflate them again.
  bool checked(const Entry& entry) const;
  void markChecked(const Entry& entry) const;

  QString displayName_;
  ReadPolicy policy_;
  FailFn fail_;
  ::zip* zip_ = nullptr;
  std::string memory_;
  QByteArray qmemory_;
  std::uint64_t sourceSize_ = 0;
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> exact_;
  std::unordered_map<std::string, std::size_t> folded_;
  mutable std::uint64_t bytesRead_ = 0;
  mutable std::uint64_t bytesChecked_ = 0;
  // By index, as the entry was when its copy was checked.
  mutable std::unordered_map<std::uint64_t, Entry> checked_;
};

}  // namespace korrin::zip
