// Package reading, part bookkeeping and the atomic save.
#include "platform/pptx/Package.h"

#include "platform/pptx/PackageError.h"
#include "platform/pptx/PackageLimits.h"
#include "platform/pptx/SafeXml.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Clock.h"
#include "platform/system/Descriptor.h"
#include "platform/system/FileNames.h"
#include "platform/system/RegularFile.h"
#include "platform/system/TrustedPath.h"
#include "platform/zip/PackageRelationships.h"
#include "platform/zip/ZipWriter.h"


#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <unordered_map>

namespace korrin::pptx {
namespace {

zip::ReadPolicy readPolicy() {
  zip::ReadPolicy p;
  p.maxEntries = kMaxEntries;
  p.maxEntryBytes = kMaxPartBytes;
  p.maxTotalBytes = kMaxTotalBytes;
  p.maxInflateRatio = kMaxInflateRatio;
  p.ratioGrace = kRatioFloor;
  return p;
}

// A package up to this size is read whole at open: its parts are then read without system
// calls of their own, and a file changed or removed afterwards cannot change what they hold.
constexpr qint64 kReadWholeBytes = qint64(64) << 20;

// The archive at `path`; `mode` and `group` get the file's permission bits and group when it is
// a regular file.
std::shared_ptr<zip::ZipReader> openArchive(const QString& path, std::optional<unsigned>& mode,
                                            std::optional<unsigned>& group) {
  {
    // Never waits on a FIFO; anything but a regular file is left to the reader of files to name.
    sys::RegularFile file(path);
    if (file.problem() == sys::RegularFile::Problem::None) {
      mode = file.status().st_mode & 0777;
      group = file.status().st_gid;
    }
    const off_t size = file.status().st_size;
    QByteArray bytes;
    // A file that changed size meanwhile is left to the reader of files to judge.
    if (file.problem() == sys::RegularFile::Problem::None && size > 0 && size <= kReadWholeBytes &&
        file.readAll(kReadWholeBytes, bytes) == sys::RegularFile::Read::Whole && bytes.size() == size)
      return zip::ZipReader::openMemory(std::move(bytes), path, readPolicy(), &throwPackageError);
  }
  return zip::ZipReader::openFile(path, readPolicy(), &throwPackageError);
}

// The archive a save just wrote, read through its descriptor, not by its name.
std::shared_ptr<zip::ZipReader> openWritten(int fd, const QString& path, std::optional<unsigned>& mode,
                                            std::optional<unsigned>& group) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) throwPackageError(path, {}, QStringLiteral("the file written cannot be read again"));
  mode = st.st_mode & 0777;
  group = st.st_gid;
  if (st.st_size <= kReadWholeBytes) {
    QByteArray bytes(static_cast<qsizetype>(st.st_size), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
      const ssize_t n = ::pread(fd, bytes.data() + got, static_cast<std::size_t>(bytes.size() - got), got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throwPackageError(path, {}, QStringLiteral("the file written cannot be read again"));
      got += n;
    }
    return zip::ZipReader::openMemory(std::move(bytes), path, readPolicy(), &throwPackageError);
  }
  // The reader opens by name: the descriptor's own, which is this very file.
  return zip::ZipReader::openFile(QStringLiteral("/proc/self/fd/%1").arg(fd), readPolicy(), &throwPackageError);
}

}  // namespace

std::string Package::key(const std::string& name) {
  // Names are nearly always ASCII, and every look-up makes a key: those lower-case here.
  std::string out = name;
  for (char& c : out) {
    if (static_cast<unsigned char>(c) >= 0x80) return QString::fromStdString(name).toLower().toStdString();
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::unique_ptr<Package> Package::open(const QString& path) {
  std::unique_ptr<Package> p(new Package());
  p->fileName_ = path;
  p->loadFrom(openArchive(path, p->sourceMode_, p->sourceGroup_));
  return p;
}

std::unique_ptr<Package> Package::openMemory(std::string bytes, const QString& displayName) {
  std::unique_ptr<Package> p(new Package());
  p->fileName_ = displayName;
  p->loadFrom(zip::ZipReader::openMemory(std::move(bytes), displayName, readPolicy(), &throwPackageError));
  return p;
}

std::unique_ptr<Package> Package::fromParts(
    const QString& displayName, const std::vector<std::pair<std::string, std::string>>& parts) {
  std::unique_ptr<Package> p(new Package());
  p->fileName_ = displayName;
  for (const auto& [name, bytes] : parts) p->create(name, bytes);
  return p;
}

void Package::loadFrom(std::shared_ptr<zip::ZipReader> archive) {
  archive_ = std::move(archive);
  for (const auto& e : archive_->entries()) {
    auto part = std::make_shared<Part>(e.name);
    part->archive_ = archive_;
    part->entry_ = e;
    order_.push_back(part);
    byKey_[key(e.name)] = part;
  }
  if (!find("[Content_Types].xml"))
    throwPackageError(fileName_, "[Content_Types].xml",
                      QStringLiteral("missing: not an Office Open XML package"));
  // Parsing the content types now reports a damaged package at open, not later.
  xml(*require("[Content_Types].xml"));
  if (!find("_rels/.rels"))
    throwPackageError(fileName_, "_rels/.rels",
                      QStringLiteral("missing: the package names no main part"));
}

std::shared_ptr<Part> Package::find(const std::string& name) const {
  auto it = byKey_.find(key(name));
  if (it == byKey_.end() || it->second->removed_) return nullptr;
  return it->second;
}

std::shared_ptr<Part> Package::require(const std::string& name) const {
  auto p = find(name);
  if (!p) throwPackageError(fileName_, name, QStringLiteral("part is missing"));
  return p;
}

std::shared_ptr<Part> Package::create(const std::string& name, std::string bytes) {
  if (find(name)) throwPackageError(fileName_, name, QStringLiteral("part already exists"));
  ++partListGeneration_;
  auto part = std::make_shared<Part>(name);
  part->bytes_ = std::move(bytes);
  part->dirty_ = true;
  auto it = byKey_.find(key(name));
  if (it != byKey_.end()) std::erase(order_, it->second);  // a removed part of that name
  order_.push_back(part);
  byKey_[key(name)] = part;
  return part;
}

std::shared_ptr<Part> Package::createCopyOf(const std::string& name, const Package& from,
                                            const Part& source) {
  std::shared_ptr<Part> part;
  if (source.archive_ && !source.bytes_ && !source.dirty_) {
    part = create(name, {});
    part->bytes_.reset();
    part->archive_ = source.archive_;
    part->entry_ = source.entry_;
    part->dirty_ = false;
  } else {
    part = create(name, const_cast<Package&>(from).bytes(const_cast<Part&>(source)));
  }
  return part;
}

void Package::remove(const std::string& name) {
  auto p = find(name);
  if (!p) return;
  ++partListGeneration_;
  p->removed_ = true;
  rels_.erase(key(name));
  if (auto r = find(zip::relsPartName(name))) r->removed_ = true;
}

void Package::releaseRemovedNames() {
  std::erase_if(order_, [](const auto& p) { return p->removed_; });
  std::erase_if(byKey_, [](const auto& entry) { return entry.second->removed_; });
}

std::vector<std::shared_ptr<Part>> Package::parts() const {
  std::vector<std::shared_ptr<Part>> out;
  for (const auto& p : order_)
    if (!p->removed_) out.push_back(p);
  return out;
}

std::string Package::bytes(Part& part) {
  if (part.xml_ && part.dirty_) return serializeXml(*part.xml_);
  if (part.bytes_) return *part.bytes_;
  if (!part.archive_) return {};
  std::string data = part.archive_->read(part.entry_, kMaxPartBytes).toString();
  bytesInMemory_ += data.size();
  return data;
}

std::uint64_t Package::sizeOf(const Part& part) const {
  if (part.bytes_) return part.bytes_->size();
  return part.entry_.size;
}

pugi::xml_document& Package::xml(Part& part) {
  if (!part.xml_) {
    if (part.removed_) throwPackageError(fileName_, part.name_, QStringLiteral("part was removed"));
    auto doc = std::make_unique<pugi::xml_document>();
    zip::Bytes inflated;
    if (part.bytes_) {
      parseXml(*part.bytes_, *doc, fileName_, part.name_);
    } else if (part.archive_) {
      if (part.entry_.size > kMaxXmlPartBytes)
        throwPackageError(fileName_, part.name_,
                          QStringLiteral("XML part too large (%1 bytes)").arg(part.entry_.size));
      // Nesting is judged while inflating: a deep part is refused as deep, not as a bomb.
      XmlDepthScan scan(fileName_, part.name_);
      inflated = part.archive_->read(part.entry_, kMaxXmlPartBytes,
                                     [&scan](std::string_view chunk) { scan.feed(chunk); });
      // Parsed where it was inflated, which spares a copy of every part read.
      parseXmlInPlace(inflated.data(), inflated.size(), *doc, fileName_, part.name_);
    } else {
      parseXml({}, *doc, fileName_, part.name_);
    }
    part.treeBytes_ = std::move(inflated);
    part.xml_ = std::move(doc);
    ++part.treeChanges_;
    // From now on the tree is the content.
    part.bytes_.reset();
    if (!part.archive_) part.dirty_ = true;
  }
  return *part.xml_;
}

void Package::dropTree(Part& part) {
  if (!part.dirty_ && part.archive_ && part.xml_) {
    part.xml_.reset();
    part.treeBytes_ = {};
    ++part.treeChanges_;
  }
}

void Package::touch(Part& part) {
  part.dirty_ = true;
  ++part.changes_;
  ++part.treeChanges_;
}

void Package::touchInsideShape(Part& part) {
  part.dirty_ = true;
  ++part.changes_;
}

void Package::replaceBytes(Part& part, std::string bytes) {
  ++part.changes_;
  ++part.treeChanges_;
  part.xml_.reset();
  part.treeBytes_ = {};
  part.bytes_ = std::move(bytes);
  part.dirty_ = true;
}

bool Package::modified() const {
  if (!archive_) return true;
  for (const auto& p : order_)
    if (p->dirty_ || p->removed_ || p->archive_ != archive_) return true;
  return false;
}

Relationships& Package::rels(const std::string& sourcePart) {
  auto& slot = rels_[key(sourcePart)];
  if (!slot) slot = std::make_unique<Relationships>(*this, sourcePart);
  return *slot;
}

std::string Package::mainPart() {
  for (const auto& r : rels("").ofType("officeDocument")) {
    std::string target = rels("").resolve(r);
    if (!target.empty()) return target;
  }
  throwPackageError(fileName_, "_rels/.rels", QStringLiteral("names no main document part"));
}

std::string Package::uniqueName(const std::string& stem, const std::string& extension) const {
  for (int i = 1;; ++i) {
    std::string name = stem + std::to_string(i) + extension;
    if (!byKey_.count(key(name))) return name;
  }
}

namespace {

QString errnoText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

[[noreturn]] void cannotWrite(const QString& path, QString why) {
  // The reason may begin with the same path; the message names it once.
  if (why.startsWith(path + u' ')) why = QStringLiteral("it") + why.mid(path.size());
  throwPackageError(path, {}, QStringLiteral("cannot be written: %1").arg(why));
}

// The most a new file may give, written from a file with `source`'s mode: its owner may read and
// write it, the group and others only where the source let them read.
mode_t readersCeiling(mode_t source) {
  return S_IRUSR | S_IWUSR | ((source & S_IRGRP) ? S_IRGRP | S_IWGRP : 0) | ((source & S_IROTH) ? S_IROTH | S_IWOTH : 0);
}

}  // namespace

std::vector<zip::Entry> Package::writeArchive(int fd, const QString& displayName) {
  // A relationships part is written with each Id once, and one never read is read now.
  for (const auto& p : parts())
    if (std::optional<std::string> source = zip::relsSourceOf(p->name_)) rels(*source).all();
  zip::ZipWriter w(fd, &throwPackageError, displayName);
  const std::time_t now = std::time(nullptr);
  std::vector<std::shared_ptr<Part>> ordered = parts();
  // [Content_Types].xml first, as writers put it.
  std::stable_partition(ordered.begin(), ordered.end(),
                        [](const auto& p) { return p->name_ == "[Content_Types].xml"; });
  // Small parts alike (the tag lists an off-line copy empties) are deflated once. Found
  // by CRC and size: keeping every small part's bytes for the look-up would hold them all
  // until the archive is written. Larger parts go out as they are deflated.
  constexpr std::size_t kSharedBytes = 16 * 1024;
  std::unordered_map<std::uint64_t, std::vector<std::shared_ptr<const zip::Deflated>>> alike;
  for (const auto& p : ordered) {
    const bool changed = p->dirty_ || p->bytes_ || !p->archive_;
    if (!changed) {
      w.addCopy(p->name_, p->archive_, p->entry_);
      continue;
    }
    std::string data = bytes(*p);
    if (data.size() > kSharedBytes) {
      w.addDeflated(p->name_, w.deflate(p->name_, data), now);
      continue;
    }
    const std::uint32_t crc = zip::crcOf(data);
    auto& same = alike[(std::uint64_t(crc) << 32) | data.size()];
    std::shared_ptr<const zip::Deflated> deflated;
    for (const auto& d : same)
      if (zip::deflatedHolds(*d, data, crc)) deflated = d;
    if (!deflated) {
      deflated = std::make_shared<const zip::Deflated>(w.deflate(p->name_, data));
      same.push_back(deflated);
    }
    w.addDeflated(p->name_, *deflated, now);
  }
  w.close();
  return w.written();
}

std::string Package::saveToMemory() {
  // A file of no name: nothing of it lies in any folder, nothing is left when the process is killed.
  const sys::Descriptor fd(::memfd_create("package", MFD_CLOEXEC));
  if (fd.get() < 0) throwPackageError(fileName_, {}, QStringLiteral("cannot be written to memory: %1").arg(errnoText(errno)));
  writeArchive(fd.get(), fileName_);
  std::string out;
  char chunk[65536];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd.get(), chunk, sizeof chunk, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throwPackageError(fileName_, {}, QStringLiteral("cannot be read back: %1").arg(errnoText(errno)));
    if (n == 0) break;
    out.append(chunk, static_cast<std::size_t>(n));
    at += n;
  }
  return out;
}

void Package::save(const QString& path, bool rebase) {
  std::string target;
  sys::Descriptor mine;
  std::optional<sys::AtomicFile> file;
  std::vector<zip::Entry> wrote;
  written_.reset();
  // A failure after the rename (the file is in place) still wrote it.
  const auto noteWritten = [&] {
    if (mine.get() >= 0 && file && file->committed())
      written_ = std::make_shared<const sys::FileStamp>(sys::fileSystemStamp(mine.get()));
  };
  try {
    // Walked once and held: the folder judged is the folder written, whatever is renamed on
    // the way meanwhile; a link in the file's place is followed, so that it stays a link. What
    // a killed run left beside this target goes before another copy is written.
    file.emplace(sys::encodeFileName(path).toStdString());
    target = file->target();
    const sys::HeldPath& held = file->held();
    // The presentation program does not write over a file marked read-only; neither does a save.
    if (held.exists() && ::faccessat(held.folder(), held.name().c_str(), W_OK, AT_EACCESS) != 0)
      cannotWrite(path, QStringLiteral("the file is read-only (%1)").arg(errnoText(errno)));
    wrote = writeArchive(file->descriptor(), path);

    // A replaced file keeps its mode and group, a new one takes the user's: a copy of a
    // read-only deck can be saved again, and a private deck's copy stays private. The file is
    // kept open past its rename: what the name leads to a moment later may be another's save.
    mine.reset(::fcntl(file->descriptor(), F_DUPFD_CLOEXEC, 0));
    file->commitKeepingMode(true, sourceMode_ ? readersCeiling(*sourceMode_) : 0777,
                            sourceGroup_ ? static_cast<gid_t>(*sourceGroup_) : static_cast<gid_t>(-1));
    written_ = std::make_shared<const sys::FileStamp>(sys::fileSystemStamp(mine.get()));
  } catch (const sys::AtomicWriteError& e) {
    noteWritten();
    cannotWrite(path, QString::fromLocal8Bit(e.what()));
  } catch (...) {
    noteWritten();
    throw;
  }

  if (!rebase) return;
  // Later saves copy from the file this save wrote, by its descriptor; trees already parsed
  // stay the content.
  auto fresh = openWritten(mine.get(), sys::decodeFileName(target), sourceMode_, sourceGroup_);
  // What this save copied checked or deflated itself is not inflated again by the next save
  // (a kiosk saves every few minutes).
  fresh->trustWritten(wrote);
  std::map<std::string, const zip::Entry*> entries;
  for (const auto& e : fresh->entries()) entries[key(e.name)] = &e;
  ++partListGeneration_;
  std::vector<std::shared_ptr<Part>> kept;
  byKey_.clear();
  for (const auto& p : order_) {
    if (p->removed_) continue;
    auto it = entries.find(key(p->name_));
    if (it == entries.end()) continue;
    p->archive_ = fresh;
    p->entry_ = *it->second;
    p->bytes_.reset();
    p->dirty_ = false;
    kept.push_back(p);
    byKey_[key(p->name_)] = p;
  }
  order_ = std::move(kept);
  archive_ = fresh;
  fileName_ = path;
}

}  // namespace korrin::pptx
