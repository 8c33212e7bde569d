// Reading zip archives through libzip with every claimed size treated as a claim.
#include "platform/pptx/ZipArchive.h"

#include "platform/pptx/PackageError.h"
#include "platform/pptx/PackageLimits.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace korrin::pptx {
namespace {

// Opens a zip package from disk or memory and inflates its entries under fixed limits. Both open
// functions turn away empty input and the compound-file signature, hand the rest to libzip, then
// call load(), which copies the directory into entries_ after checking names and duplicates.
// read() takes one of those entries, inflates it in chunks and adds the result to bytesRead_, the
// running total that all reads on the archive share. Failures leave through throwPackageError, so
// libzip handles not owned by the ZipArchive have to be released before each throw.
const unsigned char kCfbSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

QString zipErrorText(int code) {
  switch (code) {
    case ZIP_ER_NOZIP: return QStringLiteral("not a zip archive (not an Office Open XML package)");
    case ZIP_ER_INCONS: return QStringLiteral("damaged zip archive (inconsistent directory)");
    case ZIP_ER_EOF:
    case ZIP_ER_READ: return QStringLiteral("truncated or unreadable zip archive");
    case ZIP_ER_MULTIDISK: return QStringLiteral("multi-disk zip archives are not supported");
    case ZIP_ER_MEMORY: return QStringLiteral("out of memory while reading the archive");
    case ZIP_ER_OPEN: return QStringLiteral("cannot open the file");
    case ZIP_ER_EXISTS: return QStringLiteral("duplicate entry names");
    default: {
      zip_error_t e;
      // The message is copied into a QString before zip_error_fini, since libzip may keep the text
      // inside the error object.
      zip_error_init_with_code(&e, code);
      QString text = QString::fromUtf8(zip_error_strerror(&e));
      zip_error_fini(&e);
      return text;
    }
  }
}

// Decodes and encodes again: a malformed sequence decodes to U+FFFD and so comes back as other
// bytes. A lone byte FF, for example, returns as EF BF BD and the comparison fails.
bool validUtf8(const std::string& s) {
  const QByteArray bytes(s.data(), static_cast<qsizetype>(s.size()));
  const QString decoded = QString::fromUtf8(bytes);
  return decoded.toUtf8() == bytes;
}

std::string lower(std::string s) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // bytes above 7F would be where char is signed.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

void ZipArchive::checkName(const QString& file, const std::string& name) {
  auto refuse = [&](const QString& why) {
    throwPackageError(file, {}, QStringLiteral("entry name \"%1\" refused: %2")
                                    .arg(QString::fromUtf8(name.c_str()).left(200), why));
  };
  // Has to come first: front() below needs at least one character, and refuse leaves by exception.
  if (name.empty()) refuse(QStringLiteral("empty name"));
  if (name.size() > kMaxNameLength) refuse(QStringLiteral("name too long"));
  if (!validUtf8(name)) refuse(QStringLiteral("not valid UTF-8"));
  if (name.front() == '/') refuse(QStringLiteral("absolute path"));
  if (name.find('\\') != std::string::npos) refuse(QStringLiteral("backslash in name"));
  if (name.size() >= 2 && name[1] == ':') refuse(QStringLiteral("drive letter"));
  for (unsigned char c : name)
    if (c < 0x20) refuse(QStringLiteral("control character in name"));
  // Any ".." or "." segment would step outside the part name space.
  std::size_t start = 0;
  // Walks the segments between slashes; the bound is <= so that the last one is seen too. For
  // "a//b" the second segment runs from 2 to 2 and is empty before the end of the name, so it is
  // refused; "ppt/../x" stops at its second segment.
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string seg = name.substr(start, end - start);
    if (seg == ".." || seg == ".") refuse(QStringLiteral("relative path segment"));
    if (seg.empty() && end != name.size()) refuse(QStringLiteral("empty path segment"));
    start = end + 1;
  }
}

std::shared_ptr<ZipArchive> ZipArchive::openFile(const QString& path) {
  QFile f(path);
  if (!f.exists()) throwPackageError(path, {}, QStringLiteral("file not found"));
  if (!f.open(QIODevice::ReadOnly)) throwPackageError(path, {}, QStringLiteral("cannot be read"));
  if (QFileInfo(path).isDir()) throwPackageError(path, {}, QStringLiteral("is a folder"));
  // Eight bytes are enough to recognise a compound file, which gets a clearer message here than
  // libzip's "not a zip archive". Shorter files go on to libzip.
  const QByteArray head = f.read(8);
  f.close();
  if (head.isEmpty()) throwPackageError(path, {}, QStringLiteral("empty file"));
  if (head.size() == 8 && std::memcmp(head.constData(), kCfbSignature, 8) == 0)
    throwPackageError(path, {},
                      QStringLiteral("encrypted or legacy binary file (not an Office Open XML "
                                     "package; encrypted packages and .ppt files cannot be read)"));
  // The constructor is private, so make_shared cannot reach it. With the object already in a
  // shared_ptr, a throw from load() still runs the destructor and closes the archive.
  std::shared_ptr<ZipArchive> a(new ZipArchive());
  a->displayName_ = path;
  int err = 0;
  // ZIP_CHECKCONS makes libzip compare the local headers with the central directory and fail on a
  // mismatch, instead of trusting the directory alone.
  a->zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
  if (!a->zip_) throwPackageError(path, {}, zipErrorText(err));
  a->load();
  return a;
}

std::shared_ptr<ZipArchive> ZipArchive::openMemory(std::string bytes, const QString& displayName) {
  if (bytes.empty()) throwPackageError(displayName, {}, QStringLiteral("empty file"));
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kCfbSignature, 8) == 0)
    throwPackageError(displayName, {},
                      QStringLiteral("encrypted or legacy binary file (not an Office Open XML "
                                     "package; encrypted packages and .ppt files cannot be read)"));
  std::shared_ptr<ZipArchive> a(new ZipArchive());
  a->displayName_ = displayName;
  // Moved into the member before the source is made, because libzip gets a pointer into this
  // string. The 0 passed below tells it not to free the buffer, so memory_ must stay unchanged for
  // as long as zip_ is open.
  a->memory_ = std::move(bytes);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src = zip_source_buffer_create(a->memory_.data(), a->memory_.size(), 0, &error);
  if (!src) {
    zip_error_fini(&error);
    throwPackageError(displayName, {}, QStringLiteral("out of memory"));
  }
  a->zip_ = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!a->zip_) {
    // The code is read out before the error object is finished. A failed open leaves the source
    // with the caller, hence the zip_source_free; after a successful one the archive owns it.
    const int code = zip_error_code_zip(&error);
    zip_source_free(src);
    zip_error_fini(&error);
    throwPackageError(displayName, {}, zipErrorText(code));
  }
  zip_error_fini(&error);
  a->load();
  return a;
}

ZipArchive::~ZipArchive() {
  // Discard closes without writing anything back. It runs before the members are destroyed, so
  // memory_ is still there while libzip lets go of it.
  if (zip_) zip_discard(zip_);
}

void ZipArchive::load() {
  const zip_int64_t n = zip_get_num_entries(zip_, 0);
  if (n < 0) throwPackageError(displayName_, {}, QStringLiteral("unreadable zip directory"));
  if (static_cast<std::uint64_t>(n) > kMaxEntries)
    throwPackageError(displayName_, {},
                      QStringLiteral("too many entries (%1; at most %2 are accepted)")
                          .arg(n)
                          .arg(kMaxEntries));
  // Reserved only after the cap on n, so the entry count in the file cannot ask for an arbitrary
  // amount of memory.
  entries_.reserve(static_cast<std::size_t>(n));
  std::unordered_set<std::string> seen;
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    // ZIP_FL_ENC_RAW returns the name bytes as stored, without conversion, so checkName judges
    // what the archive really holds.
    if (zip_stat_index(zip_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0 || !st.name)
      throwPackageError(displayName_, {}, QStringLiteral("unreadable entry %1").arg(i));
    Entry e;
    e.name = st.name;
    e.index = static_cast<std::uint64_t>(i);
    // A field counts only if libzip marks it valid; otherwise it is 0. A missing size thus passes
    // the first check in read(), where the inflated bytes are counted anyway.
    e.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    e.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
    e.method = (st.valid & ZIP_STAT_COMP_METHOD) ? st.comp_method : 0;
    e.mtime = (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0;
    e.directory = !e.name.empty() && e.name.back() == '/';
    checkName(displayName_, e.directory ? e.name.substr(0, e.name.size() - 1) : e.name);
    // Part names are case-insensitive: two entries differing only in case are one part twice.
    if (!seen.insert(lower(e.name)).second)
      throwPackageError(displayName_, e.name, QStringLiteral("duplicate entry name"));
    entries_.push_back(std::move(e));
  }
}

std::string ZipArchive::read(const Entry& entry, std::uint64_t maxBytes) {
  const std::string& part = entry.name;
  // Turns down an entry by its own claim before any inflating. The loop below repeats both limits
  // on the real byte count, since the claim may be too low.
  if (entry.size > maxBytes)
    throwPackageError(displayName_, part,
                      QStringLiteral("entry too large (%1 bytes claimed; at most %2 accepted)")
                          .arg(entry.size)
                          .arg(maxBytes));
  if (bytesRead_ + entry.size > kMaxTotalBytes)
    throwPackageError(displayName_, part, QStringLiteral("package too large to read into memory"));
  zip_file_t* f = zip_fopen_index(zip_, entry.index, 0);
  if (!f)
    throwPackageError(displayName_, part,
                      QStringLiteral("cannot be read: %1")
                          .arg(QString::fromUtf8(zip_strerror(zip_))));
  std::string out;
  // The claimed size is only a hint for the first allocation.
  out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(entry.size, 16u * 1024 * 1024)));
  char buf[65536];
  std::uint64_t total = 0;
  for (;;) {
    const zip_int64_t got = zip_fread(f, buf, sizeof buf);
    if (got < 0) {
      // The text belongs to the open file, so it is copied before zip_fclose.
      const QString why = QString::fromUtf8(zip_file_strerror(f));
      zip_fclose(f);
      throwPackageError(displayName_, part, QStringLiteral("corrupt data: %1").arg(why));
    }
    if (got == 0) break;
    total += static_cast<std::uint64_t>(got);
    // Checked before the chunk is appended, so out never grows past either limit.
    if (total > maxBytes || bytesRead_ + total > kMaxTotalBytes) {
      zip_fclose(f);
      throwPackageError(displayName_, part,
                        QStringLiteral("entry inflates beyond %1 bytes").arg(maxBytes));
    }
    // Dividing total avoids the overflow that multiplying a huge claimed compressedSize could
    // cause. With a ratio of 100 and 1000 compressed bytes, 100099 passes (1000 is not above 1000)
    // and 100100 is refused. Outputs up to kRatioFloor are exempt.
    if (total > kRatioFloor && total / kMaxInflateRatio > entry.compressedSize) {
      zip_fclose(f);
      throwPackageError(displayName_, part,
                        QStringLiteral("suspicious compression ratio (more than %1:1)")
                            .arg(kMaxInflateRatio));
    }
    out.append(buf, static_cast<std::size_t>(got));
  }
  // zip_fclose returns a libzip error code rather than setting one on the archive, so the text is
  // built from rc.
  const int rc = zip_fclose(f);
  if (rc != 0) {
    zip_error_t e;
    zip_error_init_with_code(&e, rc);
    const QString why = QString::fromUtf8(zip_error_strerror(&e));
    zip_error_fini(&e);
    throwPackageError(displayName_, part, QStringLiteral("corrupt data: %1").arg(why));
  }
  bytesRead_ += total;
  return out;
}

}  // namespace korrin::pptx
