// Shape enumeration over PresentationML trees.
#include "platform/pptx/ShapeTree.h"

#include "platform/pptx/XmlNames.h"

#include <cstring>
#include <string_view>
#include <utility>

namespace korrin::pptx::shapes {
namespace {

// Tells whether the children of one element are in the presentation namespace, each prefix
// looked up once for all of them; a child that declares namespaces itself is looked up alone.
class PresentationPrefixes {
 public:
  explicit PresentationPrefixes(pugi::xml_node parent) : parent_(parent) {}

  // A child with an xmlns attribute of its own may bind the prefix to another namespace than the
  // parent does, so its answer is neither taken from known_ nor stored there.
  bool holds(pugi::xml_node child) {
    for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute())
      if (std::strncmp(a.name(), "xmlns", 5) == 0) return xml::uriOf(child) == ns::kP;
    const char* name = child.name();
    const char* colon = std::strchr(name, ':');
    // The view points into the node's own name and known_ keeps it, so the elements must not be
    // renamed or removed while this object is in use. An unprefixed name gives an empty prefix,
    // which is cached like the others.
    const std::string_view prefix =
        colon ? std::string_view(name, static_cast<std::size_t>(colon - name)) : std::string_view();
    for (const auto& [p, yes] : known_)
      if (p == prefix) return yes;
    const bool yes = xml::uriOfPrefix(parent_, prefix) == ns::kP;
    known_.emplace_back(prefix, yes);
    return yes;
  }

 private:
  pugi::xml_node parent_;
  std::vector<std::pair<std::string_view, bool>> known_;
};

bool isShapeElement(pugi::xml_node n, PresentationPrefixes& prefixes) {
  if (n.type() != pugi::node_element) return false;
  // The local name is tested first, so a namespace lookup is spent only on elements that could be
  // shapes.
  const std::string_view l = xml::localName(n);
  if (l != "sp" && l != "grpSp" && l != "graphicFrame" && l != "cxnSp" && l != "pic" &&
      l != "contentPart")
    return false;
  return prefixes.holds(n);
}

// Lists one branch flat, in document order: a group counts as one entry and a nested
// AlternateContent is passed over. collect() pairs the branches by the positions in this list.
std::vector<pugi::xml_node> shapesIn(pugi::xml_node branch, bool controls) {
  std::vector<pugi::xml_node> out;
  PresentationPrefixes prefixes(branch);
  for (pugi::xml_node c = branch.first_child(); c; c = c.next_sibling())
    if (controls ? isControl(c) : isShapeElement(c, prefixes)) out.push_back(c);
  return out;
}

// Appends the shapes of a container element (spTree, grpSp or p:controls).
void collect(pugi::xml_node parent, bool controls, std::vector<ShapeNode>& out,
             const std::vector<pugi::xml_node>& groups) {
  PresentationPrefixes prefixes(parent);
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    if (controls ? isControl(c) : isShapeElement(c, prefixes)) {
      ShapeNode s;
      s.node = c;
      s.twins = {c};
      s.groups = groups;
      out.push_back(std::move(s));
    } else if (xml::isAlternateContent(c)) {
      pugi::xml_node chosen = xml::selectBranch(c);
      if (!chosen) continue;
      const auto primary = shapesIn(chosen, controls);
      const auto all = xml::branches(c);
      // Twins are paired by position alone. If the chosen branch holds two shapes and another
      // holds one, the first shape gets that one as its twin and the second has only itself;
      // surplus shapes of the other branches are not listed.
      for (std::size_t i = 0; i < primary.size(); ++i) {
        ShapeNode s;
        s.node = primary[i];
        s.twins = {primary[i]};
        for (pugi::xml_node b : all) {
          if (b == chosen) continue;
          const auto other = shapesIn(b, controls);
          if (i < other.size()) s.twins.push_back(other[i]);
        }
        s.groups = groups;
        out.push_back(std::move(s));
      }
    }
  }
}

}  // namespace

bool isControl(pugi::xml_node n) { return xml::is(n, ns::kP, "control"); }

pugi::xml_node cSld(pugi::xml_node root) { return xml::child(root, ns::kP, "cSld"); }

pugi::xml_node spTree(pugi::xml_node root) { return xml::child(cSld(root), ns::kP, "spTree"); }

std::vector<ShapeNode> top(pugi::xml_node root) {
  std::vector<ShapeNode> out;
  collect(spTree(root), false, out, {});
  // ActiveX controls live beside the tree, after it in the drawing order.
  collect(xml::child(cSld(root), ns::kP, "controls"), true, out, {});
  // Numbered only after both passes, so the controls go on from the shapes: three shapes and two
  // controls get 1 to 5.
  for (std::size_t i = 0; i < out.size(); ++i) out[i].topIndex = static_cast<std::int32_t>(i + 1);
  return out;
}

// Lists direct members; a nested group comes back as one node, to be passed in again for its own
// members. Members carry the group's chain with the group itself added last, and take over its
// topIndex: members of the fourth top-level shape have 4.
std::vector<ShapeNode> members(const ShapeNode& group) {
  std::vector<ShapeNode> out;
  std::vector<pugi::xml_node> groups = group.groups;
  groups.push_back(group.node);
  collect(group.node, false, out, groups);
  for (auto& s : out) s.topIndex = group.topIndex;
  return out;
}

pugi::xml_node nvProps(pugi::xml_node shape) {
  if (isControl(shape)) return nvProps(xml::child(shape, ns::kP, "pic"));
  for (pugi::xml_node c = shape.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    const std::string_view l = xml::localName(c);
    // The name pattern covers nvSpPr, nvGrpSpPr and nvPicPr alike. The length test keeps out nvPr,
    // which fits the pattern but is a child of the element sought.
    if (l.size() > 4 && l.substr(0, 2) == "nv" && l.substr(l.size() - 2) == "Pr") return c;
  }
  return {};
}

pugi::xml_node cNvPr(pugi::xml_node shape) { return xml::child(nvProps(shape), ns::kP, "cNvPr"); }

pugi::xml_node nvPr(pugi::xml_node shape) { return xml::child(nvProps(shape), ns::kP, "nvPr"); }

pugi::xml_node placeholder(pugi::xml_node shape) { return xml::child(nvPr(shape), ns::kP, "ph"); }

pugi::xml_node graphicData(pugi::xml_node shape) {
  return xml::child(xml::child(shape, ns::kA, "graphic"), ns::kA, "graphicData");
}

// Looks for a direct p:oleObj first, then in the selected branch of each AlternateContent until
// one has it; branches that are not selected are not searched.
pugi::xml_node oleObject(pugi::xml_node shape) {
  pugi::xml_node gd = graphicData(shape);
  if (!gd) return {};
  if (pugi::xml_node o = xml::child(gd, ns::kP, "oleObj")) return o;
  for (pugi::xml_node c = gd.first_child(); c; c = c.next_sibling()) {
    if (!xml::isAlternateContent(c)) continue;
    if (pugi::xml_node b = xml::selectBranch(c))
      if (pugi::xml_node o = xml::child(b, ns::kP, "oleObj")) return o;
  }
  return {};
}

}  // namespace korrin::pptx::shapes
