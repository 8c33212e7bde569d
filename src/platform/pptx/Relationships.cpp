// Relationship parts, read lazily and edited in place.
#include "platform/pptx/Relationships.h"

#include "platform/pptx/ContentTypes.h"
#include "platform/pptx/Package.h"
#include "platform/pptx/XmlNames.h"

#include <QByteArray>
#include <QUrl>


namespace korrin::pptx {

bool relTypeIs(const std::string& type, std::string_view lastSegment) {
  const std::size_t slash = type.rfind('/');
  const std::string_view last =
      slash == std::string::npos ? std::string_view(type) : std::string_view(type).substr(slash + 1);
  return last == lastSegment;
}

std::string rel::type(const char* lastSegment) { return std::string(kBase) + lastSegment; }

std::string relsPartName(const std::string& sourcePart) {
  if (sourcePart.empty()) return "_rels/.rels";
  const std::size_t slash = sourcePart.rfind('/');
  if (slash == std::string::npos) return "_rels/" + sourcePart + ".rels";
  return sourcePart.substr(0, slash + 1) + "_rels/" + sourcePart.substr(slash + 1) + ".rels";
}

std::optional<std::string> relsSourceOf(const std::string& relsPart) {
  constexpr std::string_view folder = "_rels/", suffix = ".rels";
  const std::size_t slash = relsPart.rfind('/');
  if (slash == std::string::npos || relsPart.size() < suffix.size() ||
      relsPart.compare(relsPart.size() - suffix.size(), suffix.size(), suffix) != 0)
    return std::nullopt;
  const std::size_t folderStart = slash + 1 - folder.size();
  if (slash + 1 < folder.size() || relsPart.compare(folderStart, folder.size(), folder) != 0 ||
      (folderStart > 0 && relsPart[folderStart - 1] != '/'))
    return std::nullopt;
  const std::string name = relsPart.substr(slash + 1, relsPart.size() - slash - 1 - suffix.size());
  if (name.empty()) return folderStart == 0 ? std::optional<std::string>("") : std::nullopt;
  return relsPart.substr(0, folderStart) + name;
}

std::string resolvePartTarget(const std::string& sourcePart, const std::string& target) {
  if (target.empty() || target.find('\\') != std::string::npos) return {};
  std::string t = target;
  const std::size_t hash = t.find('#');
  if (hash != std::string::npos) t.resize(hash);
  const std::size_t colon = t.find(':');
  if (colon != std::string::npos && t.find('/') > colon) return {};  // has a scheme
  t = QByteArray::fromPercentEncoding(QByteArray::fromStdString(t)).toStdString();
  std::string path;
  if (!t.empty() && t.front() == '/') {
    path = t.substr(1);
  } else {
    const std::size_t slash = sourcePart.rfind('/');
    path = (slash == std::string::npos ? std::string() : sourcePart.substr(0, slash + 1)) + t;
  }
  std::vector<std::string> segs;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string seg = path.substr(start, end - start);
    if (seg == "..") {
      if (segs.empty()) return {};
      segs.pop_back();
    } else if (!seg.empty() && seg != ".") {
      segs.push_back(seg);
    }
    start = end + 1;
  }
  std::string out;
  for (const auto& s : segs) out += (out.empty() ? "" : "/") + s;
  return out;
}

std::string relativeTarget(const std::string& sourcePart, const std::string& targetPart) {
  auto split = [](const std::string& p) {
    std::vector<std::string> v;
    std::size_t start = 0;
    while (start <= p.size()) {
      const std::size_t end = std::min(p.find('/', start), p.size());
      v.push_back(p.substr(start, end - start));
      start = end + 1;
    }
    return v;
  };
  std::vector<std::string> from = split(sourcePart);
  from.pop_back();  // the source's own name
  const std::vector<std::string> to = split(targetPart);
  std::size_t common = 0;
  while (common < from.size() && common + 1 < to.size() && from[common] == to[common]) ++common;
  std::string out;
  for (std::size_t i = common; i < from.size(); ++i) out += "../";
  for (std::size_t i = common; i < to.size(); ++i) out += (i == common ? "" : "/") + to[i];
  // Characters a URI cannot hold raw are written percent-encoded.
  return QByteArray::fromStdString(out).toPercentEncoding("/.-_~").toStdString();
}

Relationships::Relationships(Package& package, std::string source)
    : package_(package), source_(std::move(source)), relsName_(relsPartName(source_)) {}

void Relationships::load() {
  if (loaded_) return;
  loaded_ = true;
  auto part = package_.find(relsName_);
  if (!part) return;
  pugi::xml_node r = package_.xml(*part).document_element();
  std::vector<pugi::xml_node> repeated;
  for (pugi::xml_node n : xml::children(r, ns::kPkgRels, "Relationship")) {
    Relationship rel;
    rel.id = n.attribute("Id").value();
    rel.type = n.attribute("Type").value();
    rel.target = n.attribute("Target").value();
    rel.external = std::string_view(n.attribute("TargetMode").value()) == "External";
    if (rel.id.empty()) continue;
    if (byId_.count(rel.id)) {
      repeated.push_back(n);
      continue;
    }
    byId_.emplace(rel.id, rels_.size());
    rels_.push_back(std::move(rel));
  }
  if (repeated.empty()) return;
  // An Id names one relationship: the first is the one read, and the only one written.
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
  return resolvePartTarget(source_, r.target);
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
  Relationship r{newId(), type, relativeTarget(source_.empty() ? std::string("x") : source_, partName), false};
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
