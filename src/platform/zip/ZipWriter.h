// Writes a new zip archive through libzip: new data deflated, entries of a ZipReader copied
// with their compressed bytes.
#pragma once

#include "platform/zip/ZipReader.h"

#include <QString>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct zip;
struct zip_source;

namespace korrin::zip {

// An entry's data deflated as the writer deflates what addData gets (raw deflate at level 6,
// the library's window and memory settings): written with addDeflated it gives the same bytes.
struct Deflated {
  std::string bytes;
  std::uint32_t crc = 0;
  std::uint64_t size = 0;
};
Deflated deflateEntry(std::string_view data);
// The CRC an entry holding these bytes has.
std::uint32_t crcOf(std::string_view data);
// Whether `deflated` unpacks to exactly these bytes; crc is crcOf(data).
bool deflatedHolds(const Deflated& deflated, std::string_view data, std::uint32_t crc);

struct DeflatedSource;

class ZipWriter {
 public:
  // Creates (or truncates) the archive at path; nothing is written before close(). Errors
  // name displayName (the file the archive becomes), or path when it is empty.
  ZipWriter(const QString& path, FailFn fail, const QString& displayName = {});
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  void addData(const std::string& name, std::string data, std::time_t mtime);
  // Adds data deflated beforehand; several entries may share one.
  void addDeflated(const std::string& name, std::shared_ptr<const Deflated> data, std::time_t mtime);
  // Copies `entry` of `source` without inflating it.
  void addCopy(const std::string& name, const std::shared_ptr<ZipReader>& source, const Entry& entry);
  void close();

 private:
  // Adds src (owned from here on) as an entry the archive deflates, or raises.
  void addDeflating(const std::string& name, zip_source* src, std::time_t mtime);
  [[noreturn]] void failWith(const std::string& name, const QString& what);
  // Writes the archive made in memory to path.
  void writeArchive();

  QString path_;
  QString displayName_;
  FailFn fail_;
  ::zip* zip_ = nullptr;
  zip_source* archive_ = nullptr;
  std::vector<std::unique_ptr<std::string>> buffers_;
  std::vector<std::unique_ptr<DeflatedSource>> deflated_;
  std::vector<std::shared_ptr<ZipReader>> sources_;
};

}  // namespace korrin::zip
