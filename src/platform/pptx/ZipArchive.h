// A zip archive opened for reading, hiding libzip: entry names checked, sizes capped.
#pragma once

#include <QString>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

struct zip;

namespace korrin::pptx {

class ZipArchive {
 public:
  struct Entry {
    std::string name;
    std::uint64_t index = 0;
    std::uint64_t size = 0;            // as claimed by the archive
    std::uint64_t compressedSize = 0;  // as claimed by the archive
    std::uint16_t method = 0;
    std::time_t mtime = 0;
    bool directory = false;
  };

  // Throws a package error for a missing, empty, encrypted/legacy binary or damaged file,
  // and for unsafe or duplicate entry names.
  static std::shared_ptr<ZipArchive> openFile(const QString& path);
  static std::shared_ptr<ZipArchive> openMemory(std::string bytes, const QString& displayName);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  const QString& displayName() const { return displayName_; }
  const std::vector<Entry>& entries() const { return entries_; }
  // Inflates one entry, refusing more than maxBytes or a suspicious inflate ratio.
  std::string read(const Entry& entry, std::uint64_t maxBytes);
  // Bytes inflated so far by read() (for the package-wide cap).
  std::uint64_t bytesRead() const { return bytesRead_; }
  zip* handle() const { return zip_; }

 private:
  ZipArchive() = default;
  void load();
  static void checkName(const QString& file, const std::string& name);

  zip* zip_ = nullptr;
  std::string memory_;
  QString displayName_;
  std::vector<Entry> entries_;
  std::uint64_t bytesRead_ = 0;
};

}  // namespace korrin::pptx
