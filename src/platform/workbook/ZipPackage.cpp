// Reading package parts through libzip from an in-memory copy of the file, so that no file
// handle stays open while the workbook object lives.
#include "platform/workbook/ZipPackage.h"

#include "platform/workbook/WorkbookError.h"

#include <zip.h>
#include <zlib.h>

#include <climits>
#include <cstdlib>
#include <utility>

#include <algorithm>
#include <cctype>

namespace korrin::workbook {
namespace {

// Indexes the entries of a zip archive held in memory and unpacks single parts on request into
// buffers that own their memory. The constructor opens the archive over bytes_ and fills two name
// maps, which find() searches to give read() an entry index. read() checks the entry's metadata,
// fetches its packed bytes, inflates them if needed under the smallest of three limits and
// verifies the checksum. totalRead_ carries the unpacked amount from one read() to the next, so
// the package limit spans calls.
constexpr zip_int64_t kMaxEntries = 100'000;
// Small parts may inflate freely (a sheet of repeated values compresses very well); the
// ratio limit applies to what lies beyond this.
constexpr std::int64_t kRatioGrace = std::int64_t(16) << 20;

// The detour through unsigned char matters: tolower() is undefined for negative values other than
// EOF, which bytes of non-ASCII names could otherwise become.
std::string folded(const std::string& s) {
  std::string out = s;
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

QString zipMessage(zip_error_t* error) {
  return QString::fromLocal8Bit(zip_error_strerror(error));
}

}  // namespace

ZipPackage::ZipPackage(QByteArray bytes, QString fileName, const Limits& limits)
    : bytes_(std::move(bytes)), fileName_(std::move(fileName)), limits_(limits) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 argument leaves the buffer in the ownership of bytes_, so bytes_ must stay unmodified
  // for as long as archive_ is open.
  zip_source_t* source =
      zip_source_buffer_create(bytes_.constData(), static_cast<zip_uint64_t>(bytes_.size()), 0,
                               &error);
  if (!source) {
    const QString message = zipMessage(&error);
    zip_error_fini(&error);
    throwFileError(fileName_, QStringLiteral("cannot be read as a zip package (%1).").arg(message));
  }
  archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (!archive_) {
    // A successful open takes over the source; after a failed one it still belongs to this code
    // and has to be freed here.
    zip_source_free(source);
    const QString message = zipMessage(&error);
    zip_error_fini(&error);
    throwFileError(fileName_,
                   QStringLiteral("is not a valid .xlsx package: the zip container is damaged or "
                                  "truncated (%1).")
                       .arg(message));
  }
  zip_error_fini(&error);
  const zip_int64_t count = zip_get_num_entries(archive_, 0);
  if (count < 0 || count > kMaxEntries) {
    // The destructor does not run for an object whose constructor throws, so the archive is closed
    // by hand.
    zip_discard(archive_);
    archive_ = nullptr;
    throwFileError(fileName_, QStringLiteral("the package holds too many entries (%1).").arg(count));
  }
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (!name) continue;
    std::string n(name);
    // Keys carry no leading slash: an entry "/xl/workbook.xml" is found as "xl/workbook.xml", and
    // lookups must use that form.
    if (!n.empty() && n.front() == '/') n.erase(0, 1);
    exact_.emplace(n, i);  // the first of duplicate names wins
    folded_.emplace(folded(n), i);
  }
}

ZipPackage::~ZipPackage() {
  // Runs before the members are destroyed, so bytes_ still exists while the archive built on it is
  // closed.
  if (archive_) zip_discard(archive_);
}

// An exact match wins over one that differs only in ASCII case or the like; the result is the
// entry index, or -1 when neither map has the name.
std::int64_t ZipPackage::find(const std::string& partName) const {
  if (auto it = exact_.find(partName); it != exact_.end()) return it->second;
  if (auto it = folded_.find(folded(partName)); it != folded_.end()) return it->second;
  return -1;
}

bool ZipPackage::contains(const std::string& partName) const { return find(partName) >= 0; }

PartBytes::~PartBytes() { std::free(data_); }

PartBytes::PartBytes(PartBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

PartBytes& PartBytes::operator=(PartBytes&& other) noexcept {
  // Without this test a self-move would free the very data it should keep.
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

// Only ever grows the block and leaves size_ alone. When realloc() fails the old block is still
// valid and still owned by data_, so nothing leaks.
bool PartBytes::reserve(std::size_t capacity) {
  if (capacity <= capacity_) return true;
  void* grown = std::realloc(data_, capacity);
  if (!grown) return false;
  data_ = static_cast<char*>(grown);
  capacity_ = capacity;
  return true;
}

PartBytes ZipPackage::read(const std::string& partName) const {
  const QString part = QString::fromStdString(partName);
  const std::int64_t index = find(partName);
  if (index < 0) throwPartError(fileName_, part, QStringLiteral("the part is missing."));
  zip_stat_t st;
  zip_stat_init(&st);
  // A field of st has meaning only when its valid bit is set. The packed size, method and CRC are
  // required because the code below depends on them; the unpacked size is optional.
  if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
      !(st.valid & ZIP_STAT_COMP_SIZE) || !(st.valid & ZIP_STAT_COMP_METHOD) ||
      !(st.valid & ZIP_STAT_CRC)) {
    throwPartError(fileName_, part, QStringLiteral("the zip entry cannot be read."));
  }
  if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
    throwPartError(fileName_, part, QStringLiteral("the zip entry is encrypted."));
  }
  if (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE) {
    throwPartError(fileName_, part,
                   QStringLiteral("the zip entry uses compression method %1, which is not "
                                  "supported.")
                       .arg(st.comp_method));
  }
  const auto packed = static_cast<std::int64_t>(st.comp_size);
  // Checked before memory is reserved, so a wrong size in the header cannot ask for more than the
  // file itself could hold.
  if (packed > bytes_.size()) {
    throwPartError(fileName_, part, QStringLiteral("the zip entry is larger than the file."));
  }
  auto outOfMemory = [&] {
    throwPartError(fileName_, part, QStringLiteral("not enough memory to unpack the part."));
  };
  // The packed bytes as they are; inflating here (not through libzip) lets every limit act
  // while the data grows, and is several times faster.
  PartBytes packedBytes;
  if (packed > 0) {
    if (!packedBytes.reserve(static_cast<std::size_t>(packed))) outOfMemory();
    zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), ZIP_FL_COMPRESSED);
    if (!file) {
      throwPartError(fileName_, part,
                     QStringLiteral("the zip entry cannot be opened (%1).")
                         .arg(QString::fromLocal8Bit(zip_strerror(archive_))));
    }
    const zip_int64_t n = zip_fread(file, packedBytes.data_, static_cast<zip_uint64_t>(packed));
    zip_fclose(file);
    // Also covers a failed read, where n is negative.
    if (n != packed) throwPartError(fileName_, part, QStringLiteral("the zip entry is truncated."));
    packedBytes.size_ = static_cast<std::size_t>(packed);
  }

  // What this part may unpack to: the part limit, the package limit, and the ratio limit.
  const std::int64_t byRatio = std::max(kRatioGrace, packed * limits_.maxInflateRatio);
  const std::int64_t allowed =
      std::min({limits_.maxPartBytes, limits_.maxTotalBytes - totalRead_, byRatio});
  // Called only when size is above allowed, so at least one limit is exceeded; the tests find
  // which, and the ratio is what remains when the other two hold.
  auto overLimit = [&](std::int64_t size) {
    if (size > limits_.maxPartBytes) {
      throwPartError(fileName_, part,
                     QStringLiteral("the part unpacks to more than %1 bytes.").arg(limits_.maxPartBytes));
    }
    if (totalRead_ + size > limits_.maxTotalBytes) {
      throwPartError(fileName_, part,
                     QStringLiteral("the package unpacks to more than %1 bytes.").arg(limits_.maxTotalBytes));
    }
    throwPartError(fileName_, part,
                   QStringLiteral("the part unpacks more than %1 times its packed size (a zip bomb?).")
                       .arg(limits_.maxInflateRatio));
  };

  PartBytes out;
  if (st.comp_method == ZIP_CM_STORE) {
    if (packed > allowed) overLimit(packed);
    out = std::move(packedBytes);
  } else {
    // The declared size is only a hint, and a bounded one.
    std::int64_t capacity = std::int64_t(64) << 10;
    if (st.valid & ZIP_STAT_SIZE) {
      capacity = std::max(capacity, std::min(static_cast<std::int64_t>(st.size), allowed) + 1);
    }
    // The extra byte makes an overrun visible: filling allowed + 1 bytes proves the part is too
    // large. With allowed at 100,000 and a declared size of 30,000, the buffer starts at 65,536
    // bytes, grows once to 100,001, and is refused if that fills up.
    capacity = std::min(capacity, std::max<std::int64_t>(allowed, 0) + 1);
    if (!out.reserve(static_cast<std::size_t>(capacity))) outOfMemory();
    z_stream zs{};
    // Negative window bits select raw deflate, since zip entries carry no zlib header. From here
    // to the end of the loop, each throw must be preceded by inflateEnd(), or the inflate state
    // leaks.
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) {
      throwPartError(fileName_, part, QStringLiteral("cannot start inflating the zip entry."));
    }
    zs.next_in = reinterpret_cast<Bytef*>(packedBytes.data_);
    zs.avail_in = static_cast<uInt>(std::min<std::size_t>(packedBytes.size_, UINT_MAX));
    int rc = Z_OK;
    for (;;) {
      if (out.size_ == out.capacity_) {
        const auto size = static_cast<std::int64_t>(out.size_);
        if (size > allowed) {
          inflateEnd(&zs);
          overLimit(size);
        }
        // Doubling keeps the number of reallocations low, and the cap stops the buffer from
        // growing past the one byte needed to detect an overrun.
        if (!out.reserve(static_cast<std::size_t>(std::min(size * 2, allowed + 1)))) {
          inflateEnd(&zs);
          outOfMemory();
        }
      }
      zs.next_out = reinterpret_cast<Bytef*>(out.data_ + out.size_);
      zs.avail_out = static_cast<uInt>(std::min<std::size_t>(out.capacity_ - out.size_, UINT_MAX));
      const uInt before = zs.avail_out;
      rc = inflate(&zs, Z_NO_FLUSH);
      out.size_ += before - zs.avail_out;
      if (rc == Z_STREAM_END) break;
      // Z_BUF_ERROR means no progress was possible. With output space left, the input has run out;
      // with none left, the loop goes round again and enlarges the buffer.
      if (rc == Z_BUF_ERROR && zs.avail_out > 0) break;  // the input ended early
      if (rc != Z_OK && rc != Z_BUF_ERROR) break;
    }
    inflateEnd(&zs);
    // A stream can end exactly on the extra byte, so the limit is tested once more. It comes
    // before the damage check, so an oversized part is reported as such even if its data is also
    // broken.
    if (static_cast<std::int64_t>(out.size_) > allowed) overLimit(static_cast<std::int64_t>(out.size_));
    if (rc != Z_STREAM_END) {
      throwPartError(fileName_, part, QStringLiteral("the zip entry is damaged (its compressed "
                                                     "data is invalid or truncated)."));
    }
  }
  // crc32() takes a 32-bit length, hence the clamp here and the refusal of larger parts below. An
  // empty stored part has a null data_, for which crc32() gives 0, the checksum of no bytes.
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(out.data_),
                          static_cast<uInt>(std::min<std::size_t>(out.size_, UINT_MAX)));
  if (out.size_ > UINT_MAX || crc != st.crc) {
    throwPartError(fileName_, part, QStringLiteral("the zip entry is damaged (CRC mismatch)."));
  }
  // Counted only after every check has passed, so a failed read uses up none of the package limit,
  // whereas reading the same part twice counts twice.
  totalRead_ += static_cast<std::int64_t>(out.size_);
  return out;
}

}  // namespace korrin::workbook
