// Relationship parts, read lazily and edited in place.
#include "platform/pptx/Relationships.h"

#include "platform/pptx/ContentTypes.h"
#include "platform/pptx/Package.h"
#include "platform/pptx/XmlNames.h"

#include <algorithm>
#include <set>

namespace korrin::pptx {

bool relTypeIs(const std::string& type, std::string_view lastSegment) {
  const std::size_t slash = type.rfind('/');
  const std::string_view last =
      slash == std::string::npos ? std::string_view(type) : std::string_view(type).substr(slash + 1);
  return last == lastSegment;
}

std::string rel::type(const char* lastSegment) { return std::string(kBase) + lastSegment; }

Relationships::Relationships(Package& package, std::string source)
    : package_(package), source_(std::move(source)), relsName_(zip::relsPartName(source_)) {}

void Relationships::load() {
  if (loaded_) return;
  loaded_ = true;
  auto part = package_.find(relsName_);
  if (!part) return;
  const bool wasParsed = part->parsed();
  pugi::xml_node r = package_.xml(*part).document_element();
  zip::RelationshipRecords read = zip::readRelationships(r);
  rels_ = std::move(read.records);
  for (std::size_t i = 0; i < rels_.size(); ++i) byId_.emplace(rels_[i].id, i);
  if (read.repeated.empty()) {
    // The records are what is read from here on; an edit parses the part again. A tree
    // parsed before may have readers holding its nodes.
    if (!wasParsed) package_.dropTree(*part);
    return;
  }
  // An Id names one relationship: the first is the one read, and the only one written.
  std::vector<pugi::xml_node> repeated;
  std::size_t position = 0;
  for (pugi::xml_node n : xml::elements(r))
    if (std::binary_search(read.repeated.begin(), read.repeated.end(), position++)) repeated.push_back(n);
  for (pugi::xml_node n : repeated) r.remove_child(n);
  package_.touch(*part);
}

pugi::xml_node Relationships::root(bool create) {
  auto part = package_.find(relsName_);
  if (!part) {
    if (!create) return {};
    part = package_.create(relsName_,
                           "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
                           "2006/relationships\"/>");
    package_.contentTypes().assign(relsName_, ct::kRels);
  }
  package_.touch(*part);
  return package_.xml(*part).document_element();
}

std::vector<Relationship> Relationships::all() {
  load();
  return rels_;
}

const Relationship* Relationships::byId(const std::string& id) {
  load();
  const auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : &rels_[it->second];
}

void Relationships::reindex() {
  byId_.clear();
  for (std::size_t i = 0; i < rels_.size(); ++i) byId_.emplace(rels_[i].id, i);
}

std::vector<Relationship> Relationships::ofType(std::string_view lastSegment) {
  load();
  std::vector<Relationship> out;
  for (const auto& r : rels_)
    if (relTypeIs(r.type, lastSegment)) out.push_back(r);
  return out;
}

std::string Relationships::resolve(const Relationship& r) const {
  if (r.external) return {};
  auto it = resolved_.find(r.target);
  if (it == resolved_.end()) it = resolved_.emplace(r.target, zip::resolvePartTarget(source_, r.target)).first;
  return it->second;
}

std::string Relationships::targetPart(const std::string& id) {
  const Relationship* r = byId(id);
  return r ? resolve(*r) : std::string();
}

std::string Relationships::newId() {
  load();
  for (std::size_t i = 1;; ++i) {
    std::string id = "rId" + std::to_string(i);
    if (!byId_.count(id)) return id;
  }
}

void Relationships::append(const Relationship& r) {
  pugi::xml_node root = this->root(true);
  pugi::xml_node n = root.append_child(xml::qname(root, ns::kPkgRels, "Relationship", "").c_str());
  n.append_attribute("Id") = r.id.c_str();
  n.append_attribute("Type") = r.type.c_str();
  n.append_attribute("Target") = r.target.c_str();
  if (r.external) n.append_attribute("TargetMode") = "External";
  byId_.emplace(r.id, rels_.size());
  rels_.push_back(r);
}

std::string Relationships::add(const std::string& type, const std::string& partName) {
  Relationship r{newId(), type, zip::relativeTarget(source_.empty() ? std::string("x") : source_, partName), false};
  if (source_.empty()) r.target = partName;
  append(r);
  return r.id;
}

std::string Relationships::addExternal(const std::string& type, const std::string& target) {
  Relationship r{newId(), type, target, true};
  append(r);
  return r.id;
}

void Relationships::addWithId(const Relationship& r) {
  load();
  append(r);
}

void Relationships::remove(const std::string& id) {
  load();
  pugi::xml_node root = this->root(false);
  if (!root) return;
  for (pugi::xml_node n : xml::children(root, ns::kPkgRels, "Relationship"))
    if (id == n.attribute("Id").value()) root.remove_child(n);
  if (std::erase_if(rels_, [&](const Relationship& r) { return r.id == id; })) reindex();
}

void Relationships::setTarget(const std::string& id, const std::string& target, bool external) {
  load();
  pugi::xml_node root = this->root(false);
  if (!root) return;
  for (pugi::xml_node n : xml::children(root, ns::kPkgRels, "Relationship")) {
    if (id != n.attribute("Id").value()) continue;
    n.attribute("Target").set_value(target.c_str());
    n.remove_attribute("TargetMode");
    if (external) n.append_attribute("TargetMode") = "External";
  }
  for (auto& r : rels_)
    if (r.id == id) {
      r.target = target;
      r.external = external;
    }
}

}  // namespace korrin::pptx
