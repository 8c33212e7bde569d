// A compound file is a small file system: a header, a sector allocation table (FAT) whose
// own sectors the header and a chain of DIFAT sectors list, a directory tree, and small
// streams packed in 64-byte sectors of a mini stream with a table of their own.
#include "platform/workbook/CompoundFile.h"

#include <algorithm>
#include <vector>

namespace korrin::workbook {
namespace {

// Ends a chain in the sector table and the mini sector table alike; kNoEntry instead marks a
// directory entry that has no sibling or child on that side.
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;
constexpr qsizetype kHeaderBytes = 512;
constexpr qsizetype kEntryBytes = 128;
constexpr int kMiniSectorBytes = 64;

[[noreturn]] void fail(const QString& what) { throw CompoundFileError{what}; }

// Bytes go through unsigned char because plain char may be signed, and a byte such as 0xFE would
// then sign-extend and corrupt the bits above it.
std::uint32_t le16(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return std::uint32_t(u[0]) | (std::uint32_t(u[1]) << 8);
}
std::uint32_t le32(const char* p) { return le16(p) | (le16(p + 2) << 16); }

// The constructor checks the header and loads the whole FAT, so stream() can follow any chain by
// indexing fat_. It keeps only a reference to the file bytes, which must outlive the reader; the
// streams it returns are copies.
class Reader {
 public:
  explicit Reader(const QByteArray& file) : file_(file) {
    if (file.size() < kHeaderBytes) fail(QStringLiteral("the file is too short for an .xls workbook"));
    const char* h = file.constData();
    const std::uint32_t shift = le16(h + 0x1E);
    if (shift != 9 && shift != 12) fail(QStringLiteral("its sector size is not valid"));
    if (le16(h + 0x20) != 6) fail(QStringLiteral("its mini sector size is not valid"));
    // Shift 9 gives 512-byte sectors, shift 12 gives 4096. With 512, a file of 1537 bytes has 1536
    // / 512 = 3 sectors after the header, the last holding a single byte.
    sectorBytes_ = qsizetype(1) << shift;
    // Sector n starts at (n + 1) sectors; a short last sector still counts.
    sectorCount_ = std::max<qsizetype>(0, (file.size() - 1) / sectorBytes_);
    version4_ = le16(h + 0x1A) == 4;
    miniCutoff_ = le32(h + 0x38);
    loadFat(h);
  }

  // Walks the sibling tree under the root without relying on its name order, then reads the match
  // through the FAT or the mini stream, depending on its size.
  std::optional<QByteArray> stream(const QString& name, std::int64_t maxBytes) const {
    const QByteArray dir = chain(le32(file_.constData() + 0x30), -1);
    const qsizetype count = dir.size() / kEntryBytes;
    if (count < 1 || dir[0x42] != 5) fail(QStringLiteral("its directory has no root entry"));
    // The root's children form a tree through their left and right siblings.
    std::vector<bool> seen(static_cast<std::size_t>(count), false);
    std::vector<std::uint32_t> todo{le32(dir.constData() + 0x4C)};
    while (!todo.empty()) {
      const std::uint32_t id = todo.back();
      todo.pop_back();
      if (id == kNoEntry) continue;
      // A valid tree reaches each entry once, so a second visit means the links form a loop;
      // without this test the walk might not end.
      if (id >= static_cast<std::uint32_t>(count) || seen[id]) {
        fail(QStringLiteral("its directory is damaged"));
      }
      seen[id] = true;
      const char* e = dir.constData() + qsizetype(id) * kEntryBytes;
      // Only sibling links are followed, not an entry's own child link at 0x4C, so streams inside
      // nested storages are not found. The links are queued before the name test, since a
      // non-matching entry still leads to others.
      todo.push_back(le32(e + 0x44));
      todo.push_back(le32(e + 0x48));
      if (e[0x42] != 2 || QString::compare(entryName(e), name, Qt::CaseInsensitive) != 0) continue;
      const std::int64_t size = entrySize(e);
      // The limit is tested before any of the stream's sectors are gathered.
      if (size > maxBytes) {
        fail(QStringLiteral("its %1 stream is larger than %2 bytes").arg(name).arg(maxBytes));
      }
      // Streams of at least the header's cutoff size occupy ordinary sectors; for smaller ones the
      // start number counts mini sectors, so following it through the FAT would read unrelated
      // data.
      if (size >= miniCutoff_) return chain(le32(e + 0x74), size);
      return miniChain(dir.constData(), le32(e + 0x74), size);
    }
    return std::nullopt;
  }

 private:
  // Collects the numbers of the FAT's own sectors first, then joins their contents in that order,
  // so that fat_[n] is the sector that follows n.
  void loadFat(const char* h) {
    const std::uint32_t fatSectors = le32(h + 0x2C);
    if (fatSectors > static_cast<std::uint32_t>(sectorCount_)) {
      fail(QStringLiteral("its allocation table is larger than the file"));
    }
    std::vector<std::uint32_t> fatIds;
    // The header has room for 109 numbers; the rest come from DIFAT sectors, whose last slot links
    // to the next one. With 512-byte sectors each lists 127, so 300 FAT sectors take 109 from the
    // header, 127 from the first DIFAT sector and 64 from the second.
    for (int i = 0; i < 109 && fatIds.size() < fatSectors; ++i) fatIds.push_back(le32(h + 0x4C + 4 * i));
    std::uint32_t next = le32(h + 0x44);
    const qsizetype perDifat = sectorBytes_ / 4 - 1;
    for (qsizetype steps = 0; fatIds.size() < fatSectors; ++steps) {
      // The step limit ends a DIFAT list that links back to itself.
      if (steps >= sectorCount_ || next >= static_cast<std::uint32_t>(sectorCount_)) {
        fail(QStringLiteral("its allocation table list is damaged"));
      }
      const char* s = sector(next);
      for (qsizetype i = 0; i < perDifat && fatIds.size() < fatSectors; ++i) fatIds.push_back(le32(s + 4 * i));
      next = le32(s + 4 * perDifat);
    }
    fat_.reserve(fatIds.size() * static_cast<std::size_t>(sectorBytes_ / 4));
    for (const std::uint32_t id : fatIds) {
      if (id >= static_cast<std::uint32_t>(sectorCount_)) {
        fail(QStringLiteral("its allocation table is damaged"));
      }
      const char* s = sector(id);
      for (qsizetype i = 0; i < sectorBytes_ / 4; ++i) fat_.push_back(le32(s + 4 * i));
    }
  }

  // A whole sector; the bytes a short last sector lacks read as zero.
  const char* sector(std::uint32_t id) const {
    const qsizetype at = (qsizetype(id) + 1) * sectorBytes_;
    if (at + sectorBytes_ <= file_.size()) return file_.constData() + at;
    padded_ = file_.mid(at).leftJustified(sectorBytes_, '\0');
    return padded_.constData();
  }

  // The sectors of a chain, cut to size (size < 0: the whole chain).
  QByteArray chain(std::uint32_t id, std::int64_t size) const {
    QByteArray out;
    // The reservation is capped at the file's size, because the claimed size may be far larger
    // than what the chain can deliver.
    out.reserve(static_cast<qsizetype>(std::min<std::int64_t>(std::max<std::int64_t>(size, 0), file_.size())));
    for (qsizetype steps = 0; id != kEndOfChain && (size < 0 || out.size() < size); ++steps) {
      // A chain without repeats cannot have more steps than the file has sectors, so the step
      // limit catches loops. Both bounds on id are needed, since the FAT may describe more or
      // fewer sectors than the file holds.
      if (steps >= sectorCount_ || id >= fat_.size() || id >= static_cast<std::uint32_t>(sectorCount_)) {
        fail(QStringLiteral("a sector chain is damaged"));
      }
      out.append(sector(id), sectorBytes_);
      id = fat_[id];
    }
    if (size < 0) return out;
    if (out.size() < size) fail(QStringLiteral("a stream is shorter than its directory entry says"));
    // Sectors are appended whole, so a 1000-byte stream in 512-byte sectors is gathered as 1024
    // bytes and cut here.
    out.truncate(static_cast<qsizetype>(size));
    return out;
  }

  // The root entry's start and size describe the mini stream, itself stored in ordinary sectors.
  // The table linking its 64-byte pieces is a FAT chain that starts at the sector named in the
  // header.
  QByteArray miniChain(const char* root, std::uint32_t id, std::int64_t size) const {
    const std::int64_t rootSize = entrySize(root);
    if (rootSize > file_.size()) fail(QStringLiteral("its mini stream is larger than the file"));
    const QByteArray mini = chain(le32(root + 0x74), rootSize);
    const QByteArray table = chain(le32(file_.constData() + 0x3C), -1);
    const auto entries = static_cast<std::uint32_t>(table.size() / 4);
    QByteArray out;
    for (qsizetype steps = 0; id != kEndOfChain && out.size() < size; ++steps) {
      // Mini sector n starts at n * 64 with no header to skip, unlike in sector(). It must lie
      // wholly inside the mini stream and have a table entry, and the step limit again stops
      // loops.
      if (id >= entries || qsizetype(id + 1) * kMiniSectorBytes > mini.size() ||
          steps >= mini.size() / kMiniSectorBytes) {
        fail(QStringLiteral("a mini sector chain is damaged"));
      }
      out.append(mini.constData() + qsizetype(id) * kMiniSectorBytes, kMiniSectorBytes);
      id = le32(table.constData() + 4 * qsizetype(id));
    }
    if (out.size() < size) fail(QStringLiteral("a stream is shorter than its directory entry says"));
    out.truncate(static_cast<qsizetype>(size));
    return out;
  }

  std::int64_t entrySize(const char* e) const {
    const std::int64_t low = le32(e + 0x78);
    // Version 3 files may leave junk in the high half.
    return version4_ ? low | (std::int64_t(le32(e + 0x7C)) << 32) : low;
  }

  // The stored length is in bytes and includes the terminating zero, so "Book" has length 10. It
  // is capped at the 64 bytes of the name field, and i + 1 < bytes keeps an odd length from
  // reading half a character.
  static QString entryName(const char* e) {
    const std::uint32_t bytes = std::min<std::uint32_t>(le16(e + 0x40), 64);
    QString name;
    for (std::uint32_t i = 0; i + 1 < bytes; i += 2) {
      const auto c = static_cast<char16_t>(le16(e + i));
      if (c == 0) break;
      name.append(QChar(c));
    }
    return name;
  }

  const QByteArray& file_;
  qsizetype sectorBytes_ = 512;
  qsizetype sectorCount_ = 0;
  bool version4_ = false;
  std::int64_t miniCutoff_ = 4096;
  std::vector<std::uint32_t> fat_;
  mutable QByteArray padded_;
};

}  // namespace

std::optional<QByteArray> readCompoundStream(const QByteArray& file, const QString& name,
                                             std::int64_t maxBytes) {
  return Reader(file).stream(name, maxBytes);
}

}  // namespace korrin::workbook
