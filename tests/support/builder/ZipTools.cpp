// libzip behind the fixture helpers.
#include "support/builder/ZipTools.h"

#include <QFile>

#include <zip.h>

#include <stdexcept>

namespace korrin::test {

// Writes and reads archives through libzip, and plain files through QFile, throwing
// std::runtime_error when a file cannot be opened. Writing queues the entries in the order given
// and produces the archive only on closing. The readers each open the archive on their own, walk
// the entries by index and close it again, so no state is kept between calls.
void writeZip(const QString& path, const std::vector<std::pair<std::string, std::string>>& entries, bool store) {
  int err = 0;
  QFile::remove(path);
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) throw std::runtime_error("cannot create zip");
  for (const auto& [name, data] : entries) {
    // The last argument 0 leaves the buffer with the caller: libzip reads the bytes only in
    // zip_close, so entries must stay alive and unchanged until then. That is why the loop binds
    // by reference.
    zip_source_t* s = zip_source_buffer(z, data.data(), data.size(), 0);
    const zip_int64_t i = zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_GUESS);
    if (i < 0) {
      // A successful zip_file_add takes over the source; after a failure it is still ours to free.
      zip_source_free(s);
      zip_discard(z);
      throw std::runtime_error("cannot add " + name);
    }
    zip_set_file_compression(z, static_cast<zip_uint64_t>(i), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  }
  // The data is compressed and written here. A failed close leaves the handle open, so it has to
  // be discarded as well.
  if (zip_close(z) != 0) {
    zip_discard(z);
    throw std::runtime_error("cannot write zip");
  }
}

std::map<std::string, std::string> readZip(const QString& path) {
  std::map<std::string, std::string> out;
  int err = 0;
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
  if (!z) throw std::runtime_error("cannot open zip");
  const zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
    zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
    std::string data;
    // Entries are read in pieces of up to 64 KiB; append takes the count, so zero bytes inside the
    // data survive.
    char buf[65536];
    zip_int64_t got;
    while (f && (got = zip_fread(f, buf, sizeof buf)) > 0) data.append(buf, static_cast<std::size_t>(got));
    if (f) zip_fclose(f);
    // Keyed by name, so of two entries with the same name the later one stays.
    out[st.name] = std::move(data);
  }
  // Nothing was changed, so discarding just closes the archive and frees the handle.
  zip_discard(z);
  return out;
}

std::vector<std::string> zipNames(const QString& path) {
  std::vector<std::string> out;
  int err = 0;
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
  if (!z) throw std::runtime_error("cannot open zip");
  const zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < n; ++i) out.emplace_back(zip_get_name(z, static_cast<zip_uint64_t>(i), 0));
  zip_discard(z);
  return out;
}

std::map<std::string, ZipEntryInfo> zipInfo(const QString& path) {
  std::map<std::string, ZipEntryInfo> out;
  int err = 0;
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
  if (!z) throw std::runtime_error("cannot open zip");
  const zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
    // The name is copied into the key here, while the archive that owns it is still open.
    out[st.name] = {st.comp_size, st.crc, st.comp_method};
  }
  zip_discard(z);
  return out;
}

std::string readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read file");
  return f.readAll().toStdString();
}

void writeFile(const QString& path, const std::string& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write file");
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

}  // namespace korrin::test
