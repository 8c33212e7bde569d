// The zip container of an .xlsx, held in memory and read part by part with every size capped:
// declared sizes are never trusted, inflation is bounded per part, by ratio and in total.
#pragma once

#include "platform/workbook/Workbook.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>
#include <unordered_map>

struct zip;

namespace korrin::workbook {

// The bytes of one part, in a buffer that is never zero-filled first (a sheet can unpack to
// hundreds of megabytes).
class PartBytes {
 public:
  PartBytes() = default;
  ~PartBytes();
  PartBytes(PartBytes&& other) noexcept;
  PartBytes& operator=(PartBytes&& other) noexcept;
  PartBytes(const PartBytes&) = delete;
  PartBytes& operator=(const PartBytes&) = delete;

  std::string_view view() const { return {data_, size_}; }
  std::size_t size() const { return size_; }

 private:
  friend class ZipPackage;
  // Makes room for capacity bytes, keeping the first size_; false when memory runs out.
  bool reserve(std::size_t capacity);

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

class ZipPackage {
 public:
  // Throws AppError naming fileName when the bytes are not a zip archive libzip can read.
  ZipPackage(QByteArray bytes, QString fileName, const Limits& limits);
  ~ZipPackage();
  ZipPackage(const ZipPackage&) = delete;
  ZipPackage& operator=(const ZipPackage&) = delete;

  // Part names are matched exactly, then without regard to case (as package part names are).
  bool contains(const std::string& partName) const;
  // The part's bytes; throws AppError naming the file and the part when it is missing,
  // damaged (CRC, unsupported method, encryption) or over a limit.
  PartBytes read(const std::string& partName) const;

  // The total limit counts what one read holds at once: the parts read when the workbook
  // was opened plus those of the current table. setBaseline marks the first, startRead
  // forgets everything read since.
  void setBaseline() { baseline_ = totalRead_; }
  void startRead() const { totalRead_ = baseline_; }

 private:
  std::int64_t find(const std::string& partName) const;

  QByteArray bytes_;
  QString fileName_;
  Limits limits_;
  zip* archive_ = nullptr;
  std::unordered_map<std::string, std::int64_t> exact_;
  std::unordered_map<std::string, std::int64_t> folded_;
  mutable std::int64_t totalRead_ = 0;
  std::int64_t baseline_ = 0;
};

}  // namespace korrin::workbook
