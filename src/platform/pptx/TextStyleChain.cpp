// The text style inheritance chain.
#include "platform/pptx/TextStyleChain.h"

#include "platform/pptx/Document.h"
#include "platform/pptx/PlaceholderLookup.h"
#include "platform/pptx/ShapeTree.h"
#include "platform/pptx/TextBody.h"
#include "platform/pptx/XmlNames.h"

#include <string>

namespace korrin::pptx::textStyles {

// Gathers the elements that may supply a text property, ordered so that a caller can walk them and
// stop at the first that answers. listStyles() does this for list styles and bodyProperties() for
// bodyPr; both follow inherited shapes when the shape is a placeholder. Sources that are absent
// are left out, so a position in the result does not tell where an entry came from. level() then
// picks one level from a list style: 0 gives lvl1pPr, 8 gives lvl9pPr, and anything outside that
// range gives a null node.
pugi::xml_node level(pugi::xml_node listStyle, int level) {
  if (!listStyle || level < 0 || level > 8) return {};
  return xml::child(listStyle, ns::kA, "lvl" + std::to_string(level + 1) + "pPr");
}

std::vector<pugi::xml_node> listStyles(Document& doc, const Part& container, office::ContainerKind kind,
                                       pugi::xml_node shape, pugi::xml_node body) {
  std::vector<pugi::xml_node> out;
  if (pugi::xml_node own = xml::child(body, ns::kA, "lstStyle")) out.push_back(own);
  // A table cell passes a null shape and so takes the same path as text that is no placeholder.
  pugi::xml_node ph = shape ? shapes::placeholder(shape) : pugi::xml_node();
  if (ph)
    for (const auto& inh : placeholders::inherited(doc, container, kind, shape))
      if (pugi::xml_node l = xml::child(text::body(inh.shape), ns::kA, "lstStyle")) out.push_back(l);
  // Text that is no placeholder (a text box, a shape, a table cell) takes the presentation's
  // defaults before anything the master holds.
  if (!ph && kind != office::ContainerKind::NotesPage)
    if (pugi::xml_node def = xml::child(doc.presentationRoot(), ns::kP, "defaultTextStyle")) out.push_back(def);
  if (auto master = placeholders::masterOf(doc, container, kind)) {
    pugi::xml_node root = doc.root(*master);
    if (kind == office::ContainerKind::NotesPage) {
      if (pugi::xml_node s = xml::child(root, ns::kP, "notesStyle")) out.push_back(s);
    } else {
      pugi::xml_node styles = xml::child(root, ns::kP, "txStyles");
      // Placeholder types outside the two lists below keep this style as well.
      const char* which = "otherStyle";
      if (ph) {
        const std::string t = placeholders::typeOf(ph);
        if (t == "title" || t == "ctrTitle")
          which = "titleStyle";
        else if (t == "body" || t == "subTitle" || t == "obj")
          which = "bodyStyle";
      }
      if (pugi::xml_node s = xml::child(styles, ns::kP, which)) out.push_back(s);
    }
  }
  // On a notes page the presentation's defaults rank after the master's notesStyle, the reverse of
  // the order used for other containers.
  if (!ph && kind == office::ContainerKind::NotesPage)
    if (pugi::xml_node def = xml::child(doc.presentationRoot(), ns::kP, "defaultTextStyle")) out.push_back(def);
  return out;
}

std::vector<pugi::xml_node> bodyProperties(Document& doc, const Part& container, office::ContainerKind kind,
                                           pugi::xml_node shape) {
  std::vector<pugi::xml_node> out;
  if (pugi::xml_node b = xml::child(text::body(shape), ns::kA, "bodyPr")) out.push_back(b);
  if (shapes::placeholder(shape))
    for (const auto& inh : placeholders::inherited(doc, container, kind, shape))
      if (pugi::xml_node b = xml::child(text::body(inh.shape), ns::kA, "bodyPr")) out.push_back(b);
  return out;
}

}  // namespace korrin::pptx::textStyles
