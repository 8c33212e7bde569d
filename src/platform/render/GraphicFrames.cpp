// Charts and diagrams in graphic frames. The shapes of a chart's or a diagram's drawing are
// the slide's own kinds of shape under another namespace: a copy renamed into the slide's is
// drawn by the slide's walk.
#include "platform/render/GraphicFrames.h"

#include "platform/pptx/Document.h"
#include "platform/pptx/Geometry.h"
#include "platform/pptx/Package.h"
#include "platform/pptx/Relationships.h"
#include "platform/pptx/ShapeTree.h"
#include "platform/pptx/XmlNames.h"
#include "platform/render/ChartPainter.h"
#include "platform/render/ChartPart.h"
#include "platform/render/Units.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace korrin::render {

namespace xml = pptx::xml;
namespace ns = pptx::ns;
using Node = pugi::xml_node;

namespace {

// A diagram's data part, and the drawing of it its program stored.
constexpr const char* kDiagramNs = "http://schemas.openxmlformats.org/drawingml/2006/diagram";
constexpr const char* kDiagramDrawingNs = "http://schemas.microsoft.com/office/drawing/2008/diagram";

// A copy of a drawing with its elements of namespace `uri` renamed into the slide's namespace
// (a prefix of its own, declared on the copy's root).
std::shared_ptr<pugi::xml_document> renamedIntoSlide(Node root, const char* uri) {
  auto copy = std::make_shared<pugi::xml_document>();
  Node top = copy->append_copy(root);
  if (!top) return copy;
  static constexpr const char* kPrefix = "korrin-slide";
  std::vector<Node> renamed;
  xml::walk(top, [&renamed, uri](Node n) {
    if (n.type() == pugi::node_element && xml::uriOf(n) == uri) renamed.push_back(n);
  });
  for (Node n : renamed) n.set_name((std::string(kPrefix) + ":" + std::string(xml::localName(n))).c_str());
  top.append_attribute((std::string("xmlns:") + kPrefix).c_str()).set_value(ns::kP);
  return copy;
}

// The drawing part the program that wrote a diagram stored beside it: the one its data part
// names, else the only one of the part holding the frame. Null when there is none.
std::shared_ptr<pptx::Part> diagramDrawing(const pptx::RenderSource& src, const pptx::Part& from, Node gd) {
  Node relIds = xml::child(gd, kDiagramNs, "relIds");
  pugi::xml_attribute dm = xml::attr(relIds, ns::kR, "dm");
  Node data = dm ? src.relatedRoot(from, dm.value()) : Node();
  for (Node ext : xml::children(xml::child(data, kDiagramNs, "extLst"), ns::kA, "ext"))
    if (Node named = xml::child(ext, kDiagramDrawingNs, "dataModelExt"))
      if (auto drawing = src.related(from, named.attribute("relId").value())) return drawing;
  try {
    pptx::Package& pkg = src.doc->package();
    pptx::Relationships& rels = pkg.rels(from.name());
    const auto drawings = rels.ofType("diagramDrawing");
    if (drawings.size() == 1) return pkg.find(rels.resolve(drawings.front()));
  } catch (...) {
  }
  return nullptr;
}

}  // namespace

GraphicFrames::GraphicFrames() = default;
GraphicFrames::~GraphicFrames() = default;

void GraphicFrames::forget(const std::string& partName) {
  charts_.erase(partName);
  drawings_.erase(partName);
}

void GraphicFrames::clear() {
  charts_.clear();
  drawings_.clear();
}

const pugi::xml_document& GraphicFrames::drawing(FrameHost& host, const std::shared_ptr<pptx::Part>& part, const char* uri) {
  auto it = drawings_.find(part->name());
  if (it == drawings_.end()) it = drawings_.emplace(part->name(), renamedIntoSlide(host.source().root(part), uri)).first;
  return *it->second;
}

bool GraphicFrames::drawChart(QPainter& p, FrameHost& host, Node gd, const QRectF& r) {
  Node chartRef;
  for (Node c : xml::elements(gd))
    if (xml::localName(c) == "chart") chartRef = c;
  pugi::xml_attribute id = xml::attr(chartRef, ns::kR, "id");
  const pptx::RenderSource& src = host.source();
  auto target = id ? src.related(host.from(), id.value()) : nullptr;
  if (!target) return false;
  host.uses(target->name());
  auto it = charts_.find(target->name());
  bool awaiting = false;  // a picture of its areas is a metafile still being converted
  if (it == charts_.end()) {
    QString problem;
    Node root = chartPartRoot(src, target, &problem);
    auto pic = std::make_shared<ChartPicture>();
    auto picture = [&](Node blip) {
      Picture got = host.picture(*target, blip);
      awaiting = awaiting || got.pending;
      return got;
    };
    if (!root || !pic->build(root, host.theme(), &problem, picture))
      host.report(QStringLiteral("chart %1: %2").arg(QString::fromStdString(target->name()), problem));
    it = charts_.emplace(target->name(), pic).first;
  }
  const std::shared_ptr<ChartPicture> chart = it->second;
  // Read again at the next paint, when the picture may be ready.
  if (awaiting) charts_.erase(it);
  if (!chart->paint(p, r)) return false;
  drawChartShapes(p, host, target, r);
  return true;
}

// Shapes drawn on a chart (text boxes, arrows, pictures) ride in a drawing part of the
// chart's, each anchored by shares of the chart's frame, its relationships those of the
// drawing part.
void GraphicFrames::drawChartShapes(QPainter& p, FrameHost& host, const std::shared_ptr<pptx::Part>& chart, const QRectF& r) {
  const pptx::RenderSource& src = host.source();
  Node ref = xml::child(src.root(chart), ns::kC, "userShapes");
  pugi::xml_attribute id = xml::attr(ref, ns::kR, "id");
  auto part = id ? src.related(*chart, id.value()) : nullptr;
  // A chart drawn in a chart's drawing keeps to itself: its drawing could name the first.
  if (!part || host.inside(FrameHost::Drawing::OnChart)) return;
  host.uses(part->name());
  const pugi::xml_document& doc = drawing(host, part, ns::kCdr);
  auto share = [](Node n, const char* local) {
    bool ok = false;
    const double v = QString::fromUtf8(xml::child(n, ns::kP, local).text().get()).trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
  };
  const QSizeF frame = r.size() * kEmuPerUnit;
  const QPointF origin = r.topLeft() * kEmuPerUnit;
  std::vector<Node> shapes;
  for (Node anchor : xml::elements(doc.document_element())) {
    const std::string_view kind = xml::localName(anchor);
    Node from = xml::child(anchor, ns::kP, "from");
    if (!from || (kind != "relSizeAnchor" && kind != "absSizeAnchor")) continue;
    const QPointF at(share(from, "x") * frame.width(), share(from, "y") * frame.height());
    QSizeF size;
    if (kind == "relSizeAnchor") {
      Node to = xml::child(anchor, ns::kP, "to");
      size = QSizeF(share(to, "x") * frame.width() - at.x(), share(to, "y") * frame.height() - at.y());
    } else {
      Node ext = xml::child(anchor, ns::kP, "ext");
      size = QSizeF(static_cast<double>(xml::toInt64(ext.attribute("cx").value(), 0)),
                    static_cast<double>(xml::toInt64(ext.attribute("cy").value(), 0)));
    }
    size = size.expandedTo(QSizeF(0, 0)).boundedTo(frame * 4);
    for (Node shape : xml::elements(anchor)) {
      const std::string_view l = xml::localName(shape);
      if (l == "from" || l == "to" || l == "ext") continue;
      // The anchor places the shape, whatever its own frame says.
      if (Node x = pptx::geometry::xfrm(shape, true)) {
        auto set = [&x](const char* el, const char* a, const char* b, double va, double vb) {
          Node n = xml::child(x, ns::kA, el);
          if (!n) n = x.append_child(xml::qname(x, ns::kA, el, "a").c_str());
          for (const auto& [name, v] : {std::pair{a, va}, std::pair{b, vb}}) {
            if (!n.attribute(name)) n.append_attribute(name);
            n.attribute(name).set_value(static_cast<long long>(std::llround(v)));
          }
        };
        set("off", "x", "y", origin.x() + at.x(), origin.y() + at.y());
        set("ext", "cx", "cy", size.width(), size.height());
      }
      shapes.push_back(shape);
    }
  }
  host.drawShapes(p, FrameHost::Drawing::OnChart, part, shapes, 1, QTransform());
}

// The object's picture is its p:pic; the branches of a choice may hold it where the chosen
// one does not. Older files keep it only in the part's drawing of legacy shapes, under the
// object's shape id.
bool GraphicFrames::drawObject(QPainter& p, FrameHost& host, Node shape, const QRectF& r) {
  std::vector<Node> objects;
  if (Node chosen = pptx::shapes::oleObject(shape)) objects.push_back(chosen);
  for (Node c : xml::elements(pptx::shapes::graphicData(shape)))
    if (xml::isAlternateContent(c))
      for (Node branch : xml::branches(c))
        if (Node o = xml::child(branch, ns::kP, "oleObj"); o && std::find(objects.begin(), objects.end(), o) == objects.end())
          objects.push_back(o);
  for (Node o : objects) {
    Node bf = xml::child(xml::child(o, ns::kP, "pic"), ns::kP, "blipFill");
    if (!bf) continue;
    const Picture pic = host.picture(host.from(), xml::child(bf, ns::kA, "blip"));
    if (!pic.valid()) continue;
    drawPicture(p, pic, pictureCrop(bf), r);
    return true;
  }
  for (Node o : objects) {
    const auto link = host.source().legacyPicture(host.from(), o.attribute("spid").value());
    if (!link) continue;
    host.uses(link->from->name());
    const Picture pic = host.picture(*link->from, link->relId);
    if (!pic.valid()) continue;
    drawPicture(p, pic, {0, 0, 1, 1}, r);
    return true;
  }
  return false;
}

// A diagram in a diagram's drawing is left as its frame: the drawing could name itself.
bool GraphicFrames::drawDiagram(QPainter& p, FrameHost& host, Node gd, int depth, const QTransform& place) {
  if (host.inside(FrameHost::Drawing::Diagram)) return false;
  auto part = diagramDrawing(host.source(), host.from(), gd);
  if (!part) return false;
  host.uses(part->name());
  pptx::ShapeNode tree;
  tree.node = xml::child(drawing(host, part, kDiagramDrawingNs).document_element(), ns::kP, "spTree");
  if (!tree.node) return false;
  std::vector<Node> shapes;
  try {
    for (const auto& s : pptx::shapes::members(tree)) shapes.push_back(s.node);
  } catch (...) {
    return false;
  }
  host.drawShapes(p, FrameHost::Drawing::Diagram, part, shapes, depth + 1, place);
  return true;
}

}  // namespace korrin::render
