// libzip behind ZipWriter. A package of thousands of small parts is built in memory: written
// to a file, libzip seeks back over every entry's header, a system call or two each.
#include "platform/zip/ZipWriter.h"

#include <QFile>

#include <zip.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace korrin::zip {

ZipWriter::ZipWriter(const QString& path, FailFn fail, const QString& displayName, std::uint64_t inMemoryBytes)
    : path_(path), displayName_(displayName.isEmpty() ? path : displayName), fail_(fail), inMemoryBytes_(inMemoryBytes) {
  fd_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) cannotWrite(QString::fromLocal8Bit(std::strerror(errno)));
}

ZipWriter::~ZipWriter() {
  if (zip_) zip_discard(zip_);
  if (fd_ >= 0) ::close(fd_);
}

void ZipWriter::cannotWrite(const QString& why) {
  fail_(displayName_, {}, QStringLiteral("cannot be written: %1").arg(why));
  std::abort();  // a FailFn that returns is a programming error
}

void ZipWriter::failWith(const std::string& name, const QString& what) {
  const QString why = QString::fromUtf8(zip_strerror(zip_));
  fail_(displayName_, name, QStringLiteral("%1: %2").arg(what, why));
  std::abort();  // a FailFn that returns is a programming error
}

void ZipWriter::addData(const std::string& name, std::string data, std::time_t mtime) {
  Item item;
  item.name = name;
  item.data = std::make_unique<std::string>(std::move(data));
  item.mtime = mtime;
  items_.push_back(std::move(item));
}

void ZipWriter::addCopy(const std::string& name, const std::shared_ptr<ZipReader>& source,
                        const Entry& entry) {
  Item item;
  item.name = name;
  item.source = source;
  item.entry = entry;
  item.mtime = entry.mtime;
  items_.push_back(std::move(item));
}

void ZipWriter::add(const Item& item) {
  const std::string& name = item.name;
  zip_source_t* src = nullptr;
  if (item.data) {
    src = zip_source_buffer(zip_, item.data->data(), item.data->size(), 0);
    if (!src) failWith(name, QStringLiteral("cannot add"));
  } else {
    // Offset 0 and length -1: the whole entry, copied without inflating it.
    src = zip_source_zip(zip_, item.source->zip_, item.entry.index, 0, 0, -1);
    if (!src) failWith(name, QStringLiteral("cannot copy"));
  }
  const zip_int64_t idx = zip_file_add(zip_, name.c_str(), src, ZIP_FL_ENC_UTF_8);
  if (idx < 0) {
    zip_source_free(src);
    failWith(name, item.data ? QStringLiteral("cannot add") : QStringLiteral("cannot copy"));
  }
  // A copy keeps the entry's own method: that is what lets libzip skip recompression.
  if (item.data)
    zip_set_file_compression(zip_, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, 6);
  else
    zip_set_file_compression(zip_, static_cast<zip_uint64_t>(idx), item.entry.method, 0);
  if (item.mtime > 0) zip_file_set_mtime(zip_, static_cast<zip_uint64_t>(idx), item.mtime, 0);
}

void ZipWriter::writeOut(void* buffer) {
  auto* src = static_cast<zip_source_t*>(buffer);
  if (zip_source_open(src) != 0) cannotWrite(QString::fromUtf8(zip_error_strerror(zip_source_error(src))));
  std::vector<char> chunk(1 << 20);
  for (;;) {
    const zip_int64_t got = zip_source_read(src, chunk.data(), chunk.size());
    if (got < 0) {
      const QString why = QString::fromUtf8(zip_error_strerror(zip_source_error(src)));
      zip_source_close(src);
      cannotWrite(why);
    }
    if (got == 0) break;
    for (std::size_t done = 0; done < static_cast<std::size_t>(got);) {
      const ssize_t n = ::write(fd_, chunk.data() + done, static_cast<std::size_t>(got) - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        const int code = n < 0 ? errno : EIO;
        zip_source_close(src);
        cannotWrite(QString::fromLocal8Bit(std::strerror(code)));
      }
      done += static_cast<std::size_t>(n);
    }
  }
  zip_source_close(src);
}

void ZipWriter::close() {
  std::uint64_t estimate = 0;
  for (const Item& i : items_) estimate += (i.data ? i.data->size() : i.entry.compressedSize) + 2 * i.name.size() + 128;
  const bool inMemory = estimate <= inMemoryBytes_;

  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = nullptr;
  if (inMemory) {
    buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (buffer) {
      zip_source_keep(buffer);
      zip_ = zip_open_from_source(buffer, ZIP_CREATE | ZIP_TRUNCATE, &error);
    }
  } else {
    ::close(fd_);
    fd_ = -1;
    int code = 0;
    zip_ = zip_open(QFile::encodeName(path_).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip_) zip_error_init_with_code(&error, code);
  }
  if (!zip_) {
    const QString why = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    if (buffer) zip_source_free(buffer);
    cannotWrite(why);
  }
  zip_error_fini(&error);
  struct Release {
    zip_source_t* buffer;
    ~Release() {
      if (buffer) zip_source_free(buffer);
    }
  } release{buffer};

  for (const Item& i : items_) add(i);
  if (zip_close(zip_) != 0) {
    const QString why = QString::fromUtf8(zip_strerror(zip_));
    zip_discard(zip_);
    zip_ = nullptr;
    cannotWrite(why);
  }
  zip_ = nullptr;
  if (inMemory) writeOut(buffer);
  if (fd_ >= 0) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) cannotWrite(QString::fromLocal8Bit(std::strerror(errno)));
  }
  items_.clear();
}

}  // namespace korrin::zip
