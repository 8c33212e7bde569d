// An Office Open XML package: its parts, content types and relationships; read lazily,
// saved atomically with unchanged parts copied as they are.
#pragma once

#include "platform/pptx/ContentTypes.h"
#include "platform/pptx/Part.h"
#include "platform/pptx/Relationships.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korrin::sys {
struct FileStamp;
}

namespace korrin::pptx {

class Package {
 public:
  // Throws a package error naming the file for anything that is not a readable package.
  static std::unique_ptr<Package> open(const QString& path);
  static std::unique_ptr<Package> openMemory(std::string bytes, const QString& displayName);
  // A package made in memory from (name, bytes) pairs.
  static std::unique_ptr<Package> fromParts(const QString& displayName,
                                            const std::vector<std::pair<std::string, std::string>>& parts);

  const QString& fileName() const { return fileName_; }
  // Case-insensitive; nullptr for a missing or removed part.
  std::shared_ptr<Part> find(const std::string& name) const;
  // Throws a package error naming the part when it is missing.
  std::shared_ptr<Part> require(const std::string& name) const;
  std::shared_ptr<Part> create(const std::string& name, std::string bytes);
  // Adds a part whose bytes stay in another archive until they are written.
  std::shared_ptr<Part> createCopyOf(const std::string& name, const Package& from, const Part& part);
  // Removes the part and its relationships part. Its name stays taken for uniqueName until
  // releaseRemovedNames or a save that reads the package anew.
  void remove(const std::string& name);
  void releaseRemovedNames();
  std::vector<std::shared_ptr<Part>> parts() const;

  // The part's bytes (serialised when its tree changed).
  std::string bytes(Part& part);
  std::uint64_t sizeOf(const Part& part) const;
  pugi::xml_document& xml(Part& part);
  // Frees the tree of a part that has not changed (it is read again when next needed); a
  // changed part keeps it. Nothing may hold nodes of the tree.
  void dropTree(Part& part);
  // Marks the part changed: it is written anew on save.
  void touch(Part& part);
  // The same, for an edit made inside one shape's element (its text, frame, links): the
  // shapes around it, and so what is derived from the shape list, stay as they are.
  void touchInsideShape(Part& part);
  void replaceBytes(Part& part, std::string bytes);
  bool modified() const;
  // Moves on whenever a part is added or removed or the package is read anew: with the
  // changes() of the parts it reads, it tells when something derived from them is stale.
  std::uint64_t partListGeneration() const { return partListGeneration_; }

  ContentTypes& contentTypes() { return contentTypes_; }
  // "" for the package's own relationships.
  Relationships& rels(const std::string& sourcePart);

  // The target of the package's officeDocument relationship.
  std::string mainPart();
  // "ppt/tags/tag" + ".xml" -> the first "ppt/tags/tagN.xml" not in use (N from 1).
  std::string uniqueName(const std::string& stem, const std::string& extension) const;

  // Writes beside `path`, syncs and renames over it; a failed save leaves `path` as it was.
  // With rebase the package then reads from the written file (Save); without it the
  // package stays as it is (SaveCopyAs). A file of the user's it replaces keeps its mode and
  // group; anything else gets the user's mode; either lets no one read it whom the source file
  // kept out (by its mode and its group). A link is
  // followed only where its owner could already write what it leads to (sys::walkPath).
  // Temporary files that killed runs left beside the target are removed first.
  void save(const QString& path, bool rebase);
  // The package as a save would write it, in memory (no file anywhere).
  std::string saveToMemory();
  // The stamp of the file the last save put in place, taken from that file itself (also when
  // the save failed after the rename); none when the last save put nothing in place.
  const sys::FileStamp* lastWritten() const { return written_.get(); }
  // The archive the unchanged parts are read and copied from; nullptr for a package made in
  // memory and never saved.
  std::shared_ptr<const zip::ZipReader> source() const { return archive_; }

  // A part name as looked up: names match without regard to case.
  static std::string key(const std::string& name);

 private:
  Package() : contentTypes_(*this) {}
  void loadFrom(std::shared_ptr<zip::ZipReader> archive);
  // The whole archive into `fd`, `displayName` naming it in errors; gives what it wrote
  // (ZipWriter::written).
  std::vector<zip::Entry> writeArchive(int fd, const QString& displayName);

  QString fileName_;
  std::shared_ptr<zip::ZipReader> archive_;
  std::vector<std::shared_ptr<Part>> order_;
  std::map<std::string, std::shared_ptr<Part>> byKey_;
  std::map<std::string, std::unique_ptr<Relationships>> rels_;
  ContentTypes contentTypes_;
  std::uint64_t bytesInMemory_ = 0;
  std::uint64_t partListGeneration_ = 0;
  // Who may read the file it was read from: a new file written from it lets no one else read
  // what its source kept from them.
  std::optional<unsigned> sourceMode_;
  std::optional<unsigned> sourceGroup_;
  std::shared_ptr<const sys::FileStamp> written_;
};

}  // namespace korrin::pptx
