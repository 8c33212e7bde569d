// Tag lists as stored in tags parts.
#include "platform/pptx/TagPart.h"

#include "platform/pptx/XmlCharMapping.h"
#include "platform/pptx/XmlNames.h"

#include <algorithm>

namespace korrin::pptx {

// An empty p:tagLst that already declares the p prefix, so tags added by set() need no declaration
// of their own.
const char* TagPart::emptyXml() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
         "<p:tagLst xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
         "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"/>";
}

std::vector<pugi::xml_node> TagPart::tags() const { return xml::children(root_, ns::kP, "tag"); }

std::vector<TagPart::Entry> TagPart::entries() const {
  std::vector<Entry> out;
  for (pugi::xml_node t : tags()) out.push_back({name(t), value(t)});
  return out;
}

QString TagPart::name(pugi::xml_node tag) const { return decodeXml(tag.attribute("name").value()); }

QString TagPart::value(pugi::xml_node tag) const { return decodeXml(tag.attribute("val").value()); }

// Names match regardless of case; of duplicates, the first in document order wins.
pugi::xml_node TagPart::find(const QString& name) const {
  for (pugi::xml_node t : tags())
    if (this->name(t).compare(name, Qt::CaseInsensitive) == 0) return t;
  return {};
}

// Returns false when nothing needed changing. upperName is stored as given; it is not upper-cased
// here.
bool TagPart::set(const QString& upperName, const QString& value) {
  const std::string v = encodeXml(value);
  if (pugi::xml_node t = find(upperName)) {
    // The name has to match exactly here, unlike in find(): a tag stored as "Foo" with the same
    // value is still renamed to "FOO" and counts as a change.
    if (v == t.attribute("val").value() && name(t) == upperName) return false;
    // Replaced in place: the tag keeps its position.
    const std::string n = encodeXml(upperName);
    // Setting the value of a null pugixml attribute does nothing, so a missing one is appended
    // first.
    if (!t.attribute("name")) t.append_attribute("name");
    t.attribute("name").set_value(n.c_str());
    if (!t.attribute("val")) t.append_attribute("val");
    t.attribute("val").set_value(v.c_str());
    return true;
  }
  pugi::xml_node t = root_.append_child(xml::qname(root_, ns::kP, "tag", "p").c_str());
  t.append_attribute("name") = encodeXml(upperName).c_str();
  t.append_attribute("val") = v.c_str();
  return true;
}

// Removes each tag whose name matches, duplicates included, where find() stops at the first.
// tags() returns a vector, so taking nodes out of the tree does not disturb the loop.
bool TagPart::remove(const QStringList& names) {
  bool changed = false;
  for (pugi::xml_node t : tags()) {
    const QString n = name(t);
    if (std::any_of(names.begin(), names.end(),
                    [&](const QString& doomed) { return n.compare(doomed, Qt::CaseInsensitive) == 0; })) {
      root_.remove_child(t);
      changed = true;
    }
  }
  return changed;
}

}  // namespace korrin::pptx
