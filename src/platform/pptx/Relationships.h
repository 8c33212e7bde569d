// The relationships of one part (or of the package): ids, types and targets.
#pragma once

#include "platform/zip/PackageRelationships.h"

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korrin::pptx {

class Package;
class Part;

using zip::Relationship;

// Relationship types are compared by their last segment ("slide", "tags", "image"), so
// Transitional, Strict and vendor variants all match.
bool relTypeIs(const std::string& type, std::string_view lastSegment);

namespace rel {
inline constexpr const char* kBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
std::string type(const char* lastSegment);
}  // namespace rel

class Relationships {
 public:
  Relationships(Package& package, std::string source);

  const std::string& source() const { return source_; }
  std::vector<Relationship> all();
  const Relationship* byId(const std::string& id);
  std::vector<Relationship> ofType(std::string_view lastSegment);
  // The part a relationship points at; "" for external targets and targets outside the
  // package.
  std::string resolve(const Relationship& r) const;
  std::string targetPart(const std::string& id);

  // Adds an internal relationship to partName (a path relative to the source is written).
  std::string add(const std::string& type, const std::string& partName);
  std::string addExternal(const std::string& type, const std::string& target);
  void remove(const std::string& id);
  void setTarget(const std::string& id, const std::string& target, bool external);
  // Copies a relationship with its id (used when a part is copied with its relationships).
  void addWithId(const Relationship& r);

 private:
  void load();
  pugi::xml_node root(bool create);
  std::string newId();
  void append(const Relationship& r);
  void reindex();

  Package& package_;
  std::string source_;
  std::string relsName_;
  bool loaded_ = false;
  std::vector<Relationship> rels_;
  std::unordered_map<std::string, std::size_t> byId_;  // id -> position in rels_
  // Target as written -> part name: every shape's tags and every slide's layout are looked up
  // through it.
  mutable std::unordered_map<std::string, std::string> resolved_;
};

}  // namespace korrin::pptx
