// Namespace-aware access to package XML: elements and attributes are matched by URI
// (Strict URIs count as their Transitional twins), never by the prefix a file chose.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace korrin::pptx {

namespace ns {
inline constexpr const char* kP = "http://schemas.openxmlformats.org/presentationml/2006/main";
inline constexpr const char* kA = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr const char* kR =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char* kMc = "http://schemas.openxmlformats.org/markup-compatibility/2006";
inline constexpr const char* kPkgRels =
    "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr const char* kContentTypes =
    "http://schemas.openxmlformats.org/package/2006/content-types";
inline constexpr const char* kP14 = "http://schemas.microsoft.com/office/powerpoint/2010/main";
inline constexpr const char* kA14 = "http://schemas.microsoft.com/office/drawing/2010/main";
inline constexpr const char* kAx = "http://schemas.microsoft.com/office/2006/activeX";
inline constexpr const char* kC = "http://schemas.openxmlformats.org/drawingml/2006/chart";
inline constexpr const char* kCdr = "http://schemas.openxmlformats.org/drawingml/2006/chartDrawing";
inline constexpr const char* kC14 = "http://schemas.microsoft.com/office/drawing/2007/8/2/chart";
inline constexpr const char* kC15 = "http://schemas.microsoft.com/office/drawing/2012/chart";
inline constexpr const char* kSml = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr const char* kTableUri = "http://schemas.openxmlformats.org/drawingml/2006/table";
inline constexpr const char* kChartUri = "http://schemas.openxmlformats.org/drawingml/2006/chart";
inline constexpr const char* kOleUri = "http://schemas.openxmlformats.org/presentationml/2006/ole";
inline constexpr const char* kDiagramUri =
    "http://schemas.openxmlformats.org/drawingml/2006/diagram";
}  // namespace ns

namespace xml {

std::string_view localName(const char* qname);
inline std::string_view localName(pugi::xml_node n) { return localName(n.name()); }
// The namespace URI of an element (Strict URIs normalised), "" when its prefix is undeclared.
std::string uriOf(pugi::xml_node element);
std::string uriOfPrefix(pugi::xml_node scope, std::string_view prefix);

bool is(pugi::xml_node n, const char* uri, std::string_view local);
pugi::xml_node child(pugi::xml_node parent, const char* uri, std::string_view local);
std::vector<pugi::xml_node> children(pugi::xml_node parent, const char* uri,
                                     std::string_view local);
// Element children only (no text, comments or processing instructions).
std::vector<pugi::xml_node> elements(pugi::xml_node parent);
// A namespaced attribute (r:id...), matched by URI.
pugi::xml_attribute attr(pugi::xml_node n, const char* uri, std::string_view local);

// The prefix bound to uri where `scope` is; declared on the document element when none is.
std::string prefixFor(pugi::xml_node scope, const char* uri, const char* preferred);
std::string qname(pugi::xml_node scope, const char* uri, std::string_view local,
                  const char* preferred);
// Sets a namespaced attribute, declaring its prefix when needed.
pugi::xml_attribute setAttr(pugi::xml_node n, const char* uri, std::string_view local,
                            const char* preferred, const char* value);

// A new child placed before the first existing child (of any namespace) whose local name
// is one of `followers`: the schema's order for the element kept.
pugi::xml_node insertChild(pugi::xml_node parent, const char* uri, std::string_view local,
                           const char* preferred, std::initializer_list<std::string_view> followers);

// mc:AlternateContent: the branch a reader that knows p14 and a14 takes (the first Choice
// whose Requires are all known, else the Fallback); null when none applies.
pugi::xml_node selectBranch(pugi::xml_node alternateContent);
// Every Choice and the Fallback.
std::vector<pugi::xml_node> branches(pugi::xml_node alternateContent);
bool isAlternateContent(pugi::xml_node n);

// Element tests under one node (a shape, a cell, a body), for code that tests many nodes there.
// Resolving a prefix walks up to the part's root, a dozen levels for a table cell; here the
// declarations above the anchor are gathered in one walk, and a node below it is only walked up
// to the anchor, where any declaration that rebinds its prefix would have to sit. Whatever is
// unusual (a Strict URI, the xml prefix, a node elsewhere) goes the general way. Answers are
// those of is(), child(), children() and prefixFor().
class AnchoredNames {
 public:
  explicit AnchoredNames(pugi::xml_node anchor) : anchor_(anchor) {}

  bool is(pugi::xml_node n, const char* uri, std::string_view local);
  pugi::xml_node child(pugi::xml_node parent, const char* uri, std::string_view local);
  std::vector<pugi::xml_node> children(pugi::xml_node parent, const char* uri, std::string_view local);
  // For `scope` at or below the anchor.
  std::string prefixFor(pugi::xml_node scope, const char* uri, const char* preferred);
  // A declaration was added above the anchor.
  void forget();

 private:
  struct Declaration {
    const char* name;
    const char* value;
  };
  // Declarations nearest first; a part declares a handful, more than this goes the general way.
  struct Declarations {
    Declaration items[16];
    std::size_t count = 0;
    bool overflow = false;
    void add(Declaration d);
    // The value the nearest declaration of `prefix` gives; null when there is none.
    const char* find(std::string_view prefix) const;
  };

  static void gather(pugi::xml_node n, Declarations& out);
  // False when there were too many to hold.
  bool gatherAbove();
  // The general function, which may declare the prefix on the root.
  std::string prefixDeclaredAnew(pugi::xml_node scope, const char* uri, const char* preferred);
  // Whether `n` lies at or below the anchor with no declaration of `prefix` on the way up.
  bool reachesAnchorUnbound(pugi::xml_node n, std::string_view prefix);

  pugi::xml_node anchor_;
  bool gathered_ = false;
  Declarations above_;  // every xmlns attribute from the anchor up
  pugi::xml_node clear_;
  std::string clearPrefix_;
};

// Every node of the subtree under `root`, `root` first, in document order.
template <class Visit>
void walk(pugi::xml_node root, Visit visit) {
  for (pugi::xml_node n = root; n;) {
    visit(n);
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && n != root && !n.next_sibling()) n = n.parent();
    if (!n || n == root) break;
    n = n.next_sibling();
  }
}

// Whole-number attribute values; out-of-range or malformed text gives `fallback`.
long long toInt64(const char* text, long long fallback);
bool toBool(const char* text, bool fallback);

}  // namespace xml
}  // namespace korrin::pptx
