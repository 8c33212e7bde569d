// Reading zip archives: libzip finds the entries and hands over their packed bytes; zlib
// inflates them here, so that every cap acts while the data grows (and it is several times
// faster than inflating through libzip).
#include "platform/zip/ZipReader.h"

#include "platform/system/RegularFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_set>

namespace korrin::zip {
namespace {

// Opens an archive from a path or from memory, indexes its entries and unpacks them one at a time
// within the caps of a ReadPolicy. The open functions refuse empty and CFB input, openWith then
// gets the archive through libzip, and load fills entries_, into which exact_ and folded_ point by
// position. find looks names up there. read takes packed bytes from readPacked, inflates them
// where needed, checks the CRC and adds the result to bytesRead_, which later reads count against
// the total cap. Failures end in failWith, which does not return.
const unsigned char kCfbSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

QString cfbMessage() {
  return QStringLiteral("encrypted or legacy binary file (not an Office Open XML package; "
                        "encrypted packages and legacy binary files cannot be read)");
}

QString zipErrorText(int code) {
  switch (code) {
    case ZIP_ER_NOZIP: return QStringLiteral("not a zip archive (not an Office Open XML package)");
    case ZIP_ER_INCONS: return QStringLiteral("damaged zip archive (inconsistent directory)");
    case ZIP_ER_EOF:
    case ZIP_ER_READ: return QStringLiteral("truncated or unreadable zip archive");
    case ZIP_ER_MULTIDISK: return QStringLiteral("multi-disk zip archives are not supported");
    case ZIP_ER_MEMORY: return QStringLiteral("out of memory while reading the zip archive");
    case ZIP_ER_OPEN: return QStringLiteral("cannot open the file");
    case ZIP_ER_EXISTS: return QStringLiteral("duplicate entry names in the zip archive");
    default: {
      zip_error_t e;
      zip_error_init_with_code(&e, code);
      // The text is copied here because it may belong to e, which zip_error_fini clears.
      QString text = QStringLiteral("damaged zip archive (%1)").arg(QString::fromUtf8(zip_error_strerror(&e)));
      zip_error_fini(&e);
      return text;
    }
  }
}

QString twiceText() { return QStringLiteral("duplicate entry name: the zip archive holds this entry twice"); }

// Decoding puts a replacement character where bytes are invalid, so such a name does not come back
// the same when encoded again.
bool validUtf8(const std::string& s) {
  const QByteArray bytes(s.data(), static_cast<qsizetype>(s.size()));
  return QString::fromUtf8(bytes).toUtf8() == bytes;
}

bool isCfb(const char* data, std::size_t size) {
  return size >= 8 && std::memcmp(data, kCfbSignature, 8) == 0;
}

// One inflate state per thread, reset for every entry: a package of thousands of small parts
// would otherwise allocate (and fault in) a fresh state and window for each. A read that
// starts while the thread's state is in use gets one of its own.
class InflateState {
 public:
  // Takes the thread's shared state if it is free, else own_. Callers must test ok() before using
  // stream(), since setting up either one can fail.
  InflateState() {
    thread_local Shared shared;
    if (!shared.busy) {
      shared_ = &shared;
      zs_ = &shared.zs;
      if (shared.ready) {
        ok_ = inflateReset(zs_) == Z_OK;
      } else {
        // Negative window bits mean raw deflate, the form zip entries use: no zlib header and no
        // checksum, which is why read compares the CRC itself.
        ok_ = inflateInit2(zs_, -MAX_WBITS) == Z_OK;
        shared.ready = ok_;
      }
      // Held until the destructor runs. A watch callback that starts another read on this thread
      // finds it set and gets own_, so the outer stream is not disturbed.
      shared.busy = ok_;
    } else {
      zs_ = &own_;
      ok_ = inflateInit2(zs_, -MAX_WBITS) == Z_OK;
    }
  }
  ~InflateState() {
    // The shared state is only released and stays initialised for the next entry; a private one is
    // ended here, if it was ever set up.
    if (shared_) {
      shared_->busy = false;
    } else if (ok_) {
      inflateEnd(zs_);
    }
  }
  InflateState(const InflateState&) = delete;
  InflateState& operator=(const InflateState&) = delete;
  bool ok() const { return ok_; }
  z_stream& stream() { return *zs_; }

 private:
  struct Shared {
    z_stream zs{};
    bool ready = false;
    bool busy = false;
    // Runs when the thread ends, as the state is thread_local.
    ~Shared() {
      if (ready) inflateEnd(&zs);
    }
  };
  Shared* shared_ = nullptr;
  z_stream own_{};
  z_stream* zs_ = nullptr;
  bool ok_ = false;
};

// An end record is 22 bytes and its comment at most 65535: it starts this near the end.
constexpr std::size_t kEndRecord = 22;
// 22 + 65535 = 65557 bytes, the longest tail that is handed to openWith.
constexpr std::size_t kEndSearch = kEndRecord + 0xFFFF;

// The length of the archive that the last end record among the last bytes (`tail`) of a file
// of `fileSize` bytes describes, with its comment; nullopt when there is none or it reaches to
// the end of the file or past it. The last is the one other zip readers take: an earlier one
// would show another archive than they show.
std::optional<std::uint64_t> lastArchiveEnd(std::string_view tail, std::uint64_t fileSize) {
  if (tail.size() < kEndRecord) return std::nullopt;
  // Starting 22 bytes before the end leaves room for the whole fixed record, so reading its bytes
  // 20 and 21 below stays inside tail.
  const std::size_t p = tail.rfind("PK\x05\x06", tail.size() - kEndRecord);
  if (p == std::string_view::npos) return std::nullopt;
  const auto comment = static_cast<std::uint64_t>(static_cast<unsigned char>(tail[p + 20]) |
                                                  (static_cast<unsigned char>(tail[p + 21]) << 8));
  // The tail is taken to end where the file ends. With a file of 100000 bytes, a tail of 65557,
  // the record at 65000 and a comment of 10, the archive ends at 34443 + 65000 + 22 + 10 = 99475,
  // and 525 bytes follow it.
  const std::uint64_t end = fileSize - tail.size() + p + kEndRecord + comment;
  // Equal means nothing follows the record, so a second attempt would only open the same bytes
  // again.
  if (end >= fileSize) return std::nullopt;
  return end;
}

std::uint64_t saturatingMul(std::uint64_t a, std::uint64_t b) {
  // UINT64_MAX / a is the largest b whose product still fits. Wrapping would turn a very large cap
  // into a small one.
  if (a != 0 && b > UINT64_MAX / a) return UINT64_MAX;
  return a * b;
}

}  // namespace

// Folds byte by byte, so "XL/Workbook.xml" becomes "xl/workbook.xml", while a letter that takes
// several bytes in UTF-8 is not folded as one. The lambda takes unsigned char because tolower is
// undefined for the negative values a plain char can hold.
std::string foldedName(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

ZipReader::ZipReader(const QString& displayName, const ReadPolicy& policy, FailFn fail)
    : displayName_(displayName), policy_(policy), fail_(fail) {}

ZipReader::~ZipReader() {
  // Discarding closes the archive without writing. It happens before the members are destroyed, so
  // a memory source still has its buffer.
  if (zip_) zip_discard(zip_);
}

// Never returns, and callers depend on that: the cases in openFile have no break after it, and
// readPacked goes on to use the handle it has just tested.
void ZipReader::failWith(const std::string& part, const QString& what) const {
  fail_(displayName_, part, what);
  std::abort();  // a FailFn that returns is a programming error
}

std::shared_ptr<ZipReader> ZipReader::openFile(const QString& path, const ReadPolicy& policy,
                                               FailFn fail) {
  std::shared_ptr<ZipReader> r(new ZipReader(path, policy, fail));
  // Opened without waiting on a FIFO; libzip reads the very file examined here.
  const sys::RegularFile file(path);
  switch (file.problem()) {
    case sys::RegularFile::Problem::None: break;
    case sys::RegularFile::Problem::Missing: r->failWith({}, QStringLiteral("file not found"));
    case sys::RegularFile::Problem::Folder: r->failWith({}, QStringLiteral("is a folder"));
    case sys::RegularFile::Problem::NotRegular: r->failWith({}, QStringLiteral("is not a regular file"));
    case sys::RegularFile::Problem::CannotOpen:
    case sys::RegularFile::Problem::CannotExamine: r->failWith({}, QStringLiteral("cannot be read"));
  }
  char head[8];
  // pread leaves the file offset alone, which matters because the descriptors duplicated for
  // libzip share it.
  const ssize_t got = ::pread(file.descriptor(), head, sizeof head, 0);
  r->sourceSize_ = static_cast<std::uint64_t>(std::max<off_t>(file.status().st_size, 0));
  if (got <= 0) r->failWith({}, QStringLiteral("empty file"));
  if (isCfb(head, static_cast<std::size_t>(got))) r->failWith({}, cfbMessage());
  // The end record is looked for among the last bytes, as every zip reader does.
  std::string tail(static_cast<std::size_t>(std::min<std::uint64_t>(r->sourceSize_, kEndSearch)), '\0');
  const ssize_t tailGot = ::pread(file.descriptor(), tail.data(), tail.size(),
                                  static_cast<off_t>(r->sourceSize_ - tail.size()));
  // A failed read leaves an empty tail. lastArchiveEnd then finds no record, and only the second
  // attempt in openWith is lost.
  tail.resize(static_cast<std::size_t>(std::max<ssize_t>(tailGot, 0)));
  // libzip takes a descriptor of its own, blocking as a regular file's reads are anyway.
  const std::uint64_t whole = r->sourceSize_;
  // openWith may call this up to three times, so each call makes a descriptor of its own and
  // leaves the one in file open.
  r->openWith(tail, [&](std::uint64_t length, zip_error_t* error) -> zip_source_t* {
    const int fd = ::fcntl(file.descriptor(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
      zip_error_set(error, ZIP_ER_OPEN, errno);
      return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* fp = ::fdopen(fd, "rb");
    if (!fp) {
      // Recorded before the close, which may change errno.
      zip_error_set(error, ZIP_ER_OPEN, errno);
      ::close(fd);
      return nullptr;
    }
    // The source closes the file from here on.
    zip_source_t* src = zip_source_filep_create(fp, 0, length == whole ? -1 : static_cast<zip_int64_t>(length), error);
    // Without a source nothing else would close fp, and with it fd.
    if (!src) std::fclose(fp);
    return src;
  });
  return r;
}

std::shared_ptr<ZipReader> ZipReader::openMemory(std::string bytes, const QString& displayName,
                                                 const ReadPolicy& policy, FailFn fail) {
  std::shared_ptr<ZipReader> r(new ZipReader(displayName, policy, fail));
  // The bytes must be in the reader before their address is taken: moving a short string changes
  // where its characters are, and libzip keeps the pointer without copying or freeing what it
  // points to.
  r->memory_ = std::move(bytes);
  r->sourceSize_ = r->memory_.size();
  if (r->memory_.empty()) r->failWith({}, QStringLiteral("empty file"));
  if (isCfb(r->memory_.data(), r->memory_.size())) r->failWith({}, cfbMessage());
  r->openMemorySource(r->memory_.data());
  return r;
}

std::shared_ptr<ZipReader> ZipReader::openMemory(QByteArray bytes, const QString& displayName,
                                                 const ReadPolicy& policy, FailFn fail) {
  std::shared_ptr<ZipReader> r(new ZipReader(displayName, policy, fail));
  r->qmemory_ = std::move(bytes);
  r->sourceSize_ = static_cast<std::uint64_t>(r->qmemory_.size());
  if (r->qmemory_.isEmpty()) r->failWith({}, QStringLiteral("empty file"));
  if (isCfb(r->qmemory_.constData(), r->sourceSize_)) r->failWith({}, cfbMessage());
  // constData does not detach, so bytes shared with the caller are not copied. The cast only fits
  // the parameter type; the archive is opened read-only.
  r->openMemorySource(const_cast<char*>(r->qmemory_.constData()));
  return r;
}

void ZipReader::openMemorySource(void* data) {
  const std::string_view bytes(static_cast<const char*>(data), sourceSize_);
  openWith(bytes.substr(bytes.size() - std::min<std::size_t>(bytes.size(), kEndSearch)),
           [&](std::uint64_t length, zip_error_t* error) { return zip_source_buffer_create(data, length, 0, error); });
}

::zip* ZipReader::openSourceOf(const SourceFn& source, std::uint64_t length, int flags, int& code) {
  zip_error_t error;
  zip_error_init(&error);
  ::zip* z = nullptr;
  if (zip_source_t* src = source(length, &error)) {
    z = zip_open_from_source(src, flags, &error);
    // libzip takes the source over only when opening succeeds; after a failure it is still ours to
    // free.
    if (!z) zip_source_free(src);
  }
  // Set only on failure, and before the error is cleared, so a successful attempt leaves the
  // caller's value as it was.
  if (!z) code = zip_error_code_zip(&error);
  zip_error_fini(&error);
  return z;
}

// Makes up to three attempts: the whole source, then the source cut after its last end record if
// the directory was inconsistent, then one without checks, just to name a repeated entry.
// sourceSize_ and the entries are set only once an archive is open.
void ZipReader::openWith(std::string_view tail, const SourceFn& source) {
  const int flags = ZIP_RDONLY | (policy_.checkConsistency ? ZIP_CHECKCONS : 0);
  std::uint64_t length = sourceSize_;
  int code = 0;
  zip_ = openSourceOf(source, length, flags, code);
  if (!zip_ && code == ZIP_ER_INCONS) {
    // Bytes after the end record (and its comment) are no part of the archive it describes,
    // which is read as it is, with every check. Only the last record is taken: where it does
    // not open, neither does the file.
    if (const std::optional<std::uint64_t> end = lastArchiveEnd(tail, sourceSize_)) {
      int again = 0;
      // A repeated name in the shortened archive counts as an answer too: its code and length are
      // kept, so that the attempt below looks at the same bytes. After any other failure the first
      // error stands.
      if (::zip* z = openSourceOf(source, *end, flags, again); z || again == ZIP_ER_EXISTS) {
        zip_ = z;
        code = again;
        length = *end;
      }
    }
  }
  if (!zip_ && code == ZIP_ER_EXISTS) {
    // libzip only says that some name repeats; opened without its checks, the names tell which.
    zip_ = openSourceOf(source, length, ZIP_RDONLY, code);
    // Does not return, so an archive opened without the checks is never loaded. If this attempt
    // fails as well, its own code is the one reported.
    if (zip_) failOnRepeatedName();
  }
  if (!zip_) failWith({}, zipErrorText(code));
  // From here on the size is that of the archive without trailing bytes, and readPacked measures
  // entries against it.
  sourceSize_ = length;
  load();
}

void ZipReader::failOnRepeatedName() {
  std::unordered_set<std::string> seen;
  const zip_int64_t n = zip_get_num_entries(zip_, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    // Raw names compare the bytes as stored, before any decoding could make two different names
    // equal.
    const char* name = zip_get_name(zip_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (name && !seen.insert(name).second) failWith(name, twiceText());
  }
  // Reached when no two names are the same byte for byte, so the general message has to do.
  failWith({}, zipErrorText(ZIP_ER_EXISTS));
}

void ZipReader::checkName(const std::string& name) const {
  auto refuse = [&](const QString& why) {
    failWith({}, QStringLiteral("entry name \"%1\" refused: %2")
                     .arg(QString::fromUtf8(name.c_str()).left(200), why));
  };
  // Comes first because front() below needs at least one character.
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
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    // Whole segments are compared, so "a..b" passes and "a/../b" does not. "a//b" yields an empty
    // segment that ends at 2, before the end of the name, and is refused.
    const std::string seg = name.substr(start, end - start);
    if (seg == ".." || seg == ".") refuse(QStringLiteral("relative path segment"));
    if (seg.empty() && end != name.size()) refuse(QStringLiteral("empty path segment"));
    start = end + 1;
  }
}

void ZipReader::load() {
  const zip_int64_t n = zip_get_num_entries(zip_, 0);
  if (n < 0) failWith({}, QStringLiteral("unreadable zip directory"));
  // Tested before the reserve below, so the number of entries an archive claims cannot decide how
  // much is allocated.
  if (static_cast<std::uint64_t>(n) > policy_.maxEntries)
    failWith({}, QStringLiteral("too many entries (%1; at most %2 are accepted)")
                     .arg(n)
                     .arg(policy_.maxEntries));
  entries_.reserve(static_cast<std::size_t>(n));
  // Strict reading takes the stored bytes, which checkName then requires to be UTF-8; lenient
  // reading lets libzip guess the encoding and convert.
  const zip_flags_t nameFlags = policy_.strictNames ? ZIP_FL_ENC_RAW : ZIP_FL_ENC_GUESS;
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip_, static_cast<zip_uint64_t>(i), nameFlags, &st) != 0 || !st.name) {
      if (!policy_.strictNames) continue;
      failWith({}, QStringLiteral("unreadable entry %1").arg(i));
    }
    Entry e;
    e.name = st.name;
    // libzip's own index is kept because skipped entries make positions in entries_ fall behind
    // it.
    e.index = static_cast<std::uint64_t>(i);
    // A field libzip does not report as valid becomes 0. These sizes are what the archive claims;
    // read counts the real bytes.
    e.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    e.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
    e.method = (st.valid & ZIP_STAT_COMP_METHOD) ? st.comp_method : 0;
    e.crc = (st.valid & ZIP_STAT_CRC) ? st.crc : 0;
    e.mtime = (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0;
    e.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    if (!policy_.strictNames && !e.name.empty() && e.name.front() == '/') e.name.erase(0, 1);
    e.directory = !e.name.empty() && e.name.back() == '/';
    const std::string key = foldedName(e.name);
    if (policy_.strictNames) {
      checkName(e.directory ? e.name.substr(0, e.name.size() - 1) : e.name);
      // Part names are case-insensitive: two entries differing only in case are one part twice.
      if (auto it = folded_.find(key); it != folded_.end()) {
        // The same spelling gets the plain message; the longer one below is for names such as
        // "a.xml" and "A.xml".
        if (entries_[it->second].name == e.name) failWith(e.name, twiceText());
        failWith(e.name, QStringLiteral("duplicate entry name: \"%1\" and \"%2\" differ only in case, "
                                        "and part names ignore case")
                             .arg(QString::fromUtf8(entries_[it->second].name.c_str()),
                                  QString::fromUtf8(e.name.c_str())));
      }
    }
    exact_.emplace(e.name, entries_.size());  // the first of repeated names wins
    // Both maps store the position that the push_back below will fill, so they must be updated
    // before it; it also moves the name away.
    folded_.emplace(key, entries_.size());
    entries_.push_back(std::move(e));
  }
}

std::uint64_t ZipReader::ratioCap(const Entry& entry) const {
  // The grace keeps small entries that pack very well from being refused. With the default policy,
  // 2000 packed bytes would give 200000, so the cap is 1048576; 50000 packed bytes give 5000000.
  return std::max(policy_.ratioGrace, saturatingMul(entry.compressedSize, policy_.maxInflateRatio));
}

QString ZipReader::ratioRefusal() const {
  return QStringLiteral("suspicious compression ratio: the part unpacks more than %1 times its packed "
                        "size (a zip bomb?)")
      .arg(policy_.maxInflateRatio);
}

QString ZipReader::sizeRefusal(std::uint64_t cap) {
  return QStringLiteral("the part unpacks to more than %1 bytes").arg(cap);
}

// The index alone is not enough: method, CRC and both sizes must equal those recorded, so another
// Entry with the same index does not pass as checked.
bool ZipReader::checked(const Entry& entry) const {
  const auto it = checked_.find(entry.index);
  return it != checked_.end() && it->second.method == entry.method && it->second.crc == entry.crc &&
         it->second.size == entry.size && it->second.compressedSize == entry.compressedSize;
}

void ZipReader::markChecked(const Entry& entry) const { checked_.insert_or_assign(entry.index, entry); }

// Marks entries as checked without reading them, where a written entry of exactly the same name
// agrees in method, CRC and both sizes. Names not found here are passed over. It is this reader's
// own entry that gets recorded, since checked looks it up by this archive's index.
void ZipReader::trustWritten(const std::vector<Entry>& written) const {
  for (const Entry& w : written) {
    const auto it = exact_.find(w.name);
    if (it == exact_.end()) continue;
    const Entry& e = entries_[it->second];
    if (!e.encrypted && e.method == w.method && e.crc == w.crc && e.size == w.size &&
        e.compressedSize == w.compressedSize)
      markChecked(e);
  }
}

const Entry* ZipReader::find(const std::string& name) const {
  // The exact spelling goes first. In a lenient archive holding "A.xml" and then "a.xml", each is
  // found by its own name, while "a.XML" gives the first. The pointer leads into entries_ and must
  // not outlive the reader.
  if (auto it = exact_.find(name); it != exact_.end()) return &entries_[it->second];
  if (auto it = folded_.find(foldedName(name)); it != folded_.end()) return &entries_[it->second];
  return nullptr;
}

Bytes ZipReader::readPacked(const Entry& entry) const {
  const std::string& part = entry.name;
  // Packed bytes cannot outnumber those of the archive, so this bounds the allocation below
  // whatever the entry claims.
  if (entry.compressedSize > sourceSize_)
    failWith(part, QStringLiteral("the zip entry is larger than the file"));
  Bytes packed;
  if (entry.compressedSize == 0) return packed;
  if (!packed.reserve(static_cast<std::size_t>(entry.compressedSize)))
    failWith(part, QStringLiteral("not enough memory to unpack the part"));
  // ZIP_FL_COMPRESSED returns the bytes as stored: libzip neither inflates them nor compares their
  // CRC, and both are left to read.
  zip_file_t* f = zip_fopen_index(zip_, entry.index, ZIP_FL_COMPRESSED);
  if (!f)
    failWith(part, QStringLiteral("corrupt data: the zip entry cannot be opened (%1)")
                       .arg(QString::fromUtf8(zip_strerror(zip_))));
  // One call may give less than was asked for. An error or an early end stops the loop, and the
  // comparison after it reports the entry as truncated.
  while (packed.size_ < entry.compressedSize) {
    const zip_int64_t got =
        zip_fread(f, packed.data_ + packed.size_, entry.compressedSize - packed.size_);
    if (got <= 0) break;
    packed.size_ += static_cast<std::size_t>(got);
  }
  // Closed before the length is checked, because failWith throws and nothing else owns f.
  zip_fclose(f);
  if (packed.size_ != entry.compressedSize)
    failWith(part, QStringLiteral("corrupt data: the zip entry is truncated"));
  return packed;
}

Bytes ZipReader::read(const Entry& entry, std::uint64_t maxBytes, const WatchFn& watch) const {
  const std::string& part = entry.name;
  if (entry.encrypted) failWith(part, QStringLiteral("the zip entry is encrypted"));
  if (entry.method != ZIP_CM_STORE && entry.method != ZIP_CM_DEFLATE)
    failWith(part, QStringLiteral("the zip entry uses compression method %1, which is not supported")
                       .arg(entry.method));

  // What this entry may unpack to: the entry cap, what is left of the total, and the ratio.
  const std::uint64_t entryCap = std::min(maxBytes, policy_.maxEntryBytes);
  // Once the total is used up this is 0; a plain subtraction could wrap to a huge allowance.
  const std::uint64_t totalLeft =
      policy_.maxTotalBytes > bytesRead_ ? policy_.maxTotalBytes - bytesRead_ : 0;
  const std::uint64_t byRatio = ratioCap(entry);
  const std::uint64_t allowed = std::min({entryCap, totalLeft, byRatio});
  // Names the first limit that size breaks: entry, then total. Callers pass a size above allowed,
  // the smallest of the three, so if neither of those is broken it must be the ratio.
  auto overLimit = [&](std::uint64_t size) {
    if (size > entryCap) failWith(part, sizeRefusal(entryCap));
    if (size > totalLeft)
      failWith(part, QStringLiteral("the package unpacks to more than %1 bytes")
                         .arg(policy_.maxTotalBytes));
    failWith(part, ratioRefusal());
  };
  auto outOfMemory = [&] { failWith(part, QStringLiteral("not enough memory to unpack the part")); };
  // Deflated data is never much larger than the data itself: packed bytes well past the
  // limit need not be read at all (a large stored video, say).
  if (entry.compressedSize > allowed + allowed / 64 + 65536) overLimit(entry.compressedSize);
  Bytes packed = readPacked(entry);

  Bytes out;
  if (entry.method == ZIP_CM_STORE) {
    // watch gets the bytes before the limit and the CRC are checked, so what it gathers counts
    // only once read has returned. A stored entry arrives in one call, a deflated one piece by
    // piece.
    if (watch) watch(packed.view());
    if (packed.size_ > allowed) overLimit(packed.size_);
    out = std::move(packed);
  } else {
    // The claimed size is only a hint, and a bounded one.
    const std::uint64_t bound = std::min<std::uint64_t>(allowed, SIZE_MAX - 1) + 1;
    // One byte beyond allowed is enough to notice an excess: with allowed at 1000, bound is 1001
    // and so is the capacity. The extra byte over a correct claimed size lets the stream end
    // without growing the buffer.
    std::uint64_t capacity = std::max<std::uint64_t>(1024, std::min(entry.size, allowed) + 1);
    capacity = std::min(capacity, bound);
    if (!out.reserve(static_cast<std::size_t>(capacity))) outOfMemory();
    InflateState state;
    if (!state.ok()) failWith(part, QStringLiteral("cannot start inflating the zip entry"));
    z_stream& zs = state.stream();
    // The shared stream may still point at the last entry's packed bytes, and resetting it does
    // not clear that; leftover input would be taken for this entry's.
    zs.next_in = nullptr;
    zs.avail_in = 0;
    std::size_t fed = 0;
    int rc = Z_OK;
    for (;;) {
      if (zs.avail_in == 0 && fed < packed.size_) {
        zs.next_in = reinterpret_cast<Bytef*>(packed.data_ + fed);
        // avail_in and avail_out are 32-bit counts, so larger buffers are passed in pieces.
        zs.avail_in = static_cast<uInt>(std::min<std::size_t>(packed.size_ - fed, UINT_MAX));
        fed += zs.avail_in;
      }
      // A full buffer is either already over the limit or can grow by at least one byte, because
      // bound is above allowed. Doubling keeps the number of reallocations low when the claimed
      // size was too small.
      if (out.size_ == out.capacity_) {
        if (out.size_ > allowed) overLimit(out.size_);
        const std::uint64_t grown = std::min<std::uint64_t>(std::uint64_t(out.size_) * 2, bound);
        if (!out.reserve(static_cast<std::size_t>(grown))) outOfMemory();
      }
      // Set anew on each round, since growing may have moved the block.
      zs.next_out = reinterpret_cast<Bytef*>(out.data_ + out.size_);
      zs.avail_out = static_cast<uInt>(std::min<std::size_t>(out.capacity_ - out.size_, UINT_MAX));
      const uInt before = zs.avail_out;
      rc = inflate(&zs, Z_NO_FLUSH);
      const std::size_t grew = before - zs.avail_out;
      out.size_ += grew;
      if (watch && grew > 0) watch(std::string_view(out.data_ + out.size_ - grew, grew));
      if (rc == Z_STREAM_END) break;
      if (rc == Z_BUF_ERROR && zs.avail_out > 0 && fed == packed.size_) break;  // input ended early
      // Z_BUF_ERROR is not fatal when the output is full: the next round makes room and goes on.
      // Other codes, such as invalid data, end the loop.
      if (rc != Z_OK && rc != Z_BUF_ERROR) break;
    }
    // Needed besides the test in the loop, because the stream can end just as the last spare byte
    // is filled. It precedes the test of rc so that an oversized part is reported as such and not
    // as corrupt.
    if (out.size_ > allowed) overLimit(out.size_);
    if (rc != Z_STREAM_END)
      failWith(part, QStringLiteral("corrupt data: the compressed data is invalid or truncated"));
  }
  // The inner call gives the starting value. An empty stored entry has a null data_, for which
  // zlib returns that same value, 0, the CRC of no bytes. crc32_z takes a size_t length, so one
  // call covers any size.
  const uLong crc = crc32_z(crc32_z(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(out.data_), out.size_);
  if (crc != entry.crc) failWith(part, QStringLiteral("corrupt data: CRC mismatch"));
  // Counted only after every check, so a read that fails uses up none of the total.
  bytesRead_ += out.size_;
  return out;
}

}  // namespace korrin::zip
