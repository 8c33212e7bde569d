// libzip behind ZipWriter.
#include "platform/zip/ZipWriter.h"

#include "platform/system/FileNames.h"


#include <zip.h>

#include <cstdlib>

namespace korrin::zip {

ZipWriter::ZipWriter(const QString& path, FailFn fail, const QString& displayName)
    : path_(path), displayName_(displayName.isEmpty() ? path : displayName), fail_(fail) {
  int err = 0;
  zip_ = zip_open(sys::encodeFileName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!zip_) {
    zip_error_t e;
    zip_error_init_with_code(&e, err);
    const QString why = QString::fromUtf8(zip_error_strerror(&e));
    zip_error_fini(&e);
    fail_(displayName_, {}, QStringLiteral("cannot be written: %1").arg(why));
    std::abort();
  }
}

ZipWriter::~ZipWriter() {
  if (zip_) zip_discard(zip_);
}

void ZipWriter::failWith(const std::string& name, const QString& what) {
  const QString why = QString::fromUtf8(zip_strerror(zip_));
  fail_(displayName_, name, QStringLiteral("%1: %2").arg(what, why));
  std::abort();  // a FailFn that returns is a programming error
}

void ZipWriter::addData(const std::string& name, std::string data, std::time_t mtime) {
  buffers_.push_back(std::make_unique<std::string>(std::move(data)));
  const std::string& buf = *buffers_.back();
  zip_source_t* src = zip_source_buffer(zip_, buf.data(), buf.size(), 0);
  if (!src) failWith(name, QStringLiteral("cannot add"));
  const zip_int64_t idx = zip_file_add(zip_, name.c_str(), src, ZIP_FL_ENC_UTF_8);
  if (idx < 0) {
    zip_source_free(src);
    failWith(name, QStringLiteral("cannot add"));
  }
  zip_set_file_compression(zip_, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, 6);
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
}

}  // namespace korrin::zip
