// Relationships of a saved package, read with pugixml.
#include "support/builder/PackageLinks.h"

#include "support/builder/ZipTools.h"

#include <pugixml.hpp>

#include <algorithm>
#include <set>

namespace korrin::test {
namespace {

// The cast to unsigned char matters because tolower() is undefined for negative values, which
// bytes above 127 can be.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// "ppt/slides/_rels/slide1.xml.rels" -> "ppt/slides/slide1.xml"; "_rels/.rels" -> "".
bool sourceOf(const std::string& rels, std::string& source) {
  const std::size_t at = rels.rfind("_rels/");
  if (at == std::string::npos || rels.size() < 5 || rels.compare(rels.size() - 5, 5, ".rels") != 0) return false;
  // 11 is the length of "_rels/" plus ".rels". For the slide above, at is 11 and the size 32, so
  // the second piece has 10 characters, "slide1.xml".
  source = rels.substr(0, at) + rels.substr(at + 6, rels.size() - at - 11);
  return true;
}

// A leading slash means the package root; other targets start from the source's folder.
// "ppt/slides/slide1.xml" with "../media/a.png" gives "ppt/media/a.png". A ".." above the root is
// dropped.
std::string resolve(const std::string& source, const std::string& target) {
  if (!target.empty() && target.front() == '/') return target.substr(1);
  std::vector<std::string> parts;
  const std::size_t slash = source.rfind('/');
  std::string path = (slash == std::string::npos ? std::string() : source.substr(0, slash + 1)) + target;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string piece = path.substr(start, end - start);
    if (piece == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!piece.empty() && piece != ".") {
      parts.push_back(piece);
    }
    start = end + 1;
  }
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : "/") + p;
  return out;
}

}  // namespace

std::vector<PackageLink> packageLinks(const QString& path) {
  std::vector<PackageLink> out;
  for (const auto& [name, bytes] : readZip(path)) {
    std::string source;
    if (!sourceOf(name, source)) continue;
    pugi::xml_document doc;
    doc.load_buffer(bytes.data(), bytes.size());
    for (pugi::xml_node r : doc.document_element().children()) {
      PackageLink link;
      link.source = source;
      const std::string type = r.attribute("Type").value();
      // Keeps the last segment of the type. Without a slash, rfind() gives npos, and adding 1
      // wraps to 0, which keeps the whole text.
      link.type = type.substr(type.rfind('/') + 1);
      link.external = std::string(r.attribute("TargetMode").value()) == "External";
      // An external target is an address outside the package, so it stays as written.
      link.target = link.external ? std::string(r.attribute("Target").value()) : resolve(source, r.attribute("Target").value());
      out.push_back(link);
    }
  }
  return out;
}

// Names are compared in lower case, as part names ignore case. The content types, relationship
// parts and folder entries are skipped, since no relationship is expected to point at them.
std::vector<std::string> unreferencedParts(const QString& path) {
  std::set<std::string> referenced;
  for (const PackageLink& l : packageLinks(path))
    if (!l.external) referenced.insert(lower(l.target));
  std::vector<std::string> out;
  for (const auto& name : zipNames(path)) {
    std::string source;
    if (name == "[Content_Types].xml" || sourceOf(name, source) || name.back() == '/') continue;
    if (!referenced.count(lower(name))) out.push_back(name);
  }
  return out;
}

}  // namespace korrin::test
