// Writes a new zip archive straight to its file: new data deflated, entries of a ZipReader
// copied with their compressed bytes. Each entry goes out as it is added, through one buffer
// of fixed size, so that what the writer holds does not grow with what it copies.
#pragma once

#include "platform/zip/ZipReader.h"

#include <QString>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korrin::zip {

// An entry's data deflated as the writer deflates what addData gets (raw deflate at level 6,
// zlib's window and memory settings): written with addDeflated it gives the same bytes.
struct Deflated {
  std::string bytes;
  std::uint32_t crc = 0;
  std::uint64_t size = 0;
};
// Data this large or larger is refused (deflateEntry throws std::length_error; the writer
// names the part): its size does not fit the fields an entry without zip64 sizes has.
inline constexpr std::uint64_t kMaxDeflatedBytes = 0xFFFFFFFFull;
Deflated deflateEntry(std::string_view data);
// The CRC an entry holding these bytes has.
std::uint32_t crcOf(std::string_view data);
// Whether `deflated` unpacks to exactly these bytes; crc is crcOf(data).
bool deflatedHolds(const Deflated& deflated, std::string_view data, std::uint32_t crc);

class ZipWriter {
 public:
  // Sizes and offsets from this value on are written in zip64 form.
  static constexpr std::uint64_t kZip64From = 0xFFFFFFFFull;

  // Creates (or truncates) the archive at path. Errors name displayName (the file the archive
  // becomes), or path when it is empty. zip64From is lowered by tests only.
  ZipWriter(const QString& path, FailFn fail, const QString& displayName = {},
            std::uint64_t zip64From = kZip64From);
  // Writes the archive through `fd`, which the caller created and keeps: close() leaves it
  // open, and nothing is opened by name. Errors name displayName.
  ZipWriter(int fd, FailFn fail, const QString& displayName, std::uint64_t zip64From = kZip64From);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Deflates data for the entry `name`, refusing data of kMaxDeflatedBytes or more.
  Deflated deflate(const std::string& name, std::string_view data);
  void addData(const std::string& name, std::string_view data, std::time_t mtime);
  // Adds data deflated beforehand; several entries may share one.
  void addDeflated(const std::string& name, const Deflated& data, std::time_t mtime);
  // Copies `entry` of `source` as it is packed, refusing it (naming the part and the source)
  // when its bytes do not hold what the directory says: method, sizes and CRC, or when it would
  // unpack past what the source's read policy accepts. An entry found sound once is not
  // checked again by later copies from the same opened source.
  void addCopy(const std::string& name, const std::shared_ptr<ZipReader>& source, const Entry& entry);
  // Writes the central directory and closes the file.
  void close();
  // The entries written so far (name, method, CRC and sizes), each from data this writer
  // deflated or a copy it found sound: for ZipReader::trustWritten on the written file.
  std::vector<Entry> written() const;

 private:
  struct Record {
    std::string name;
    std::uint16_t method = 0;
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    std::uint32_t crc = 0;
    std::uint64_t packedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
    bool sound = false;  // its data was deflated here or its copy passed the check
  };
  [[noreturn]] void failWith(const std::string& name, const QString& what);
  [[noreturn]] void cannotWrite(int code);
  // Fails naming the entry when its data is kMaxDeflatedBytes or more.
  void refuseFrom4GiB(const std::string& name, std::uint64_t size);
  // Writes the local header of an entry and records it for the central directory.
  void beginEntry(Record record, std::time_t mtime);
  void put(std::string_view bytes);
  void flush();

  QString displayName_;
  FailFn fail_;
  std::uint64_t zip64From_;
  int fd_ = -1;
  bool ownsFd_ = true;
  std::unique_ptr<char[]> buffer_;
  std::unique_ptr<char[]> scratch_;  // inflated bytes of a copy being checked
  std::size_t used_ = 0;
  std::uint64_t written_ = 0;  // bytes of the archive so far, in the file and the buffer
  std::vector<Record> records_;
  std::unordered_map<std::string, std::size_t> names_;  // case-folded name -> its record
};

}  // namespace korrin::zip
