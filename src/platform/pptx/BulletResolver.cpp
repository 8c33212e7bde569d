// The bullet inheritance chain: the paragraph, then the text style chain nearest first.
#include "platform/pptx/BulletResolver.h"

#include "platform/pptx/TextStyleChain.h"
#include "platform/pptx/XmlNames.h"

#include <algorithm>
#include <optional>

namespace korrin::pptx::bullets {
namespace {

// Answers whether a paragraph shows a bullet by asking the paragraph's own properties first and
// then each list style of the chain, and the first one that names a bullet element settles it.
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

}  // namespace

bool visible(Document& doc, const Part& container, office::ContainerKind kind,
             pugi::xml_node shape, pugi::xml_node body, pugi::xml_node paragraph) {
  pugi::xml_node pPr = xml::child(paragraph, ns::kA, "pPr");
  // A missing level counts as 0 and others are clamped, so 12 looks up level 8.
  const int level = static_cast<int>(std::clamp<long long>(xml::toInt64(pPr.attribute("lvl").value(), 0), 0, 8));
  if (auto v = decide(pPr)) return *v;
  for (pugi::xml_node listStyle : textStyles::listStyles(doc, container, kind, shape, body))
    if (auto v = decide(textStyles::level(listStyle, level))) return *v;
  // No bullet when the whole chain is silent.
  return false;
}

}  // namespace korrin::pptx::bullets
