// Defensive XML reading for package parts.
#include "platform/pptx/SafeXml.h"

#include "platform/pptx/PackageError.h"
#include "platform/pptx/PackageLimits.h"

#include <sstream>

namespace korrin::pptx {

void parseXml(const std::string& bytes, pugi::xml_document& doc, const QString& file,
              const std::string& part) {
  if (bytes.size() > kMaxXmlPartBytes)
    throwPackageError(file, part, QStringLiteral("XML part too large (%1 bytes)").arg(bytes.size()));
  // Whitespace-only text is kept: a run holding a single blank is text.
  const unsigned flags = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_doctype;
  const pugi::xml_parse_result r = doc.load_buffer(bytes.data(), bytes.size(), flags,
                                                   pugi::encoding_auto);
  if (!r)
    throwPackageError(file, part,
                      QStringLiteral("not well-formed XML (%1 at offset %2)")
                          .arg(QString::fromUtf8(r.description()))
                          .arg(r.offset));
  pugi::xml_node root;
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
    if (n.type() == pugi::node_doctype)
      throwPackageError(file, part, QStringLiteral("XML with a DOCTYPE is refused"));
    if (n.type() == pugi::node_element) root = n;
  }
  if (!root) throwPackageError(file, part, QStringLiteral("XML part has no root element"));
  // Iterative walk: nothing in this layer may recurse as deep as a crafted file nests.
  int depth = 0;
  pugi::xml_node n = root;
  while (n) {
    if (n.first_child()) {
      n = n.first_child();
      if (++depth > kMaxXmlDepth)
        throwPackageError(file, part,
                          QStringLiteral("XML nested deeper than %1 levels").arg(kMaxXmlDepth));
      continue;
    }
    while (n && !n.next_sibling()) {
      n = n.parent();
      --depth;
      if (n == root || depth < 0) {
        n = pugi::xml_node();
        break;
      }
    }
    if (n) n = n.next_sibling();
  }
}

std::string serializeXml(const pugi::xml_document& doc) {
  std::ostringstream os;
  os << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
  doc.save(os, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return std::move(os).str();
}

}  // namespace korrin::pptx
