// Writes a new zip archive through libzip: new data deflated, entries of a ZipReader copied
// with their compressed bytes.
#pragma once

#include "platform/zip/ZipReader.h"

#include <QString>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

struct zip;

namespace korrin::zip {

class ZipWriter {
 public:
  // Archives up to this size are built in memory and written in one go; larger ones are
  // written by libzip entry by entry.
  static constexpr std::uint64_t kInMemoryBytes = 64ull << 20;

  // Creates (or truncates) the file at path; the archive is written at close(). Errors name
  // displayName (the file the archive becomes), or path when it is empty.
  ZipWriter(const QString& path, FailFn fail, const QString& displayName = {},
            std::uint64_t inMemoryBytes = kInMemoryBytes);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  void addData(const std::string& name, std::string data, std::time_t mtime);
  // Copies `entry` of `source` without inflating it.
  void addCopy(const std::string& name, const std::shared_ptr<ZipReader>& source, const Entry& entry);
  void close();

 private:
  struct Item {
    std::string name;
    std::unique_ptr<std::string> data;  // new data, or...
    std::shared_ptr<ZipReader> source;  // ...an entry copied from there
    Entry entry;
    std::time_t mtime = 0;
  };
  [[noreturn]] void failWith(const std::string& name, const QString& what);
  [[noreturn]] void cannotWrite(const QString& why);
  void add(const Item& item);
  void writeOut(void* buffer);

  QString path_;
  QString displayName_;
  FailFn fail_;
  std::uint64_t inMemoryBytes_;
  int fd_ = -1;
  ::zip* zip_ = nullptr;
  std::vector<Item> items_;
};

}  // namespace korrin::zip
