// Reading and editing [Content_Types].xml in place.
#include "platform/pptx/ContentTypes.h"

#include "platform/pptx/Package.h"
#include "platform/pptx/XmlNames.h"

#include <QString>

namespace korrin::pptx {
namespace {
// Looks up and edits content types directly in the XML tree of the package's type list, with
// nothing cached here, so lookups see earlier edits at once. A change to the tree is followed by a
// touch of the part, which records it as modified. Assigning a type first asks what the part
// resolves to now, and writes a default or an override only when the answer differs.
bool sameName(const char* a, const std::string& b) {
  return QString::fromUtf8(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}
// The dot must come after the last slash: "_rels/.rels" gives "rels", while "ppt/a.b/c" gives an
// empty string.
std::string extensionOf(const std::string& partName) {
  const std::size_t slash = partName.rfind('/');
  const std::size_t dot = partName.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return partName.substr(dot + 1);
}
}  // namespace

pugi::xml_node ContentTypes::root() {
  auto part = package_.require("[Content_Types].xml");
  return package_.xml(*part).document_element();
}

std::string ContentTypes::typeOf(const std::string& partName) {
  // Part names come in without a leading slash, but the PartName attribute carries one.
  const std::string slashed = "/" + partName;
  pugi::xml_node r = root();
  // Overrides are searched before defaults because an override for one part beats the default of
  // its extension.
  for (pugi::xml_node o : xml::children(r, ns::kContentTypes, "Override"))
    if (sameName(o.attribute("PartName").value(), slashed)) return o.attribute("ContentType").value();
  const std::string ext = extensionOf(partName);
  if (ext.empty()) return {};
  for (pugi::xml_node d : xml::children(r, ns::kContentTypes, "Default"))
    if (sameName(d.attribute("Extension").value(), ext)) return d.attribute("ContentType").value();
  return {};
}

void ContentTypes::setOverride(const std::string& partName, const std::string& contentType) {
  const std::string slashed = "/" + partName;
  pugi::xml_node r = root();
  auto part = package_.require("[Content_Types].xml");
  for (pugi::xml_node o : xml::children(r, ns::kContentTypes, "Override")) {
    if (sameName(o.attribute("PartName").value(), slashed)) {
      // An equal type leaves the part untouched, so repeating a call causes no modification.
      if (contentType != o.attribute("ContentType").value()) {
        o.attribute("ContentType").set_value(contentType.c_str());
        package_.touch(*part);
      }
      return;
    }
  }
  // The new element takes its qualified name from the root, so it matches whatever prefix the file
  // uses for this namespace.
  pugi::xml_node o = r.append_child(xml::qname(r, ns::kContentTypes, "Override", "").c_str());
  o.append_attribute("PartName") = slashed.c_str();
  o.append_attribute("ContentType") = contentType.c_str();
  package_.touch(*part);
}

void ContentTypes::removeOverride(const std::string& partName) {
  const std::string slashed = "/" + partName;
  pugi::xml_node r = root();
  for (pugi::xml_node o : xml::children(r, ns::kContentTypes, "Override")) {
    if (sameName(o.attribute("PartName").value(), slashed)) {
      r.remove_child(o);
      package_.touch(*package_.require("[Content_Types].xml"));
      return;
    }
  }
}

void ContentTypes::assign(const std::string& partName, const std::string& contentType) {
  if (typeOf(partName) == contentType) return;
  const std::string ext = extensionOf(partName);
  pugi::xml_node r = root();
  bool extKnown = false;
  for (pugi::xml_node d : xml::children(r, ns::kContentTypes, "Default"))
    if (sameName(d.attribute("Extension").value(), ext)) extKnown = true;
  // A new media extension gets a default, as writers do; anything else an override.
  if (!extKnown && !ext.empty() && ext != "xml" && contentType.rfind("application/vnd.", 0) != 0) {
    // New defaults go ahead of the first override, which keeps the two groups apart; without
    // overrides the element goes last.
    pugi::xml_node first = xml::child(r, ns::kContentTypes, "Override");
    const std::string name = xml::qname(r, ns::kContentTypes, "Default", "");
    pugi::xml_node d = first ? r.insert_child_before(name.c_str(), first) : r.append_child(name.c_str());
    d.append_attribute("Extension") = ext.c_str();
    d.append_attribute("ContentType") = contentType.c_str();
    package_.touch(*package_.require("[Content_Types].xml"));
    return;
  }
  setOverride(partName, contentType);
}

}  // namespace korrin::pptx
