// Main-sequence effects over p:timing.
#include "platform/pptx/PptxTimeLine.h"

#include "platform/office/OfficeErrors.h"
#include "platform/office/Shape.h"
#include "platform/pptx/PptxShape.h"
#include "platform/pptx/ShapeTree.h"
#include "platform/pptx/XmlNames.h"

#include <string>
#include <string_view>
#include <vector>

namespace korrin::pptx {
namespace {

bool isEffect(pugi::xml_node cTn) {
  if (cTn.attribute("presetClass")) return true;
  const std::string_view type = cTn.attribute("nodeType").value();
  return type == "clickEffect" || type == "withEffect" || type == "afterEffect";
}

// Depth-first over elements, taking only the branch of an mc:AlternateContent a reader uses.
template <class Visit>
void walk(pugi::xml_node parent, Visit&& visit) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    if (xml::isAlternateContent(c)) {
      if (pugi::xml_node chosen = xml::selectBranch(c)) walk(chosen, visit);
      continue;
    }
    if (visit(c)) walk(c, visit);
  }
}

pugi::xml_node timing(const ContainerRef& ref) { return xml::child(ref.root(), ns::kP, "timing"); }

pugi::xml_node mainSequence(const ContainerRef& ref) {
  pugi::xml_node found;
  walk(timing(ref), [&](pugi::xml_node n) {
    if (found) return false;
    if (xml::is(n, ns::kP, "cTn") && std::string_view(n.attribute("nodeType").value()) == "mainSeq") {
      found = n;
      return false;
    }
    return true;
  });
  return found;
}

// The effects below a node, in document (play) order; an effect's own behaviours are not
// effects.
std::vector<pugi::xml_node> effectsUnder(pugi::xml_node scope) {
  std::vector<pugi::xml_node> out;
  walk(scope, [&](pugi::xml_node n) {
    if (xml::is(n, ns::kP, "cTn") && isEffect(n)) {
      out.push_back(n);
      return false;
    }
    return true;
  });
  return out;
}

pugi::xml_node firstTarget(pugi::xml_node effect) {
  pugi::xml_node found;
  walk(effect, [&](pugi::xml_node n) {
    if (found) return false;
    if (xml::is(n, ns::kP, "spTgt")) {
      found = n;
      return false;
    }
    return true;
  });
  return found;
}

// The shape with this id on the slide, group members included.
bool findShape(const std::vector<ShapeNode>& level, std::string_view id, ShapeNode& out) {
  for (const ShapeNode& s : level) {
    if (std::string_view(shapes::cNvPr(s.node).attribute("id").value()) == id) {
      out = s;
      return true;
    }
    if (xml::localName(s.node) == "grpSp" && findShape(shapes::members(s), id, out)) return true;
  }
  return false;
}

}  // namespace

std::shared_ptr<office::Sequence> PptxTimeLine::MainSequence() {
  ref_.check("TimeLine.MainSequence");
  return std::make_shared<PptxSequence>(ref_);
}

std::int32_t PptxSequence::Count() {
  ref_.check("Sequence.Count");
  const pugi::xml_node seq = mainSequence(ref_);
  return seq ? static_cast<std::int32_t>(effectsUnder(seq).size()) : 0;
}

std::shared_ptr<office::Effect> PptxSequence::Item(std::int32_t index) {
  ref_.check("Sequence.Item");
  const pugi::xml_node seq = mainSequence(ref_);
  const auto all = seq ? effectsUnder(seq) : std::vector<pugi::xml_node>{};
  if (index < 1 || index > static_cast<std::int32_t>(all.size()))
    office::throwOutOfRange(QStringLiteral("Sequence.Item"), index, static_cast<std::int64_t>(all.size()),
                            QStringLiteral("effects"));
  return std::make_shared<PptxEffect>(ref_, all[static_cast<std::size_t>(index - 1)]);
}

std::shared_ptr<office::Shape> PptxEffect::Shape() {
  ref_.check("Effect.Shape");
  const pugi::xml_node target = firstTarget(node_);
  ShapeNode s;
  if (!target || !findShape(shapes::top(ref_.root()), target.attribute("spid").value(), s))
    office::throwInvalidRequest(QStringLiteral("Effect.Shape"),
                                QStringLiteral("The shape of this effect is not on the slide."));
  return std::make_shared<PptxShape>(ref_, s);
}

void PptxEffect::SetShape(const std::shared_ptr<office::Shape>& shape) {
  ref_.check("Effect.Shape");
  const QString source = QStringLiteral("Effect.Shape");
  const auto* given = dynamic_cast<const PptxShape*>(shape.get());
  if (!given || given->containerRef().part != ref_.part)
    office::throwInvalidRequest(source, QStringLiteral("The shape is not on the slide of this effect."));
  const std::string newId = std::to_string(shape->Id());
  const pugi::xml_node target = firstTarget(node_);
  if (!target) office::throwInvalidRequest(source, QStringLiteral("The effect has no shape."));
  const std::string oldId = target.attribute("spid").value();
  if (oldId == newId) return;

  // Every behaviour of the effect names its shape.
  walk(node_, [&](pugi::xml_node n) {
    if (xml::is(n, ns::kP, "spTgt") && oldId == n.attribute("spid").value()) n.attribute("spid").set_value(newId.c_str());
    return true;
  });

  // The build list pairs each animated shape with its effects' group; the old shape keeps its
  // entry only while another effect of that group still animates it.
  const std::string grpId = node_.attribute("grpId") ? node_.attribute("grpId").value() : "0";
  const pugi::xml_node root = timing(ref_);
  bool oldStillAnimated = false;
  for (pugi::xml_node e : effectsUnder(root)) {
    const std::string g = e.attribute("grpId") ? e.attribute("grpId").value() : "0";
    const pugi::xml_node t = firstTarget(e);
    if (g == grpId && t && oldId == t.attribute("spid").value()) oldStillAnimated = true;
  }
  pugi::xml_node bldLst = xml::child(root, ns::kP, "bldLst");
  pugi::xml_node oldEntry, newEntry;
  for (pugi::xml_node b : xml::elements(bldLst)) {
    if (grpId != b.attribute("grpId").value()) continue;
    if (oldId == b.attribute("spid").value()) oldEntry = b;
    if (newId == b.attribute("spid").value()) newEntry = b;
  }
  if (oldEntry && !newEntry) {
    if (oldStillAnimated) {
      pugi::xml_node copy = bldLst.insert_copy_after(oldEntry, oldEntry);
      copy.attribute("spid").set_value(newId.c_str());
    } else {
      oldEntry.attribute("spid").set_value(newId.c_str());
    }
  } else if (oldEntry && !oldStillAnimated) {
    bldLst.remove_child(oldEntry);
  }
  ref_.doc->touch(*ref_.part);
  ref_.changed(0, office::ChangeKind::Slides);
}

}  // namespace korrin::pptx
