// Archives made in memory, their headers found and edited in place, and a FailFn that records
// what the reader refused.
#pragma once

#include "platform/zip/ZipReader.h"
#include "platform/zip/ZipWriter.h"
#include "support/TestEnvironment.h"
#include "support/builder/ZipTools.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <zlib.h>

namespace korrin::test {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;

struct ZipFailure {
  QString file;
  std::string part;
  QString what;
};

inline void throwZipFailure(const QString& file, const std::string& part, const QString& what) {
  throw ZipFailure{file, part, what};
}

inline std::string zipBytes(const ZipEntries& entries, bool store = false) {
  const QString path = freshDir(QStringLiteral("zip")) + QStringLiteral("/x.zip");
  writeZip(path, entries, store);
  return readFile(path);
}

inline void replaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
    s.replace(p, from.size(), to);
}

// The two headers of the entry `name` in an archive's bytes: its local header and its
// central record, each with the offsets of its fields.
struct EntryHeaders {
  std::size_t local = std::string::npos;
  std::size_t central = std::string::npos;
};

inline std::uint64_t getLe(const std::string& s, std::size_t at, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

inline void setLe(std::string& s, std::size_t at, int bytes, std::uint64_t v) {
  for (int i = 0; i < bytes; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline EntryHeaders headersOf(const std::string& zip, const std::string& name) {
  EntryHeaders h;
  for (std::size_t p = zip.find("PK\x03\x04"); p != std::string::npos; p = zip.find("PK\x03\x04", p + 1))
    if (zip.compare(p + 30, getLe(zip, p + 26, 2), name) == 0) h.local = p;
  for (std::size_t p = zip.find("PK\x01\x02"); p != std::string::npos; p = zip.find("PK\x01\x02", p + 1))
    if (zip.compare(p + 46, getLe(zip, p + 28, 2), name) == 0) h.central = p;
  return h;
}

// Sets a field in both headers alike, so that they agree on the lie: at `local` of the local
// header and 2 bytes further in the central record (method, CRC and sizes all sit so).
inline void setBoth(std::string& zip, const EntryHeaders& h, std::size_t local, int bytes, std::uint64_t v) {
  setLe(zip, h.local + local, bytes, v);
  setLe(zip, h.central + local + 2, bytes, v);
}

inline constexpr std::size_t kMethod = 8, kCrc = 14, kPacked = 18, kSize = 22;

// `size` zeros deflated (size a multiple of 64 MiB), about a thousand times smaller: one
// deflated piece repeated, so that making it costs no deflate of it all.
inline zip::Deflated deflatedZeros(std::uint64_t size) {
  constexpr std::size_t kZeros = std::size_t(64) << 20;
  const std::string zeros(kZeros, '\0');
  z_stream zs{};
  deflateInit2(&zs, 6, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  std::string piece(deflateBound(&zs, kZeros), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
  zs.avail_in = static_cast<uInt>(kZeros);
  zs.next_out = reinterpret_cast<Bytef*>(piece.data());
  zs.avail_out = static_cast<uInt>(piece.size());
  deflate(&zs, Z_SYNC_FLUSH);  // ends on a byte, not the last block: pieces follow each other
  piece.resize(zs.total_out);
  deflateEnd(&zs);
  const uLong pieceCrc = crc32_z(crc32_z(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(zeros.data()), kZeros);
  zip::Deflated out;
  out.size = size;
  out.crc = static_cast<std::uint32_t>(crc32_z(0L, Z_NULL, 0));
  for (std::uint64_t at = 0; at < size; at += kZeros) {
    out.bytes += piece;
    out.crc = static_cast<std::uint32_t>(crc32_combine64(out.crc, pieceCrc, kZeros));
  }
  out.bytes += std::string("\x03\x00", 2);  // an empty last block
  return out;
}

}  // namespace korrin::test
