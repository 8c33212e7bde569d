// Shape members over the shape's XML.
#include "platform/pptx/PptxShape.h"

#include "platform/office/OfficeConstants.h"
#include "platform/office/OfficeErrors.h"
#include "platform/pptx/PartRelease.h"
#include "platform/pptx/PictureCache.h"
#include "platform/pptx/PptxChart.h"
#include "platform/pptx/PlaceholderLookup.h"
#include "platform/pptx/PptxLinkFormat.h"
#include "platform/pptx/PptxOLEFormat.h"
#include "platform/pptx/PptxPlaceholderFormat.h"
#include "platform/pptx/PptxShapes.h"
#include "platform/pptx/PptxTable.h"
#include "platform/pptx/PptxTags.h"
#include "platform/pptx/PptxTextFrame.h"
#include "platform/pptx/XmlCharMapping.h"
#include "platform/pptx/XmlNames.h"

namespace korrin::pptx {

using namespace office;

// Reads and edits one shape directly in its part's XML. Members first check ref_, then read from
// s_.node; changes to the name and visibility are written to all of s_.twins, so that the shape's
// parallel nodes agree. After an edit the part is marked as touched and a change is reported, in
// that order. Position and size go through get and set, with inheritedBox as the source for a
// shape that has no box of its own. Delete and ZOrder alter the tree itself and work on the
// wrapper around the shape, if it has one.
std::int32_t PptxShape::Type() {
  ref_.check("Shape.Type");
  pugi::xml_node n = s_.node;
  if (shapes::isControl(n)) return msoOLEControlObject;
  // Tested before the element name: a picture or table sitting in a placeholder answers
  // msoPlaceholder, not msoPicture or msoTable.
  if (shapes::placeholder(n)) return msoPlaceholder;
  const std::string_view l = xml::localName(n);
  if (l == "grpSp") return msoGroup;
  if (l == "sp") {
    pugi::xml_node spPr = xml::child(n, ns::kP, "spPr");
    // Custom geometry wins over the txBox flag below, so a text box with a custom outline is a
    // freeform.
    if (xml::child(spPr, ns::kA, "custGeom")) return msoFreeform;
    pugi::xml_node cNvSpPr = xml::child(shapes::nvProps(n), ns::kP, "cNvSpPr");
    if (xml::toBool(cNvSpPr.attribute("txBox").value(), false)) return msoTextBox;
    return msoAutoShape;
  }
  if (l == "cxnSp") {
    pugi::xml_node geom = xml::child(xml::child(n, ns::kP, "spPr"), ns::kA, "prstGeom");
    // Only the preset "line" is a line; bent and curved connectors count as AutoShapes.
    return std::string_view(geom.attribute("prst").value()) == "line" ? msoLine : msoAutoShape;
  }
  if (l == "pic") {
    // A video or sound is also stored as a pic, with a still image in its blip, so this has to
    // come before the picture tests.
    if (isMedia()) return msoMedia;
    pugi::xml_node blip = xml::child(xml::child(n, ns::kP, "blipFill"), ns::kA, "blip");
    // A link decides the type even if the blip carries an embedded image as well.
    if (xml::attr(blip, ns::kR, "link")) return msoLinkedPicture;
    return msoPicture;
  }
  if (l == "graphicFrame") {
    const std::string_view uri = shapes::graphicData(n).attribute("uri").value();
    if (uri == ns::kTableUri) return msoTable;
    if (uri == ns::kChartUri) return msoChart;
    if (uri == ns::kDiagramUri) return msoSmartArt;
    if (uri == ns::kOleUri) {
      pugi::xml_node ole = shapes::oleObject(n);
      if (xml::child(ole, ns::kP, "link")) return msoLinkedOLEObject;
      if (xml::child(ole, ns::kP, "embed")) return msoEmbeddedOLEObject;
      // No marker: the relationship tells.
      pugi::xml_attribute rid = xml::attr(ole, ns::kR, "id");
      // A missing id or unknown relationship leaves r null, and the object then counts as
      // embedded.
      const Relationship* r = rid ? ref_.doc->package().rels(ref_.part->name()).byId(rid.value()) : nullptr;
      return r && r->external ? msoLinkedOLEObject : msoEmbeddedOLEObject;
    }
    return msoAutoShape;
  }
  if (l == "contentPart") return 22;  // msoInk
  return msoAutoShape;
}

bool PptxShape::isMedia() {
  pugi::xml_node nv = shapes::nvPr(s_.node);
  for (const char* m : {"videoFile", "audioFile", "quickTimeFile", "wavAudioFile", "audioCd"})
    if (xml::child(nv, ns::kA, m)) return true;
  // Media can also be marked by a p14 extension alone, so that is looked for when none of the
  // elements above is there.
  for (pugi::xml_node ext : xml::children(xml::child(nv, ns::kP, "extLst"), ns::kP, "ext"))
    if (xml::child(ext, ns::kP14, "media")) return true;
  return false;
}

QString PptxShape::Name() {
  ref_.check("Shape.Name");
  return decodeXml(shapes::cNvPr(s_.node).attribute("name").value());
}

void PptxShape::SetName(const QString& name) {
  ref_.check("Shape.Name");
  const std::string v = encodeXml(name);
  // Writing only s_.node would leave the other nodes of the same shape with the old name.
  for (pugi::xml_node t : s_.twins) {
    pugi::xml_node c = shapes::cNvPr(t);
    if (!c) continue;
    if (!c.attribute("name")) c.append_attribute("name");
    c.attribute("name").set_value(v.c_str());
  }
  ref_.doc->touch(*ref_.part);
  ref_.changed(s_.topIndex, ChangeKind::Name);
}

std::int32_t PptxShape::Id() {
  ref_.check("Shape.Id");
  return static_cast<std::int32_t>(xml::toInt64(shapes::cNvPr(s_.node).attribute("id").value(), 0));
}

void PptxShape::Delete() {
  ref_.check("Shape.Delete");
  // The flag belongs to this object and stops a second Delete from using a node that has left the
  // tree.
  if (deleted_) throwObjectGone(QStringLiteral("Shape.Delete"));
  deleted_ = true;
  // Every branch of an mc:AlternateContent holds the shape: the wrapper goes with it.
  pugi::xml_node n = s_.node;
  // Climbs no further than the nearest container. For spTree > AlternateContent > Choice > sp, n
  // becomes the AlternateContent; for a member of a wrapped group the climb ends at grpSp, so the
  // group's own wrapper stays.
  for (pugi::xml_node p = n.parent(); p; p = p.parent()) {
    if (xml::isAlternateContent(p)) n = p;
    if (xml::localName(p) == "spTree" || xml::localName(p) == "grpSp" || xml::localName(p) == "controls") break;
  }
  pugi::xml_node parent = n.parent();
  // Collected while the nodes still exist: remove_child destroys them, and neither n nor s_.node
  // may be read afterwards.
  const std::set<std::string> ids = partRelease::relIdsIn(n);
  parent.remove_child(n);
  // An empty list of controls is not kept.
  if (xml::localName(parent) == "controls" && !xml::child(parent, ns::kP, "control") &&
      !xml::child(parent, ns::kMc, "AlternateContent"))
    parent.parent().remove_child(parent);
  // What only the shape used goes with it: its tags, its pictures, its links.
  partRelease::release(ref_.doc->package(), ref_.part->name(), ref_.root(), ids);
  ref_.doc->touch(*ref_.part);
  // Sent with index 0 rather than the shape's own index, as the removal can shift the positions of
  // the shapes that remain.
  ref_.changed(0, ChangeKind::Slides);
}

std::function<bool(Box&)> PptxShape::inheritedBox() {
  // The function captures this, so it must not outlive the shape; get and set use it only within
  // their own call. The first inherited placeholder with a readable box wins, and false means that
  // none has one.
  return [this](Box& b) {
    for (const auto& inh : placeholders::inherited(*ref_.doc, *ref_.part, ref_.kind, s_.node))
      if (geometry::read(inh.shape, b)) return true;
    return false;
  };
}

double PptxShape::get(geometry::Field f) {
  ref_.check("Shape");
  return geometry::points(s_, f, inheritedBox());
}

void PptxShape::set(geometry::Field f, double v) {
  ref_.check("Shape");
  geometry::setPoints(s_, f, v, inheritedBox());
  ref_.doc->touchInsideShape(*ref_.part);
  ref_.changed(s_.topIndex, ChangeKind::Geometry);
}

bool PptxShape::originalSize(double& width, double& height) {
  const std::string_view l = xml::localName(s_.node);
  if (l == "pic") {
    pugi::xml_node blip = xml::child(xml::child(s_.node, ns::kP, "blipFill"), ns::kA, "blip");
    auto info = pictureCache::embedded(ref_, blip);
    // False tells scale that there is no original size to work from.
    if (!info) return false;
    // Pixels at 96 per inch to points at 72 per inch: 960 pixels give 720 points.
    width = static_cast<double>(info->width) * 72.0 / 96.0;
    height = static_cast<double>(info->height) * 72.0 / 96.0;
    return true;
  }
  pugi::xml_node ole = shapes::oleObject(s_.node);
  const long long w = xml::toInt64(ole.attribute("imgW").value(), 0);
  const long long h = xml::toInt64(ole.attribute("imgH").value(), 0);
  // Also the way out for shapes that are not OLE objects: their missing attributes read as 0.
  if (w <= 0 || h <= 0) return false;
  // The stored size is in EMU, 12700 to the point, so 1270000 gives 100 points.
  width = static_cast<double>(w) / 12700.0;
  height = static_cast<double>(h) / 12700.0;
  return true;
}

void PptxShape::scale(bool width, double factor, std::int32_t relativeToOriginalSize, std::int32_t scaleFrom) {
  const QString source = width ? QStringLiteral("Shape.ScaleWidth") : QStringLiteral("Shape.ScaleHeight");
  ref_.check("Shape.Scale");
  // Written as a negation so that NaN is refused too, since every comparison with NaN is false.
  if (!(factor > 0) || factor > 1000)
    throwInvalidRequest(source, QStringLiteral("The factor must be more than 0."));
  double base = width ? get(geometry::Field::Width) : get(geometry::Field::Height);
  // Only msoTrue itself selects the original size; any other value scales the current one.
  if (relativeToOriginalSize == msoTrue) {
    double w = 0, h = 0;
    if (!originalSize(w, h))
      throwInvalidRequest(source, QStringLiteral("This shape has no original size."));
    base = width ? w : h;
  }
  const geometry::Field size = width ? geometry::Field::Width : geometry::Field::Height;
  const geometry::Field pos = width ? geometry::Field::Left : geometry::Field::Top;
  // Always the current size, even if base is the original one, because the shift must follow the
  // change that is actually made.
  const double before = get(size);
  const double after = base * factor;
  // Width 100 at left 50, scaled by 1.5, becomes 150: from the middle the shift is 25 and left
  // becomes 25, from the bottom right it is 50 and left becomes 0. Any other value keeps the left
  // or top edge in place.
  const double shift = scaleFrom == msoScaleFromMiddle          ? (after - before) / 2
                       : scaleFrom == msoScaleFromBottomRight ? after - before
                                                              : 0.0;
  // Position and size are separate calls to set, so listeners get two geometry changes when the
  // shape moves as well.
  if (shift != 0.0) set(pos, get(pos) - shift);
  set(size, after);
}

std::int32_t PptxShape::Visible() {
  ref_.check("Shape.Visible");
  return xml::toBool(shapes::cNvPr(s_.node).attribute("hidden").value(), false) ? msoFalse : msoTrue;
}

void PptxShape::SetVisible(std::int32_t visible) {
  ref_.check("Shape.Visible");
  for (pugi::xml_node t : s_.twins) {
    pugi::xml_node c = shapes::cNvPr(t);
    if (!c) continue;
    if (visible != msoFalse) {
      // A missing attribute already means visible, as Visible() reads it, so none is left behind.
      c.remove_attribute("hidden");
    } else {
      if (!c.attribute("hidden")) c.append_attribute("hidden");
      c.attribute("hidden").set_value("1");
    }
  }
  ref_.doc->touchInsideShape(*ref_.part);
  ref_.changed(s_.topIndex, ChangeKind::Visibility);
}

std::int32_t PptxShape::ZOrderPosition() {
  ref_.check("Shape.ZOrderPosition");
  // Answers from the stored index, which ZOrder renews for a shape outside any group.
  return s_.topIndex;
}

namespace {

// The element that stands for the shape among its siblings: the shape itself, or the
// mc:AlternateContent that holds it.
pugi::xml_node stackSlot(pugi::xml_node shape) {
  pugi::xml_node n = shape;
  // The same climb as in Delete. Moving the bare shape would only shuffle it inside its branch of
  // the AlternateContent, not among the shapes of the slide.
  for (pugi::xml_node p = n.parent(); p; p = p.parent()) {
    if (xml::isAlternateContent(p)) n = p;
    const std::string_view l = xml::localName(p);
    if (l == "spTree" || l == "grpSp" || l == "controls") break;
  }
  return n;
}

bool holdsShape(pugi::xml_node n) {
  // Decides which siblings count as a step in the stack. Property elements such as nvGrpSpPr and
  // grpSpPr, the extLst and any text or comment nodes are passed over, so shapes are never moved
  // relative to them by mistake for a shape.
  if (n.type() != pugi::node_element) return false;
  // Counted without looking inside, as the wrapper takes one place in the stack whatever its
  // branches hold.
  if (xml::isAlternateContent(n)) return true;
  const std::string_view l = xml::localName(n);
  return xml::uriOf(n) == ns::kP && (l == "sp" || l == "grpSp" || l == "graphicFrame" || l == "cxnSp" ||
                                     l == "pic" || l == "contentPart" || l == "control");
}

pugi::xml_node previousSlot(pugi::xml_node n) {
  for (pugi::xml_node p = n.previous_sibling(); p; p = p.previous_sibling())
    if (holdsShape(p)) return p;
  return {};
}

pugi::xml_node nextSlot(pugi::xml_node n) {
  for (pugi::xml_node p = n.next_sibling(); p; p = p.next_sibling())
    if (holdsShape(p)) return p;
  return {};
}

}  // namespace

void PptxShape::ZOrder(std::int32_t command) {
  ref_.check("Shape.ZOrder");
  if (deleted_) throwObjectGone(QStringLiteral("Shape.ZOrder"));
  // Later siblings are drawn over earlier ones, so forward means later in the XML. The move stays
  // within one parent: a group member changes its place in the group only.
  const pugi::xml_node slot = stackSlot(s_.node);
  pugi::xml_node parent = slot.parent();
  bool moved = false;
  switch (command) {
    case msoBringForward:
      if (pugi::xml_node next = nextSlot(slot)) moved = parent.insert_move_after(slot, next);
      break;
    case msoSendBackward:
      if (pugi::xml_node previous = previousSlot(slot)) moved = parent.insert_move_before(slot, previous);
      break;
    case msoBringToFront: {
      pugi::xml_node last;
      // Goes to the last shape instead of appending to the parent, which would put the shape
      // behind a closing extLst.
      for (pugi::xml_node n = nextSlot(slot); n; n = nextSlot(n)) last = n;
      if (last) moved = parent.insert_move_after(slot, last);
      break;
    }
    case msoSendToBack: {
      pugi::xml_node first;
      // Likewise stops at the first shape, so the container's property elements stay in front.
      for (pugi::xml_node n = previousSlot(slot); n; n = previousSlot(n)) first = n;
      if (first) moved = parent.insert_move_before(slot, first);
      break;
    }
    default:
      throwInvalidRequest(QStringLiteral("Shape.ZOrder"),
                          QStringLiteral("Unknown z-order command %1.").arg(command));
  }
  // A shape already at that end has no neighbour to pass; the part is not touched and no change is
  // reported.
  if (!moved) return;
  ref_.doc->touch(*ref_.part);
  // A move inside a group leaves the top-level order alone. Otherwise the index is looked up
  // again; a pugixml move keeps the node itself, so comparing with s_.node still finds the shape.
  if (s_.groups.empty())
    for (const auto& s : ref_.doc->topShapes(ref_.part))
      if (s.node == s_.node) s_.topIndex = s.topIndex;
  ref_.changed(0, ChangeKind::Slides);
}

std::shared_ptr<office::Tags> PptxShape::Tags() {
  ref_.check("Shape.Tags");
  std::vector<pugi::xml_node> holders;
  // Tags are attached to the nvPr of each twin that has one, for the same reason as in SetName.
  for (pugi::xml_node t : s_.twins)
    if (pugi::xml_node nv = shapes::nvPr(t)) holders.push_back(nv);
  // The callback copies the reference and the index and does not hold this, so the tags may
  // outlive the shape object. It keeps reporting the index of this moment.
  auto ref = ref_;
  const std::int32_t index = s_.topIndex;
  return std::make_shared<PptxTags>(ref_.doc, ref_.part, std::move(holders), PptxTags::Holder::Shape,
                                    [ref, index] { ref.changed(index, ChangeKind::Tags); });
}

std::shared_ptr<office::ShapeContainer> PptxShape::Parent() {
  ref_.check("Shape.Parent");
  return makeContainer(ref_);
}

std::shared_ptr<office::GroupItems> PptxShape::GroupItems() {
  ref_.check("Shape.GroupItems");
  if (xml::localName(s_.node) != "grpSp")
    throwInvalidRequest(QStringLiteral("Shape.GroupItems"),
                        QStringLiteral("This member can only be accessed for a group."));
  return std::make_shared<PptxGroupItems>(ref_, s_);
}

std::int32_t PptxShape::HasTextFrame() {
  ref_.check("Shape.HasTextFrame");
  // Goes by the element alone: an sp without any text has a frame too, while connectors, pictures
  // and groups have none.
  return xml::localName(s_.node) == "sp" ? msoTrue : msoFalse;
}

std::shared_ptr<office::TextFrame> PptxShape::TextFrame() {
  // HasTextFrame also does the reference check for this member.
  if (HasTextFrame() != msoTrue)
    throwInvalidRequest(QStringLiteral("Shape.TextFrame"),
                        QStringLiteral("This type of shape has no text frame."));
  TextHost host{ref_, s_.twins, s_.node, s_.topIndex};
  return std::make_shared<PptxTextFrame>(std::move(host));
}

pugi::xml_node PptxShape::table() {
  // An empty node means "not a table". HasTable and Table() both rely on this, so they cannot
  // disagree.
  if (xml::localName(s_.node) != "graphicFrame") return {};
  pugi::xml_node gd = shapes::graphicData(s_.node);
  if (std::string_view(gd.attribute("uri").value()) != ns::kTableUri) return {};
  return xml::child(gd, ns::kA, "tbl");
}

std::int32_t PptxShape::HasTable() {
  ref_.check("Shape.HasTable");
  return table() ? msoTrue : msoFalse;
}

std::shared_ptr<office::Table> PptxShape::Table() {
  ref_.check("Shape.Table");
  pugi::xml_node t = table();
  if (!t)
    throwInvalidRequest(QStringLiteral("Shape.Table"),
                        QStringLiteral("This member can only be accessed for a table."));
  return std::make_shared<PptxTable>(ref_, t, s_.topIndex);
}

std::shared_ptr<Part> PptxShape::chartPart() {
  if (xml::localName(s_.node) != "graphicFrame") return nullptr;
  pugi::xml_node gd = shapes::graphicData(s_.node);
  if (std::string_view(gd.attribute("uri").value()) != ns::kChartUri) return nullptr;
  // The frame holds only a relationship id; the chart is a part of its own, found through the
  // relationships of the part the shape is in.
  pugi::xml_attribute rid = xml::attr(xml::child(gd, ns::kC, "chart"), ns::kR, "id");
  // A frame without the id has no chart here, although Type() answers msoChart from the uri alone.
  if (!rid) return nullptr;
  Package& pkg = ref_.doc->package();
  return pkg.find(pkg.rels(ref_.part->name()).targetPart(rid.value()));
}

std::int32_t PptxShape::HasChart() {
  ref_.check("Shape.HasChart");
  return chartPart() ? msoTrue : msoFalse;
}

std::shared_ptr<office::Chart> PptxShape::Chart() {
  ref_.check("Shape.Chart");
  auto part = chartPart();
  if (!part)
    throwInvalidRequest(QStringLiteral("Shape.Chart"), QStringLiteral("This member can only be accessed for a chart."));
  return std::make_shared<PptxChart>(ref_, part, s_.topIndex);
}

std::shared_ptr<office::LinkFormat> PptxShape::LinkFormat() {
  ref_.check("Shape.LinkFormat");
  // forShape decides whether the shape is linked; its null becomes the error callers expect.
  // OLEFormat works the same way.
  auto f = PptxLinkFormat::forShape(ref_, s_);
  if (!f)
    throwInvalidRequest(QStringLiteral("Shape.LinkFormat"),
                        QStringLiteral("This member can only be accessed for a linked object."));
  return f;
}

std::shared_ptr<office::OLEFormat> PptxShape::OLEFormat() {
  ref_.check("Shape.OLEFormat");
  auto f = PptxOLEFormat::forShape(ref_, s_);
  if (!f)
    throwInvalidRequest(QStringLiteral("Shape.OLEFormat"),
                        QStringLiteral("This member can only be accessed for an OLE object."));
  return f;
}

std::shared_ptr<office::PlaceholderFormat> PptxShape::PlaceholderFormat() {
  ref_.check("Shape.PlaceholderFormat");
  pugi::xml_node ph = shapes::placeholder(s_.node);
  if (!ph)
    throwInvalidRequest(QStringLiteral("Shape.PlaceholderFormat"),
                        QStringLiteral("This shape is not a placeholder."));
  // The wrapper gets the ph node itself, so its type is read from the live XML at each call.
  return std::make_shared<PptxPlaceholderFormat>(ref_, ph);
}

}  // namespace korrin::pptx
