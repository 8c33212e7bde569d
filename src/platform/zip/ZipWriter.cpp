// libzip behind ZipWriter.
#include "platform/zip/ZipWriter.h"

#include "platform/system/AtomicFile.h"
#include "platform/system/FileNames.h"


#include <zip.h>
#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <memory>
#include <utility>

namespace korrin::zip {

namespace {

// Level and settings of the library's own deflate, which entries added with addData get.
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

}  // namespace

std::uint32_t crcOf(std::string_view data) {
  return static_cast<std::uint32_t>(
      crc32_z(crc32_z(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

bool deflatedHolds(const Deflated& deflated, std::string_view data, std::uint32_t crc) {
  if (deflated.size != data.size() || deflated.crc != crc) return false;
  thread_local StreamState state(true);
  z_stream* zs = state.stream();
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
  thread_local StreamState state(false);
  Deflated out;
  out.size = data.size();
  out.crc = crcOf(data);
  z_stream* zs = state.stream();
  if (!zs) throw std::bad_alloc();
  out.bytes.resize(deflateBound(zs, static_cast<uLong>(data.size())) + 16);
  zs->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs->avail_in = static_cast<uInt>(data.size());
  zs->next_out = reinterpret_cast<Bytef*>(out.bytes.data());
  zs->avail_out = static_cast<uInt>(out.bytes.size());
  if (deflate(zs, Z_FINISH) != Z_STREAM_END) throw std::bad_alloc();
  out.bytes.resize(zs->total_out);
  // Held until the archive is written: the room deflate might have needed goes back now.
  out.bytes.shrink_to_fit();
  return out;
}

// The data of one pre-deflated entry, read by the library when the archive is written.
struct DeflatedSource {
  std::shared_ptr<const Deflated> data;
  std::time_t mtime = 0;
  std::size_t position = 0;
};

namespace {

zip_int64_t readDeflated(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* source = static_cast<DeflatedSource*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      source->position = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      const std::string& bytes = source->data->bytes;
      const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length), bytes.size() - source->position);
      std::memcpy(data, bytes.data() + source->position, n);
      source->position += n;
      return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
      st->size = source->data->size;
      st->comp_size = source->data->bytes.size();
      st->comp_method = ZIP_CM_DEFLATE;
      st->crc = source->data->crc;
      if (source->mtime > 0) {
        st->valid |= ZIP_STAT_MTIME;
        st->mtime = source->mtime;
      }
      return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
      return 2 * sizeof(int);
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      return -1;
  }
}

}  // namespace

ZipWriter::ZipWriter(const QString& path, FailFn fail, const QString& displayName)
    : path_(path), displayName_(displayName.isEmpty() ? path : displayName), fail_(fail) {
  // The archive is made in memory and written with one call: written to a file, the library
  // seeks back over every entry's header, a flush and a seek for each of thousands of parts.
  zip_error_t e;
  zip_error_init(&e);
  archive_ = zip_source_buffer_create(nullptr, 0, 0, &e);
  if (archive_) {
    // Kept past zip_close, which frees the sources it was given.
    zip_source_keep(archive_);
    zip_ = zip_open_from_source(archive_, ZIP_CREATE | ZIP_TRUNCATE, &e);
  }
  if (!zip_) {
    const QString why = QString::fromUtf8(zip_error_strerror(&e));
    zip_error_fini(&e);
    if (archive_) zip_source_free(archive_);
    archive_ = nullptr;
    fail_(displayName_, {}, QStringLiteral("cannot be written: %1").arg(why));
    std::abort();
  }
  zip_error_fini(&e);
}

ZipWriter::~ZipWriter() {
  if (zip_) zip_discard(zip_);
  if (archive_) zip_source_free(archive_);
}

void ZipWriter::failWith(const std::string& name, const QString& what) {
  const QString why = QString::fromUtf8(zip_strerror(zip_));
  fail_(displayName_, name, QStringLiteral("%1: %2").arg(what, why));
  std::abort();  // a FailFn that returns is a programming error
}

void ZipWriter::addData(const std::string& name, std::string data, std::time_t mtime) {
  buffers_.push_back(std::make_unique<std::string>(std::move(data)));
  const std::string& buf = *buffers_.back();
  addDeflating(name, zip_source_buffer(zip_, buf.data(), buf.size(), 0), mtime);
}

void ZipWriter::addDeflated(const std::string& name, std::shared_ptr<const Deflated> data, std::time_t mtime) {
  deflated_.push_back(std::make_unique<DeflatedSource>(DeflatedSource{std::move(data), mtime, 0}));
  addDeflating(name, zip_source_function(zip_, &readDeflated, deflated_.back().get()), mtime);
}

void ZipWriter::addDeflating(const std::string& name, zip_source* src, std::time_t mtime) {
  if (!src) failWith(name, QStringLiteral("cannot add"));
  const zip_int64_t idx = zip_file_add(zip_, name.c_str(), src, ZIP_FL_ENC_UTF_8);
  if (idx < 0) {
    zip_source_free(src);
    failWith(name, QStringLiteral("cannot add"));
  }
  zip_set_file_compression(zip_, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, kLevel);
  if (mtime > 0) zip_file_set_mtime(zip_, static_cast<zip_uint64_t>(idx), mtime, 0);
}

void ZipWriter::addCopy(const std::string& name, const std::shared_ptr<ZipReader>& source,
                        const Entry& entry) {
  sources_.push_back(source);
  // Offset 0 and length -1: the whole entry, copied without inflating it.
  zip_source_t* src = zip_source_zip(zip_, source->zip_, entry.index, 0, 0, -1);
  if (!src) failWith(name, QStringLiteral("cannot copy"));
  const zip_int64_t idx = zip_file_add(zip_, name.c_str(), src, ZIP_FL_ENC_UTF_8);
  if (idx < 0) {
    zip_source_free(src);
    failWith(name, QStringLiteral("cannot copy"));
  }
  // Keeping the entry's own method is what lets libzip skip recompression.
  zip_set_file_compression(zip_, static_cast<zip_uint64_t>(idx), entry.method, 0);
  if (entry.mtime > 0) zip_file_set_mtime(zip_, static_cast<zip_uint64_t>(idx), entry.mtime, 0);
}

void ZipWriter::close() {
  if (zip_close(zip_) != 0) {
    const QString why = QString::fromUtf8(zip_strerror(zip_));
    zip_discard(zip_);
    zip_ = nullptr;
    fail_(displayName_, {}, QStringLiteral("cannot be written: %1").arg(why));
    std::abort();
  }
  zip_ = nullptr;
  buffers_.clear();
  sources_.clear();
  deflated_.clear();
  writeArchive();
}

void ZipWriter::writeArchive() {
  auto cannot = [this](const QString& why) {
    fail_(displayName_, {}, QStringLiteral("cannot be written: %1").arg(why));
    std::abort();
  };
  auto fromErrno = [](int code) { return QString::fromLocal8Bit(std::strerror(code)); };
  // Freed however this ends.
  struct Source {
    zip_source* src;
    bool open = false;
    ~Source() {
      if (open) zip_source_close(src);
      zip_source_free(src);
    }
  } archive{std::exchange(archive_, nullptr)};
  if (zip_source_open(archive.src) != 0)
    cannot(QString::fromUtf8(zip_error_strerror(zip_source_error(archive.src))));
  archive.open = true;
  const int fd = ::open(sys::encodeFileName(path_).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) cannot(fromErrno(errno));
  // In pieces: a copy of the whole archive would add its size to the save's peak.
  // Left uninitialised: a small archive touches only the pages it fills.
  constexpr std::size_t kPiece = std::size_t(1) << 20;
  const std::unique_ptr<char[]> piece(new char[kPiece]);
  for (;;) {
    const zip_int64_t got = zip_source_read(archive.src, piece.get(), kPiece);
    if (got < 0) {
      ::close(fd);
      cannot(QString::fromUtf8(zip_error_strerror(zip_source_error(archive.src))));
    }
    if (got == 0) break;
    if (const int code = sys::writeAll(fd, std::string_view(piece.get(), static_cast<std::size_t>(got)))) {
      ::close(fd);
      cannot(fromErrno(code));
    }
  }
  if (::close(fd) != 0 && errno != EINTR) cannot(fromErrno(errno));
}

}  // namespace korrin::zip
