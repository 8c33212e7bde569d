// The bullet inheritance chain.
#include "platform/pptx/BulletResolver.h"

#include "platform/pptx/Document.h"
#include "platform/pptx/PlaceholderLookup.h"
#include "platform/pptx/ShapeTree.h"
#include "platform/pptx/TextBody.h"
#include "platform/pptx/XmlNames.h"

#include <algorithm>
#include <optional>
#include <string>

namespace korrin::pptx::bullets {
namespace {

std::optional<bool> decide(pugi::xml_node pPr) {
  if (!pPr) return std::nullopt;
  for (pugi::xml_node c = pPr.first_child(); c; c = c.next_sibling()) {
    if (xml::is(c, ns::kA, "buNone")) return false;
    if (xml::is(c, ns::kA, "buChar") || xml::is(c, ns::kA, "buAutoNum") ||
        xml::is(c, ns::kA, "buBlip"))
      return true;
  }
  return std::nullopt;
}

std::optional<bool> fromListStyle(pugi::xml_node listStyle, int level) {
  if (!listStyle) return std::nullopt;
  const std::string name = "lvl" + std::to_string(level + 1) + "pPr";
  return decide(xml::child(listStyle, ns::kA, name));
}

std::optional<bool> fromShape(pugi::xml_node shape, int level) {
  return fromListStyle(xml::child(text::body(shape), ns::kA, "lstStyle"), level);
}

}  // namespace

bool visible(Document& doc, const Part& container, office::ContainerKind kind,
             pugi::xml_node shape, pugi::xml_node body, pugi::xml_node paragraph) {
  pugi::xml_node pPr = xml::child(paragraph, ns::kA, "pPr");
  const int level = static_cast<int>(std::clamp<long long>(xml::toInt64(pPr.attribute("lvl").value(), 0), 0, 8));
  if (auto v = decide(pPr)) return *v;
  if (auto v = fromListStyle(xml::child(body, ns::kA, "lstStyle"), level)) return *v;

  pugi::xml_node ph = shape ? shapes::placeholder(shape) : pugi::xml_node();
  if (ph) {
    for (const auto& inh : placeholders::inherited(doc, container, kind, shape))
      if (auto v = fromShape(inh.shape, level)) return *v;
  }

  if (auto master = placeholders::masterOf(doc, container, kind)) {
    pugi::xml_node root = doc.root(*master);
    if (kind == office::ContainerKind::NotesPage) {
      if (auto v = fromListStyle(xml::child(root, ns::kP, "notesStyle"), level)) return *v;
    } else {
      pugi::xml_node styles = xml::child(root, ns::kP, "txStyles");
      const char* which = "otherStyle";
      if (ph) {
        const std::string t = placeholders::typeOf(ph);
        if (t == "title" || t == "ctrTitle")
          which = "titleStyle";
        else if (t == "body" || t == "subTitle" || t == "obj")
          which = "bodyStyle";
      }
      if (auto v = fromListStyle(xml::child(styles, ns::kP, which), level)) return *v;
    }
  }
  if (!ph) {
    pugi::xml_node def = xml::child(doc.presentationRoot(), ns::kP, "defaultTextStyle");
    if (auto v = fromListStyle(def, level)) return *v;
  }
  return false;
}

}  // namespace korrin::pptx::bullets
