// Writes a new zip archive through libzip: new data deflated, unchanged entries copied
// with their compressed bytes.
#pragma once

#include <QString>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

struct zip;

namespace korrin::pptx {

class ZipArchive;

class ZipWriter {
 public:
  // Creates (or truncates) the archive at path; nothing is written before close().
  explicit ZipWriter(const QString& path);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  void addData(const std::string& name, std::string data, std::time_t mtime);
  // Copies entry `index` of `source` without inflating it.
  void addCopy(const std::string& name, const std::shared_ptr<ZipArchive>& source,
               std::uint64_t index, std::uint16_t method, std::time_t mtime);
  void close();

 private:
  [[noreturn]] void fail(const std::string& name, const QString& what);

  QString path_;
  zip* zip_ = nullptr;
  std::vector<std::unique_ptr<std::string>> buffers_;
  std::vector<std::shared_ptr<ZipArchive>> sources_;
};

}  // namespace korrin::pptx
