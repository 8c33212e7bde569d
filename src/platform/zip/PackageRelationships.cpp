// Relationships parts: one rule for which elements are records and one for where a target
// points, so that the presentation and the workbook never disagree about a package.
#include "platform/zip/PackageRelationships.h"

#include <QByteArray>

#include <pugixml.hpp>

#include <cstring>
#include <set>

namespace korrin::zip {
namespace {

// Turns a relationships part into records and works out the part names around it. The
// readRelationships that takes bytes parses them, refuses what it must and passes the root element
// to the other, which lets only children accepted by isRelationship through. relsPartName and
// relsSourceOf go between a part and its relationships part, while resolvePartTarget and
// relativeTarget go between a written target and a part name. No state is kept between calls.
std::string_view localName(const char* qname) {
  const char* colon = std::strchr(qname, ':');
  return colon ? std::string_view(colon + 1) : std::string_view(qname);
}

// The namespace an element's prefix is bound to, by the nearest declaration.
std::string_view namespaceOf(pugi::xml_node element) {
  const char* name = element.name();
  const char* colon = std::strchr(name, ':');
  const std::string declaration =
      colon ? "xmlns:" + std::string(name, static_cast<std::size_t>(colon - name)) : std::string("xmlns");
  // The walk ends at the document node, which is no element. An empty declaration such as xmlns=""
  // is found too and ends the search, so it hides one further out.
  for (pugi::xml_node n = element; n && n.type() == pugi::node_element; n = n.parent()) {
    if (pugi::xml_attribute a = n.attribute(declaration.c_str())) return a.value();
  }
  return {};
}

bool isRelationship(pugi::xml_node n) {
  return n.type() == pugi::node_element && localName(n.name()) == "Relationship" &&
         namespaceOf(n) == kRelationshipsNamespace;
}

}  // namespace

RelationshipRecords readRelationships(const pugi::xml_node& root) {
  RelationshipRecords out;
  std::set<std::string> ids;
  std::size_t position = 0;
  for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
    if (n.type() != pugi::node_element) continue;
    // Counts every child element, also those skipped below, so that a position means the same to a
    // caller walking all the root's elements. With rId1, a foreign element and rId1 again,
    // repeated holds 2.
    const std::size_t at = position++;
    if (!isRelationship(n)) continue;
    Relationship r;
    r.id = n.attribute("Id").value();
    if (r.id.empty()) continue;
    if (!ids.insert(r.id).second) {
      out.repeated.push_back(at);
      continue;
    }
    r.type = n.attribute("Type").value();
    r.target = n.attribute("Target").value();
    r.external = std::string_view(n.attribute("TargetMode").value()) == "External";
    out.records.push_back(std::move(r));
  }
  return out;
}

RelationshipRecords readRelationships(std::string_view xml, const QString& file, const std::string& part,
                                      FailFn fail) {
  pugi::xml_document doc;
  // DOCTYPE is parsed only to be refused: no entity of a package may expand.
  const pugi::xml_parse_result r =
      doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_auto);
  if (!r) {
    fail(file, part,
         QStringLiteral("malformed XML at byte %1: %2").arg(r.offset).arg(QString::fromUtf8(r.description())));
  }
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
    if (n.type() == pugi::node_doctype) {
      fail(file, part, QStringLiteral("malformed XML: DOCTYPE and other declarations are not accepted"));
    }
  }
  // The records hold their own strings, so they stay valid after doc is gone.
  return readRelationships(doc.document_element());
}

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
  // Wraps around when fewer than six characters come before the name, as in "a/b.rels"; the first
  // test below rejects that case before the value is used.
  const std::size_t folderStart = slash + 1 - folder.size();
  // The folder must be a whole segment: "x_rels/a.rels" has "_rels/" at 1, but an "x" before it,
  // and is refused.
  if (slash + 1 < folder.size() || relsPart.compare(folderStart, folder.size(), folder) != 0 ||
      (folderStart > 0 && relsPart[folderStart - 1] != '/'))
    return std::nullopt;
  // Cannot go below zero, since the suffix holds no slash. For "ppt/_rels/presentation.xml.rels"
  // the slash is at 9 and folderStart is 4, which leaves 16 characters, "presentation.xml", and
  // the result "ppt/presentation.xml".
  const std::string name = relsPart.substr(slash + 1, relsPart.size() - slash - 1 - suffix.size());
  // Only "_rels/.rels" at the root belongs to the package; "ppt/_rels/.rels" has no source.
  if (name.empty()) return folderStart == 0 ? std::optional<std::string>("") : std::nullopt;
  return relsPart.substr(0, folderStart) + name;
}

std::string resolvePartTarget(const std::string& sourcePart, const std::string& target) {
  // The length is given because the set includes a NUL, where a plain C string would end.
  constexpr std::string_view kNeverInPartNames("\\\0", 2);
  if (target.empty() || target.find_first_of(kNeverInPartNames) != std::string::npos) return {};
  // A scheme, or anything that reads as one.
  const std::size_t colon = target.find(':');
  if (target.find("://") != std::string::npos || (colon != std::string::npos && target.find('/') > colon)) {
    return {};
  }
  // Decoded before the path is split, so "%2e%2e" acts as ".." and "%2F" as a separator. The check
  // is repeated because "%5C" and "%00" only now show as the characters refused above.
  const std::string t = QByteArray::fromPercentEncoding(QByteArray::fromStdString(target)).toStdString();
  if (t.empty() || t.find_first_of(kNeverInPartNames) != std::string::npos) return {};
  std::string path;
  if (t.front() == '/') {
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
      // A ".." with nothing left to drop would climb out of the package.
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
  // split yields at least one item even for "", so this is valid for the package itself and leaves
  // no folders.
  from.pop_back();  // the source's own name
  const std::vector<std::string> to = split(targetPart);
  // Counts the leading folders both share; the target's own name is kept out of it. From
  // "ppt/slides/slide1.xml" to "ppt/tags/tag1.xml" it is 1, so one "../" for "slides" is followed
  // by "tags/tag1.xml".
  std::size_t common = 0;
  while (common < from.size() && common + 1 < to.size() && from[common] == to[common]) ++common;
  std::string out;
  for (std::size_t i = common; i < from.size(); ++i) out += "../";
  for (std::size_t i = common; i < to.size(); ++i) out += (i == common ? "" : "/") + to[i];
  // Characters a URI cannot hold raw are written percent-encoded.
  return QByteArray::fromStdString(out).toPercentEncoding("/.-_~").toStdString();
}

}  // namespace korrin::zip
