// Namespace resolution for pugixml trees.
#include "platform/pptx/XmlNames.h"

#include <charconv>
#include <cstring>

namespace korrin::pptx::xml {
namespace {

// Matches XML names by namespace URI and builds qualified names from the prefixes in scope. The
// free functions walk up the ancestors' xmlns attributes for each test, through declaredUri() and
// sameUri(). prefixFor() may add a declaration to the document element, and so may qname(),
// setAttr() and insertChild(), which build on it. AnchoredNames gives the same answers from
// declarations gathered once above its anchor, hands unusual cases to the free functions, and
// relies on forget() when declarations are added behind its back.
std::string normalise(std::string uri) {
  static const char* const kStrict[][2] = {
      {"http://purl.oclc.org/ooxml/presentationml/main", ns::kP},
      {"http://purl.oclc.org/ooxml/drawingml/main", ns::kA},
      {"http://purl.oclc.org/ooxml/officeDocument/relationships", ns::kR},
  };
  for (const auto& m : kStrict)
    if (uri == m[0]) return m[1];
  return uri;
}

// Whether an attribute name declares `prefix` ("" for the default namespace).
bool declaresPrefix(const char* name, std::string_view prefix) {
  if (std::strncmp(name, "xmlns", 5) != 0) return false;
  // Index 5 is the character after "xmlns": the end of the name for the default namespace, a colon
  // for a prefixed one. A name such as "xmlnsx" declares nothing.
  return prefix.empty() ? name[5] == 0 : name[5] == ':' && std::string_view(name + 6) == prefix;
}

// A cheap test that spares sameUri() from building a string for each URI that differs; 21 is the
// length of the literal.
bool strictUri(const char* uri) { return std::strncmp(uri, "http://purl.oclc.org/", 21) == 0; }

// The declared URI of a prefix as written (not normalised); nullptr when undeclared. Walks the
// ancestors without building any string: element tests run for every node read.
const char* declaredUri(pugi::xml_node scope, std::string_view prefix) {
  // XML binds this prefix by itself, without a declaration.
  if (prefix == "xml") return "http://www.w3.org/XML/1998/namespace";
  for (pugi::xml_node n = scope; n && n.type() == pugi::node_element; n = n.parent()) {
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
      if (declaresPrefix(a.name(), prefix)) return a.value();
  }
  return nullptr;
}

// Whether a declared URI names `uri` once Strict URIs count as their Transitional twins.
bool sameUri(const char* declared, const char* uri) {
  // An undeclared prefix matches just the empty URI, that is, a request for no namespace.
  if (!declared) return *uri == 0;
  if (std::strcmp(declared, uri) == 0) return true;
  return strictUri(declared) && normalise(declared) == uri;
}

// The view points into the node's own name, so it must not outlive a rename.
std::string_view prefixOf(const char* qname) {
  const char* colon = std::strchr(qname, ':');
  return colon ? std::string_view(qname, static_cast<std::size_t>(colon - qname))
               : std::string_view();
}

}  // namespace

std::string_view localName(const char* qname) {
  const char* colon = std::strchr(qname, ':');
  return colon ? std::string_view(colon + 1) : std::string_view(qname);
}

// Unlike declaredUri(), this returns a normalised copy, and an undeclared prefix gives the same
// empty string as one declared empty.
std::string uriOfPrefix(pugi::xml_node scope, std::string_view prefix) {
  if (prefix == "xml") return "http://www.w3.org/XML/1998/namespace";
  std::string attrName = prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(prefix);
  for (pugi::xml_node n = scope; n && n.type() == pugi::node_element; n = n.parent()) {
    if (pugi::xml_attribute a = n.attribute(attrName.c_str())) return normalise(a.value());
  }
  return {};
}

std::string uriOf(pugi::xml_node element) {
  return uriOfPrefix(element, prefixOf(element.name()));
}

bool is(pugi::xml_node n, const char* uri, std::string_view local) {
  // The local name is compared first, so the walk up the ancestors is spent on likely matches. A
  // null node fails the type test.
  return n.type() == pugi::node_element && localName(n.name()) == local &&
         sameUri(declaredUri(n, prefixOf(n.name())), uri);
}

pugi::xml_node child(pugi::xml_node parent, const char* uri, std::string_view local) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (is(c, uri, local)) return c;
  return {};
}

std::vector<pugi::xml_node> children(pugi::xml_node parent, const char* uri,
                                     std::string_view local) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (is(c, uri, local)) out.push_back(c);
  return out;
}

std::vector<pugi::xml_node> elements(pugi::xml_node parent) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) out.push_back(c);
  return out;
}

pugi::xml_attribute attr(pugi::xml_node n, const char* uri, std::string_view local) {
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
    const std::string_view p = prefixOf(a.name());
    if (p.empty() || p == "xmlns") continue;  // unprefixed attributes have no namespace
    if (localName(a.name()) == local && sameUri(declaredUri(n, p), uri)) return a;
  }
  return {};
}

std::string prefixFor(pugi::xml_node scope, const char* uri, const char* preferred) {
  for (pugi::xml_node n = scope; n && n.type() == pugi::node_element; n = n.parent()) {
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
      const char* name = a.name();
      if (std::strncmp(name, "xmlns", 5) != 0) continue;
      if (!sameUri(a.value(), uri)) continue;
      if (name[5] == 0) return {};
      if (name[5] == ':') {
        // Only usable when no nearer declaration rebinds the prefix.
        const std::string_view p(name + 6);
        // If the root binds "a" to the wanted URI but a nearer ancestor binds "a" to another, the
        // prefix is passed over and the search goes on.
        if (sameUri(declaredUri(scope, p), uri)) return std::string(p);
      }
    }
  }
  pugi::xml_node root = scope;
  while (root.parent() && root.parent().type() == pugi::node_element) root = root.parent();
  std::string p = preferred;
  // A prefix already bound at the scope is not reused: with "a" taken the loop tries "a1", then
  // "a2".
  for (int i = 1; !uriOfPrefix(scope, p).empty(); ++i) p = std::string(preferred) + std::to_string(i);
  // Declared on the document element so that later calls anywhere in the part find it. This
  // changes the tree, and any AnchoredNames in use there must forget what it gathered.
  root.append_attribute(("xmlns:" + p).c_str()) = uri;
  return p;
}

std::string qname(pugi::xml_node scope, const char* uri, std::string_view local,
                  const char* preferred) {
  const std::string p = prefixFor(scope, uri, preferred);
  return p.empty() ? std::string(local) : p + ":" + std::string(local);
}

pugi::xml_attribute setAttr(pugi::xml_node n, const char* uri, std::string_view local,
                            const char* preferred, const char* value) {
  pugi::xml_attribute a = attr(n, uri, local);
  if (!a) {
    std::string p = prefixFor(n, uri, preferred);
    a = n.append_attribute((p + ":" + std::string(local)).c_str());
  }
  a.set_value(value);
  return a;
}

pugi::xml_node insertChild(pugi::xml_node parent, const char* uri, std::string_view local,
                           const char* preferred,
                           std::initializer_list<std::string_view> followers) {
  // The name is resolved at the parent, where the new child will sit.
  const std::string name = qname(parent, uri, local, preferred);
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    // For a txBody with followers tcPr and extLst, a cell that has a tcPr gets the body in front
    // of it; a cell with neither gets it at the end.
    for (std::string_view f : followers)
      if (localName(c.name()) == f) return parent.insert_child_before(name.c_str(), c);
  }
  return parent.append_child(name.c_str());
}

bool isAlternateContent(pugi::xml_node n) { return is(n, ns::kMc, "AlternateContent"); }

pugi::xml_node selectBranch(pugi::xml_node ac) {
  for (pugi::xml_node c = ac.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    if (is(c, ns::kMc, "Choice")) {
      std::string_view req = c.attribute("Requires").value();
      // A Choice without Requires is not taken.
      bool known = !req.empty();
      // Requires is a list of prefixes separated by spaces. With "p14 x", where x names some other
      // namespace, the first prefix passes, the second clears known, and the next branch is tried.
      while (!req.empty() && known) {
        const std::size_t sp = req.find(' ');
        const std::string_view prefix = req.substr(0, sp);
        // Two spaces in a row give an empty piece, which is skipped.
        if (!prefix.empty()) {
          // Resolved from the Choice itself, since it may carry the declaration; what counts is
          // the URI, not the spelling of the prefix.
          const std::string uri = uriOfPrefix(c, prefix);
          known = uri == ns::kP14 || uri == ns::kA14;
        }
        req = sp == std::string_view::npos ? std::string_view() : req.substr(sp + 1);
      }
      if (known) return c;
    } else if (is(c, ns::kMc, "Fallback")) {
      return c;
    }
  }
  return {};
}

std::vector<pugi::xml_node> branches(pugi::xml_node ac) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node c = ac.first_child(); c; c = c.next_sibling())
    if (is(c, ns::kMc, "Choice") || is(c, ns::kMc, "Fallback")) out.push_back(c);
  return out;
}

long long toInt64(const char* text, long long fallback) {
  if (!text || !*text) return fallback;
  const char* end = text + std::strlen(text);
  long long v = 0;
  const auto [ptr, ec] = std::from_chars(text, end, v);
  // The whole text must be used up: "12" gives 12, while "12px", " 12" and "+12" give the
  // fallback, as does a number too large for the type.
  if (ec != std::errc() || ptr != end) return fallback;
  return v;
}

// The comparison is case-sensitive, so "True" gives the fallback.
bool toBool(const char* text, bool fallback) {
  if (!text || !*text) return fallback;
  if (!std::strcmp(text, "1") || !std::strcmp(text, "true") || !std::strcmp(text, "on")) return true;
  if (!std::strcmp(text, "0") || !std::strcmp(text, "false") || !std::strcmp(text, "off")) return false;
  return fallback;
}

bool AnchoredNames::is(pugi::xml_node n, const char* uri, std::string_view local) {
  if (n.type() != pugi::node_element) return false;
  const char* name = n.name();
  if (localName(name) != local) return false;
  const std::string_view prefix = prefixOf(name);
  // The gathered list holds just what is declared at the anchor and above. It can answer when
  // nothing between the node and the anchor binds the prefix and the list did not overflow;
  // otherwise the full walk decides.
  if (prefix == "xml" || !reachesAnchorUnbound(n, prefix) || !gatherAbove()) return xml::is(n, uri, local);
  // A prefix that is not in the list gives null, which sameUri() treats as undeclared.
  return sameUri(above_.find(prefix), uri);
}

pugi::xml_node AnchoredNames::child(pugi::xml_node parent, const char* uri, std::string_view local) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (is(c, uri, local)) return c;
  return {};
}

std::vector<pugi::xml_node> AnchoredNames::children(pugi::xml_node parent, const char* uri,
                                                    std::string_view local) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (is(c, uri, local)) out.push_back(c);
  return out;
}

std::string AnchoredNames::prefixFor(pugi::xml_node scope, const char* uri, const char* preferred) {
  Declarations all;
  pugi::xml_node n = scope;
  // Stops short of the anchor, whose own declarations are already part of above_.
  for (; n && n.type() == pugi::node_element && n != anchor_; n = n.parent()) gather(n, all);
  // Ending anywhere but at the anchor means the scope lies outside it.
  if (n != anchor_ || !gatherAbove()) return prefixDeclaredAnew(scope, uri, preferred);
  // Appended after the nearer ones, so find() still meets the nearest declaration first.
  for (std::size_t i = 0; i < above_.count; ++i) all.add(above_.items[i]);
  if (all.overflow) return prefixDeclaredAnew(scope, uri, preferred);
  // The loop below compares URIs literally, so a Strict URI in scope has to go through the
  // function that normalises.
  for (std::size_t i = 0; i < all.count; ++i)
    if (strictUri(all.items[i].value)) return prefixDeclaredAnew(scope, uri, preferred);
  for (std::size_t i = 0; i < all.count; ++i) {
    const Declaration& d = all.items[i];
    if (std::strcmp(d.value, uri) != 0) continue;
    if (d.name[5] == 0) return {};
    if (d.name[5] != ':') continue;
    const std::string_view p(d.name + 6);
    if (p == "xml") continue;
    // The nearest binding of the prefix must be the wanted one. find() cannot return null here,
    // because the list holds at least d itself.
    if (std::strcmp(all.find(p), uri) == 0) return std::string(p);
  }
  return prefixDeclaredAnew(scope, uri, preferred);
}

void AnchoredNames::forget() {
  gathered_ = false;
  above_ = {};
  // The remembered node goes too, since a new declaration may lie on its way up. clearPrefix_ can
  // stay, because it counts only together with clear_.
  clear_ = {};
}

void AnchoredNames::Declarations::add(Declaration d) {
  // Further declarations are dropped, so a list with overflow set is incomplete and must not be
  // used for an answer.
  if (count == std::size(items)) overflow = true;
  else items[count++] = d;
}

const char* AnchoredNames::Declarations::find(std::string_view prefix) const {
  for (std::size_t i = 0; i < count; ++i)
    if (declaresPrefix(items[i].name, prefix)) return items[i].value;
  return nullptr;
}

void AnchoredNames::gather(pugi::xml_node n, Declarations& out) {
  // Stores pointers to the attribute's text, not copies; they hold as long as the declarations are
  // neither changed nor removed.
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
    if (std::strncmp(a.name(), "xmlns", 5) == 0) out.add({a.name(), a.value()});
}

bool AnchoredNames::gatherAbove() {
  if (!gathered_) {
    // Starts at the anchor itself and goes up, which gives the nearest-first order find() depends
    // on.
    for (pugi::xml_node n = anchor_; n && n.type() == pugi::node_element; n = n.parent()) gather(n, above_);
    gathered_ = true;
  }
  return !above_.overflow;
}

std::string AnchoredNames::prefixDeclaredAnew(pugi::xml_node scope, const char* uri, const char* preferred) {
  std::string p = xml::prefixFor(scope, uri, preferred);
  // The call may have added a declaration on the document element that above_ does not have yet.
  forget();
  return p;
}

// Siblings share the way up from their parent, which is remembered.
bool AnchoredNames::reachesAnchorUnbound(pugi::xml_node n, std::string_view prefix) {
  const pugi::xml_node start = n;
  for (; n && n.type() == pugi::node_element; n = n.parent()) {
    // clear_ is a node already known to reach the anchor with no declaration of clearPrefix_ on
    // the way. After one child of a paragraph has been tested, its sibling needs just its own
    // attributes looked at before the walk meets clear_. The anchor's own attributes are not
    // checked, since above_ covers them.
    if (n == anchor_ || (n == clear_ && prefix == clearPrefix_)) {
      // The anchor's parent lies above the anchor, so it must not be remembered.
      if (start != anchor_) {
        clear_ = start.parent();
        if (clearPrefix_ != prefix) clearPrefix_.assign(prefix);
      }
      return true;
    }
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
      if (declaresPrefix(a.name(), prefix)) return false;
  }
  // The walk left the tree without meeting the anchor, so the node lies elsewhere and the caller
  // takes the general way.
  return false;
}

}  // namespace korrin::pptx::xml
