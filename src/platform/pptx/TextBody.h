// The text of a txBody: paragraphs joined by CR, a:br as char 11, and back.
#pragma once

#include <QString>

#include <pugixml.hpp>

#include <vector>

namespace korrin::pptx::text {

// p:txBody of a shape, a:txBody of a table cell; null when there is none.
pugi::xml_node body(pugi::xml_node owner);
pugi::xml_node ensureBody(pugi::xml_node owner);
std::vector<pugi::xml_node> paragraphs(pugi::xml_node body);
QString read(pugi::xml_node body);
// read(body(owner)) in one pass over the owner's namespaces.
QString readOwner(pugi::xml_node owner);
// CR and CR LF end a paragraph; char 11 and a lone LF are line breaks. The first
// paragraph's properties and the first run's character properties carry over.
void write(pugi::xml_node owner, const QString& text);
// The character properties of every run and field (created where missing), and the
// end-of-paragraph properties: where hyperlinks live.
std::vector<pugi::xml_node> characterProperties(pugi::xml_node body, bool create);
// characterProperties(body(owner), false) in one pass over the owner's namespaces.
std::vector<pugi::xml_node> ownerCharacterProperties(pugi::xml_node owner);

}  // namespace korrin::pptx::text
