// What an element or a part leaves behind when it goes: the relationships only it named, and
// the parts only those relationships kept in the package.
#pragma once

#include "platform/pptx/Package.h"

#include <pugixml.hpp>

#include <set>
#include <string>
#include <vector>

namespace korrin::pptx::partRelease {

// Whether any prefixed attribute under root (root included) holds the id. Loose on purpose: a
// reference it cannot tell from another keeps the relationship.
bool usesRelId(pugi::xml_node root, const std::string& id);

// The attributes of the relationships namespace under node (node included).
std::vector<pugi::xml_attribute> relAttributes(pugi::xml_node node);
// The ids they name.
std::set<std::string> relIdsIn(pugi::xml_node node);

// The parts reachable from `from` through its internal relationships that belong to it alone by
// kind: not a layout, master, theme, notes master, slide or font, which other parts share.
std::set<std::string> ownedParts(Package& package, const std::string& from);

// Removes, again and again, every candidate that no relationship of the package points at any
// more, with its content type. Keeps everything when a relationships part cannot be read.
void dropUnreferenced(Package& package, std::set<std::string> candidates);

// After elements of `source` were removed: each of `ids` that `root` no longer names loses its
// relationship, and the parts those relationships reached go when nothing else points at them.
void release(Package& package, const std::string& source, pugi::xml_node root, const std::set<std::string>& ids);

}  // namespace korrin::pptx::partRelease
