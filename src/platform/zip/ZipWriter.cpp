// The zip format written directly: every entry's sizes and CRC are known before its data,
// so each goes out once, in order, with no seek back over a header.
#include "platform/zip/ZipWriter.h"

#include "platform/system/AtomicFile.h"
#include "platform/system/FileNames.h"

#include <zip.h>
#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <memory>
#include <stdexcept>
#include <utility>

namespace korrin::zip {

namespace {

// Level and settings of the deflate every new entry gets.
constexpr int kLevel = 6;
constexpr int kMemLevel = 9;

// One deflate (or inflate) state per thread, reset for every entry: its set-up is most of
// the cost of a small entry.
class StreamState {
 public:
  explicit StreamState(bool inflating) : inflating_(inflating) {
    ok_ = (inflating ? inflateInit2(&zs_, -MAX_WBITS)
                     : deflateInit2(&zs_, kLevel, Z_DEFLATED, -MAX_WBITS, kMemLevel, Z_DEFAULT_STRATEGY)) == Z_OK;
  }
  ~StreamState() {
    if (ok_) inflating_ ? inflateEnd(&zs_) : deflateEnd(&zs_);
  }
  StreamState(const StreamState&) = delete;
  StreamState& operator=(const StreamState&) = delete;
  z_stream* stream() {
    if (!ok_ || (inflating_ ? inflateReset(&zs_) : deflateReset(&zs_)) != Z_OK) return nullptr;
    return &zs_;
  }

 private:
  z_stream zs_{};
  bool inflating_ = false;
  bool ok_ = false;
};

// The thread's inflate state, reset; nullptr when zlib cannot give one.
z_stream* inflater() {
  thread_local StreamState state(true);
  return state.stream();
}

}  // namespace

std::uint32_t crcOf(std::string_view data) {
  return static_cast<std::uint32_t>(
      crc32_z(crc32_z(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

bool deflatedHolds(const Deflated& deflated, std::string_view data, std::uint32_t crc) {
  if (deflated.size != data.size() || deflated.crc != crc) return false;
  z_stream* zs = inflater();
  if (!zs) throw std::bad_alloc();
  std::string out(data.size() + 1, '\0');  // one more: data that unpacks longer shows
  zs->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.bytes.data()));
  zs->avail_in = static_cast<uInt>(deflated.bytes.size());
  zs->next_out = reinterpret_cast<Bytef*>(out.data());
  zs->avail_out = static_cast<uInt>(out.size());
  const int rc = inflate(zs, Z_FINISH);
  const std::size_t got = zs->total_out;
  return rc == Z_STREAM_END && got == data.size() && std::string_view(out.data(), got) == data;
}

Deflated deflateEntry(std::string_view data) {
  if (data.size() >= kMaxDeflatedBytes) throw std::length_error("entry too large to deflate");
  thread_local StreamState state(false);
  Deflated out;
  out.size = data.size();
  out.crc = crcOf(data);
  z_stream* zs = state.stream();
  if (!zs) throw std::bad_alloc();
  out.bytes.resize(deflateBound(zs, static_cast<uLong>(data.size())) + 16);
  zs->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs->avail_in = static_cast<uInt>(data.size());
  // In pieces of at most what avail_out counts: the bound of data near the limit exceeds it.
  for (;;) {
    const std::size_t done = zs->total_out;
    zs->next_out = reinterpret_cast<Bytef*>(out.bytes.data() + done);
    zs->avail_out = static_cast<uInt>(std::min<std::size_t>(out.bytes.size() - done, UINT_MAX));
    const int rc = deflate(zs, Z_FINISH);
    if (rc == Z_STREAM_END) break;
    if ((rc != Z_OK && rc != Z_BUF_ERROR) || zs->total_out == out.bytes.size()) throw std::bad_alloc();
  }
  out.bytes.resize(zs->total_out);
  // Held while alike parts may share it: the room deflate might have needed goes back now.
  out.bytes.shrink_to_fit();
  return out;
}

namespace {

constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEnd = 0x06054b50;
constexpr std::uint32_t kZip64End = 0x06064b50;
constexpr std::uint32_t kZip64Locator = 0x07064b50;
constexpr std::uint16_t kZip64Extra = 0x0001;
constexpr std::uint16_t kVersion = 20;       // deflate
constexpr std::uint16_t kVersionZip64 = 45;  // zip64 fields
constexpr std::uint16_t kUtf8Name = 1 << 11;
constexpr std::uint16_t kStore = 0;
constexpr std::uint16_t kDeflate = 8;
constexpr std::uint32_t kAll32 = 0xFFFFFFFFu;
constexpr std::uint16_t kAll16 = 0xFFFF;

// Output of one write: a piece bounds what the writer holds, and it is large enough that a
// save of thousands of small parts makes few system calls.
constexpr std::size_t kPiece = std::size_t(1) << 20;
// What a copied entry inflates into while it is checked.
constexpr std::size_t kScratch = std::size_t(64) << 10;

void le16(std::string& out, std::uint64_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void le32(std::string& out, std::uint64_t v) {
  le16(out, v & 0xFFFF);
  le16(out, (v >> 16) & 0xFFFF);
}
void le64(std::string& out, std::uint64_t v) {
  le32(out, v & kAll32);
  le32(out, v >> 32);
}

// The DOS date and time of a moment, local time as zip tools read it; 1980 at the earliest.
void dosStamp(std::time_t when, std::uint16_t& time, std::uint16_t& date) {
  thread_local std::time_t lastWhen = -1;
  thread_local std::uint16_t lastTime = 0, lastDate = 0;
  if (when != lastWhen) {
    std::tm tm{};
    if (!localtime_r(&when, &tm) || tm.tm_year < 80) {
      lastTime = 0;
      lastDate = (1 << 5) | 1;
    } else {
      const int year = std::min(tm.tm_year - 80, 127);
      lastDate = static_cast<std::uint16_t>((year << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
      lastTime = static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
    }
    lastWhen = when;
  }
  time = lastTime;
  date = lastDate;
}

bool asciiName(const std::string& name) {
  return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

ZipWriter::ZipWriter(const QString& path, FailFn fail, const QString& displayName, std::uint64_t zip64From)
    : displayName_(displayName.isEmpty() ? path : displayName), fail_(fail), zip64From_(zip64From) {
  fd_ = ::open(sys::encodeFileName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) cannotWrite(errno);
  // Left uninitialised: a small archive touches only the pages it fills.
  buffer_.reset(new char[kPiece]);
}

ZipWriter::ZipWriter(int fd, FailFn fail, const QString& displayName, std::uint64_t zip64From)
    : displayName_(displayName), fail_(fail), zip64From_(zip64From), fd_(fd), ownsFd_(false) {
  if (fd_ < 0) cannotWrite(EBADF);
  buffer_.reset(new char[kPiece]);
}

ZipWriter::~ZipWriter() {
  if (fd_ >= 0 && ownsFd_) ::close(fd_);
}

void ZipWriter::failWith(const std::string& name, const QString& what) {
  fail_(displayName_, name, what);
  std::abort();  // a FailFn that returns is a programming error
}

void ZipWriter::cannotWrite(int code) {
  failWith({}, QStringLiteral("cannot be written: %1").arg(QString::fromLocal8Bit(std::strerror(code))));
}

void ZipWriter::flush() {
  if (used_ == 0) return;
  if (const int code = sys::writeAll(fd_, std::string_view(buffer_.get(), used_))) cannotWrite(code);
  used_ = 0;
}

void ZipWriter::put(std::string_view bytes) {
  written_ += bytes.size();
  if (bytes.size() > kPiece - used_) {
    flush();
    // What would not fit goes out where it is rather than through the buffer.
    if (bytes.size() >= kPiece) {
      if (const int code = sys::writeAll(fd_, bytes)) cannotWrite(code);
      return;
    }
  }
  std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void ZipWriter::beginEntry(Record r, std::time_t mtime) {
  if (fd_ < 0) failWith(r.name, QStringLiteral("cannot add: the archive is closed"));
  if (r.name.empty() || r.name.size() > kAll16) failWith(r.name, QStringLiteral("cannot add: unusable entry name"));
  // Part names ignore case: two entries differing only in it are one part twice, and a reader
  // refuses the archive.
  if (const auto [at, fresh] = names_.emplace(foldedName(r.name), records_.size()); !fresh) {
    const std::string& held = records_[at->second].name;
    if (held == r.name) failWith(r.name, QStringLiteral("cannot add: the archive already holds an entry of this name"));
    failWith(r.name, QStringLiteral("cannot add: the archive already holds \"%1\", and part names ignore case")
                         .arg(QString::fromUtf8(held.c_str())));
  }
  dosStamp(mtime > 0 ? mtime : std::time(nullptr), r.dosTime, r.dosDate);
  r.offset = written_;
  const bool zip64 = r.size >= zip64From_ || r.packedSize >= zip64From_;
  std::string h;
  h.reserve(30 + r.name.size() + 20);
  le32(h, kLocalHeader);
  le16(h, zip64 ? kVersionZip64 : kVersion);
  le16(h, asciiName(r.name) ? 0 : kUtf8Name);
  le16(h, r.method);
  le16(h, r.dosTime);
  le16(h, r.dosDate);
  le32(h, r.crc);
  le32(h, zip64 ? kAll32 : r.packedSize);
  le32(h, zip64 ? kAll32 : r.size);
  le16(h, r.name.size());
  le16(h, zip64 ? 20 : 0);
  h += r.name;
  if (zip64) {
    le16(h, kZip64Extra);
    le16(h, 16);
    le64(h, r.size);
    le64(h, r.packedSize);
  }
  put(h);
  records_.push_back(std::move(r));
}

void ZipWriter::refuseFrom4GiB(const std::string& name, std::uint64_t size) {
  if (size >= kMaxDeflatedBytes)
    failWith(name, QStringLiteral("the part is %1 bytes, and a part of 4 GiB or more cannot be saved")
                       .arg(static_cast<qulonglong>(size)));
}

Deflated ZipWriter::deflate(const std::string& name, std::string_view data) {
  refuseFrom4GiB(name, data.size());
  return deflateEntry(data);
}

void ZipWriter::addData(const std::string& name, std::string_view data, std::time_t mtime) {
  addDeflated(name, deflate(name, data), mtime);
}

void ZipWriter::addDeflated(const std::string& name, const Deflated& data, std::time_t mtime) {
  refuseFrom4GiB(name, data.size);
  Record r;
  r.name = name;
  r.method = kDeflate;
  r.crc = data.crc;
  r.size = data.size;
  r.packedSize = data.bytes.size();
  r.sound = true;
  beginEntry(std::move(r), mtime);
  put(data.bytes);
}

void ZipWriter::addCopy(const std::string& name, const std::shared_ptr<ZipReader>& source, const Entry& entry) {
  // Packed bytes that no one reads on the way would carry damage into this and every later
  // save: they are judged as they pass, against what the directory says of them.
  const auto damaged = [&](const QString& what) {
    failWith(name, QStringLiteral("cannot copy from %1: corrupt data: %2").arg(source->displayName(), what));
  };
  if (entry.encrypted) failWith(name, QStringLiteral("cannot copy: the zip entry is encrypted"));
  if (entry.method != kStore && entry.method != kDeflate)
    failWith(name, QStringLiteral("cannot copy: the zip entry uses compression method %1, which is not supported")
                       .arg(entry.method));
  if (entry.method == kStore && entry.compressedSize != entry.size)
    damaged(QStringLiteral("%1 stored bytes, and the directory says they are %2")
                .arg(static_cast<qulonglong>(entry.compressedSize))
                .arg(static_cast<qulonglong>(entry.size)));
  if (entry.compressedSize > source->sourceSize_)
    failWith(name, QStringLiteral("cannot copy: the zip entry is larger than the file"));
  // Checked once per opened source; and the check inflates no more than a read of the part
  // would: what the directory claims beyond that is refused before a byte is inflated (zip64
  // lets it claim any size). The size cap counts what inflating adds to the copy, so a
  // deflated video, about as large as its packed bytes, still copies at any size. The caps
  // are judged on every copy: an entry taken as sound without a check (trustWritten) was
  // never judged by them.
  const bool check = !source->checked(entry);
  if (entry.method == kDeflate) {
    const auto refuse = [&](const QString& what) {
      failWith(name, QStringLiteral("cannot copy from %1: %2").arg(source->displayName(), what));
    };
    if (entry.size > source->ratioCap(entry)) refuse(source->ratioRefusal());
    const std::uint64_t cap = source->policy_.maxEntryBytes;
    if (entry.size > entry.compressedSize && entry.size - entry.compressedSize > cap)
      refuse(ZipReader::sizeRefusal(cap));
  }
  zip_file_t* f = nullptr;
  if (entry.compressedSize > 0) {
    f = zip_fopen_index(source->zip_, entry.index, ZIP_FL_COMPRESSED);
    if (!f)
      failWith(name, QStringLiteral("cannot copy: the zip entry cannot be opened (%1)")
                         .arg(QString::fromUtf8(zip_strerror(source->zip_))));
  }
  // Closed however this ends.
  const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(f, &zip_fclose);
  Record r;
  r.name = name;
  r.method = entry.method;
  r.crc = entry.crc;
  r.size = entry.size;
  r.packedSize = entry.compressedSize;
  beginEntry(std::move(r), entry.mtime);

  // Deflated bytes are inflated through a scratch buffer of fixed size, for their CRC and size;
  // no packed bytes at all hold nothing, whatever the method.
  z_stream* zs = nullptr;
  if (check && entry.method == kDeflate && entry.compressedSize > 0) {
    zs = inflater();
    if (!zs) throw std::bad_alloc();
    if (!scratch_) scratch_.reset(new char[kScratch]);
  }
  uLong crc = crc32_z(0L, Z_NULL, 0);
  std::uint64_t unpacked = 0;
  bool ended = false;
  const auto unpack = [&](const char* data, std::size_t size) {
    if (!check) return;
    if (!zs) {
      crc = crc32_z(crc, reinterpret_cast<const Bytef*>(data), size);
      unpacked += size;
      return;
    }
    if (ended) damaged(QStringLiteral("the compressed data ends before its packed size"));
    zs->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    zs->avail_in = static_cast<uInt>(size);
    for (;;) {
      zs->next_out = reinterpret_cast<Bytef*>(scratch_.get());
      zs->avail_out = static_cast<uInt>(kScratch);
      const int rc = inflate(zs, Z_NO_FLUSH);
      const std::size_t got = kScratch - zs->avail_out;
      crc = crc32_z(crc, reinterpret_cast<const Bytef*>(scratch_.get()), got);
      unpacked += got;
      // A bomb stops here, not when it has spent its time.
      if (unpacked > entry.size)
        damaged(QStringLiteral("it unpacks to more than the %1 bytes the directory says")
                    .arg(static_cast<qulonglong>(entry.size)));
      if (rc == Z_MEM_ERROR) throw std::bad_alloc();
      if (rc == Z_STREAM_END) {
        ended = true;
        if (zs->avail_in > 0) damaged(QStringLiteral("the compressed data ends before its packed size"));
        return;
      }
      if (rc != Z_OK && rc != Z_BUF_ERROR) damaged(QStringLiteral("the compressed data is invalid"));
      if (zs->avail_out > 0 && zs->avail_in == 0) return;  // wants the next bytes
    }
  };

  // The packed bytes are read into the free end of the buffer, which goes out when full.
  std::uint64_t left = entry.compressedSize;
  while (left > 0) {
    if (used_ == kPiece) flush();
    const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece - used_, left));
    const zip_int64_t got = zip_fread(file.get(), buffer_.get() + used_, room);
    if (got <= 0) failWith(name, QStringLiteral("cannot copy: the zip entry is truncated or unreadable"));
    unpack(buffer_.get() + used_, static_cast<std::size_t>(got));
    used_ += static_cast<std::size_t>(got);
    written_ += static_cast<std::uint64_t>(got);
    left -= static_cast<std::uint64_t>(got);
  }
  if (!check) {
    records_.back().sound = true;
    return;
  }
  if (zs) source->bytesChecked_ += unpacked;
  if (zs && !ended) damaged(QStringLiteral("the compressed data is truncated"));
  if (unpacked != entry.size)
    damaged(QStringLiteral("it unpacks to %1 bytes, and the directory says %2")
                .arg(static_cast<qulonglong>(unpacked))
                .arg(static_cast<qulonglong>(entry.size)));
  if (crc != entry.crc) damaged(QStringLiteral("CRC mismatch"));
  source->markChecked(entry);
  records_.back().sound = true;
}

void ZipWriter::close() {
  if (fd_ < 0) return;
  const std::uint64_t directoryAt = written_;
  for (const Record& r : records_) {
    std::string extra;
    if (r.size >= zip64From_) le64(extra, r.size);
    if (r.packedSize >= zip64From_) le64(extra, r.packedSize);
    if (r.offset >= zip64From_) le64(extra, r.offset);
    const bool zip64 = !extra.empty();
    std::string h;
    h.reserve(46 + r.name.size() + 4 + extra.size());
    le32(h, kCentralHeader);
    le16(h, zip64 ? kVersionZip64 : kVersion);  // made by: MS-DOS, as office files are
    le16(h, zip64 ? kVersionZip64 : kVersion);
    le16(h, asciiName(r.name) ? 0 : kUtf8Name);
    le16(h, r.method);
    le16(h, r.dosTime);
    le16(h, r.dosDate);
    le32(h, r.crc);
    le32(h, r.packedSize >= zip64From_ ? kAll32 : r.packedSize);
    le32(h, r.size >= zip64From_ ? kAll32 : r.size);
    le16(h, r.name.size());
    le16(h, zip64 ? 4 + extra.size() : 0);
    le16(h, 0);  // comment
    le16(h, 0);  // disk
    le16(h, 0);  // internal attributes
    le32(h, 0);  // external attributes
    le32(h, r.offset >= zip64From_ ? kAll32 : r.offset);
    h += r.name;
    if (zip64) {
      le16(h, kZip64Extra);
      le16(h, extra.size());
      h += extra;
    }
    put(h);
  }
  const std::uint64_t directorySize = written_ - directoryAt;
  const std::uint64_t count = records_.size();
  const bool zip64 = count >= std::min<std::uint64_t>(kAll16, zip64From_) || directorySize >= zip64From_ ||
                     directoryAt >= zip64From_;
  std::string end;
  if (zip64) {
    const std::uint64_t recordAt = written_;
    le32(end, kZip64End);
    le64(end, 44);
    le16(end, kVersionZip64);
    le16(end, kVersionZip64);
    le32(end, 0);
    le32(end, 0);
    le64(end, count);
    le64(end, count);
    le64(end, directorySize);
    le64(end, directoryAt);
    le32(end, kZip64Locator);
    le32(end, 0);
    le64(end, recordAt);
    le32(end, 1);
  }
  le32(end, kEnd);
  le16(end, 0);
  le16(end, 0);
  le16(end, zip64 ? kAll16 : count);
  le16(end, zip64 ? kAll16 : count);
  le32(end, zip64 ? kAll32 : directorySize);
  le32(end, zip64 ? kAll32 : directoryAt);
  le16(end, 0);
  put(end);
  flush();
  names_.clear();
  const int fd = std::exchange(fd_, -1);
  if (ownsFd_ && ::close(fd) != 0 && errno != EINTR) cannotWrite(errno);
}

std::vector<Entry> ZipWriter::written() const {
  std::vector<Entry> out;
  out.reserve(records_.size());
  for (const Record& r : records_) {
    if (!r.sound) continue;
    Entry e;
    e.name = r.name;
    e.method = r.method;
    e.crc = r.crc;
    e.size = r.size;
    e.compressedSize = r.packedSize;
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace korrin::zip
