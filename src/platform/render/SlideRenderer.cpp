// The drawing walk. Everything is drawn in units (a twentieth of a point) under one scale
// from the slide to the target; each shape adds its own offset, rotation and flips. The walk
// keeps what a paint learns (laid-out text, pictures, charts, where each shape put ink) and
// hands pictures, fills, lines, tables and graphic frames to the files named for them.
#include "platform/render/SlideRenderer.h"

#include "platform/pptx/Document.h"
#include "platform/pptx/Geometry.h"
#include "platform/pptx/PackageLimits.h"
#include "platform/pptx/PlaceholderLookup.h"
#include "platform/pptx/ShapeTree.h"
#include "platform/pptx/TextBody.h"
#include "platform/pptx/TextStyleChain.h"
#include "platform/pptx/XmlNames.h"
#include "platform/render/GraphicFrames.h"
#include "platform/render/ShapeFill.h"
#include "platform/render/ShapeGeometry.h"
#include "platform/render/ShapeLine.h"
#include "platform/render/ShapePlacement.h"
#include "platform/render/SlidePictures.h"
#include "platform/render/SlideTable.h"
#include "platform/render/TextBlock.h"
#include "platform/render/Theme.h"
#include "platform/render/Units.h"

#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <map>
#include <set>

Q_LOGGING_CATEGORY(lcRender, "korrin.render")

namespace korrin::render {

namespace xml = pptx::xml;
namespace ns = pptx::ns;
using Node = pugi::xml_node;

namespace {

// Caps: shapes drawn per container.
constexpr int kMaxShapes = 20000;
// Pixels of each kept picture around a changed shape; a larger area is drawn whole instead.
constexpr qint64 kMaxLayerPixels = 4096LL * 4096;

struct CachedText {
  TextBlock block;
  QSizeF box;
  int topIndex = 0;
};

QRectF toPoints(const QRectF& r) {
  return {r.x() / kUnitsPerPoint, r.y() / kUnitsPerPoint, r.width() / kUnitsPerPoint, r.height() / kUnitsPerPoint};
}

bool hasText(Node body) {
  for (Node para : xml::children(body, ns::kA, "p"))
    for (Node r : xml::elements(para))
      if ((xml::localName(r) == "r" || xml::localName(r) == "fld") && *xml::child(r, ns::kA, "t").text().get()) return true;
  return false;
}

bool hidden(Node shape) { return xml::toBool(pptx::shapes::cNvPr(shape).attribute("hidden").value(), false); }

}  // namespace

struct SlideRenderer::State final : TableHost, FrameHost {
  std::optional<pptx::RenderSource> src;
  Theme theme_;
  std::function<void(const QString&)> reporter;
  std::set<QString> reported;
  std::map<const void*, CachedText> texts;        // by txBody node
  SlidePictures pictures{[this](const QString& what) { report(what); }};
  GraphicFrames frames;                           // charts and diagrams
  std::map<std::string, std::set<int>> users;     // part name -> top indexes drawing it (0: layout, master)
  std::map<int, int> lines;                       // top index -> text lines
  std::map<int, QRectF> known;                    // top index -> where its ink may lie (units), as last drawn or measured
  std::map<int, QRectF> tables;                   // top index -> the table as last drawn, rows grown (units)
  bool themeLoaded = false;
  bool awaitingMetafiles = false;  // the last paint drew a metafile whose picture was not ready

  // The container being walked.
  std::shared_ptr<pptx::Part> part;
  office::ContainerKind kind = office::ContainerKind::Slide;
  int topIndex = 0;
  bool drawingOwn = false;  // walking the drawn container's own shapes
  bool inChartShapes = false;  // walking the shapes drawn on a chart
  bool inDiagram = false;      // walking the shapes of a diagram's stored drawing
  // The groups' moves and scales from the walked shape's parent out to the slide (or to the
  // chart a shape is drawn on): what a chart, table or text takes out to keep its fonts' sizes,
  // and an outline to keep its width.
  QTransform groups;
  // The painter's transform outside every group (where groups is the identity).
  QTransform outside;
  // Where the members of the top-level group being drawn put ink (slide units): their text and
  // outlines keep their sizes and may reach past the group's frame.
  QRectF membersInk;
  int shapes = 0;
  // Which of the drawn container's shapes a walk draws: all, or those under, at or over one.
  enum class Layer { All, Under, Only, Over } layer = Layer::All;
  int focus = 0;

  bool inLayer(int index) const {
    switch (layer) {
      case Layer::Under: return index < focus;
      case Layer::Only: return index == focus;
      case Layer::Over: return index > focus;
      case Layer::All: break;
    }
    return true;
  }

  // Pictures of what lies under and over one shape's area, at one device size and place,
  // kept while only that shape changes.
  struct Layers {
    int focus = 0;
    QRect device;
    QTransform transform;
    QRectF target, area;
    QImage under, over;
  } layers;

  // The top index that owns what the shape being drawn keeps (0: layout, master).
  int owner() const { return drawingOwn ? topIndex : 0; }

  void report(const QString& what) override {
    if (!reported.insert(what).second) return;
    if (reporter) reporter(what);
    else qCDebug(lcRender).noquote() << what;
  }

  void loadTheme() {
    if (themeLoaded || !src) return;
    themeLoaded = true;
    Node masterRoot = src->root(src->master);
    Node over;
    for (const auto& p : {src->part, src->layout}) {
      if (!p || p == src->master) continue;
      Node o = xml::child(src->root(p), ns::kP, "clrMapOvr");
      if (xml::child(o, ns::kA, "overrideClrMapping")) {
        over = o;
        break;
      }
    }
    theme_.load(src->root(src->theme), xml::child(masterRoot, ns::kP, "clrMap"), over);
  }

  // --- what tables and graphic frames ask of the walk ---------------------------------------

  const Theme& theme() const override { return theme_; }
  const pptx::RenderSource& source() const override { return *src; }
  const pptx::Part& from() const override { return *part; }
  void uses(const std::string& partName) override { users[partName].insert(owner()); }
  bool inside(Drawing k) const override { return k == Drawing::OnChart ? inChartShapes : inDiagram; }

  Node tableStyles() override {
    auto rel = src->doc->related(*src->doc->presentationPart(), "tableStyles");
    return rel ? src->root(rel) : Node();
  }

  const TextBlock& cellText(Node body, const QSizeF& box, TextContext ctx) override {
    CachedText& ct = texts[body.internal_object()];
    if (ct.box != box || ct.block.empty()) {
      try {
        ctx.listStyles = pptx::textStyles::listStyles(*src->doc, *part, kind, Node(), body);
      } catch (...) {
      }
      ct.box = box;
      ct.topIndex = owner();
      ct.block.layout(body, ctx, QRectF(QPointF(0, 0), box));
    }
    return ct.block;
  }

  Paint cellPaint(Node fill, const QRectF& r, const QColor& phClr) override { return paintOf(fill, r, phClr, *part, {}); }

  void drawShapes(QPainter& p, Drawing k, const std::shared_ptr<pptx::Part>& drawing, const std::vector<Node>& list, int depth,
                  const QTransform& place) override {
    struct Walk {
      State& s;
      std::shared_ptr<pptx::Part> was;
      QTransform groups, outside;
      bool inChartShapes, inDiagram;
      ~Walk() { s.part = was, s.groups = groups, s.outside = outside, s.inChartShapes = inChartShapes, s.inDiagram = inDiagram; }
    } walk{*this, part, groups, outside, inChartShapes, inDiagram};
    part = drawing;
    if (k == Drawing::OnChart) {
      inChartShapes = true;
      groups = QTransform();  // the chart is drawn at the size it shows
      outside = p.transform();
    } else {
      inDiagram = true;
      groups = place * groups;  // its shapes stand in the frame as a group's members do
      if (depth == 1) membersInk = QRectF();
    }
    for (Node shape : list) drawShape(p, shape, depth, {});
  }

  // --- pictures and fills -------------------------------------------------------------------

  Picture picture(const pptx::Part& from, Node blip) override {
    std::string name;
    return kept(pictures.load(*src, from, blip, name), name);
  }

  Picture picture(const pptx::Part& from, const std::string& relId) override {
    std::string name;
    return kept(pictures.load(*src, from, relId, name), name);
  }

  Picture kept(Picture pic, const std::string& name) {
    if (!name.empty()) uses(name);
    awaitingMetafiles = awaitingMetafiles || pic.pending;
    return pic;
  }

  Paint paintOf(Node fill, const QRectF& r, const QColor& phClr, const pptx::Part& from, Node groupFill) {
    return render::paintOf(theme_, fill, r, phClr, groupFill, [this, &from](Node blip) { return picture(from, blip); });
  }

  // --- the walk -----------------------------------------------------------------------------

  std::vector<pptx::InheritedShape> inherited(Node shape) {
    if (!pptx::shapes::placeholder(shape)) return {};
    try {
      return pptx::placeholders::inherited(*src->doc, *part, kind, shape);
    } catch (...) {
      return {};
    }
  }

  void drawTree(QPainter& p, const std::shared_ptr<pptx::Part>& container, bool placeholders) {
    std::vector<pptx::ShapeNode> list;
    try {
      list = src->doc->topShapes(container);
    } catch (...) {
      return;
    }
    groups = QTransform();
    outside = p.transform();
    for (auto& s : list) {
      if (!placeholders && pptx::shapes::placeholder(s.node)) continue;
      if (drawingOwn) {
        if (!inLayer(s.topIndex)) continue;
        topIndex = s.topIndex;
        lines.erase(topIndex);
      }
      drawShape(p, s.node, 0, {});
    }
  }

  QRectF inkOf(std::string_view l, const Placement& pl, const Line* line, const CachedText* text, const QTransform* place) {
    const QRectF textInk = text ? text->block.inkBounds() : QRectF();
    return inkBounds(l, pl, line && line->visible ? lineReach(*line) : -1, text ? &textInk : nullptr, place,
                     units(src->slideHeight()));
  }

  // Where a top-level shape of the drawn container may put ink (units), its text laid out (and
  // kept) as a paint would.
  QRectF boundsOf(Node shape, int index) {
    part = src->part;
    kind = src->kind;
    drawingOwn = true;
    topIndex = index;
    const auto inh = inherited(shape);
    const Placement pl = placementOf(shape, inh);
    const std::string_view l = xml::localName(shape);
    QRectF r;
    if (l == "sp" || l == "cxnSp") {
      loadTheme();
      const Node style = styleOf(shape, inh);
      const Line line = lineOf(theme_, lnOf(shape, inh), style);
      const QRectF textRect = outline(geometryOf(shape, inh), pl.box.width(), pl.box.height()).textRect;
      QSizeF box;
      const QTransform place = textPlace(pl, textRect, groups, box);
      r = inkOf(l, pl, &line, textOf(shape, style, box), &place);
    } else {
      r = inkOf(l, pl, nullptr, nullptr, nullptr);
    }
    if (l == "grpSp") {
      // Its members' outlines and text keep their sizes and may reach past its frame: drawn
      // alone, too small to see, it notes where.
      QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
      QPainter p(&scratch);
      const Layer wasLayer = layer;
      const int wasFocus = focus;
      layer = Layer::Only, focus = index;
      paintArea(p, QRectF(0, 0, 1, 1), {});
      layer = wasLayer, focus = wasFocus;
      if (auto it = known.find(index); it != known.end()) r |= it->second;
    }
    known[index] = r;
    return r;
  }

  // What a paint drew of a top-level shape: where its next change must repaint. outer: ink
  // drawn outside the groups, in the slide's units.
  void drew(int depth, const QRectF& ink, const QRectF& outer = {}) {
    if (!drawingOwn || inChartShapes) return;
    if (depth == 0) known[topIndex] = ink;
    else membersInk |= groups.mapRect(ink) | outer;
  }

  void drawShape(QPainter& p, Node shape, int depth, Node groupFill) {
    if (++shapes > kMaxShapes) {
      report(QStringLiteral("more than %1 shapes: the rest is not drawn").arg(kMaxShapes));
      return;
    }
    if (hidden(shape)) {
      drew(depth, {});
      return;
    }
    const std::string_view l = xml::localName(shape);
    if (l == "control") {
      if (Node pic = xml::child(shape, ns::kP, "pic")) drawShape(p, pic, depth, groupFill);
      // An older control keeps its place and picture in the slide's drawing of legacy shapes.
      else report(QStringLiteral("control \"%1\" has no picture of itself and is not drawn").arg(QString::fromUtf8(shape.attribute("name").value())));
      return;
    }
    if (l == "grpSp") {
      drawGroup(p, shape, depth, groupFill);
      return;
    }
    const auto inh = inherited(shape);
    const Placement pl = placementOf(shape, inh);
    if (pl.box.width() > 1e7 || pl.box.height() > 1e7) {
      drew(depth, {});
      return;
    }
    if (l == "sp" || l == "cxnSp" || l == "pic") drawOutlined(p, shape, inh, pl, depth, groupFill);
    else if (l == "graphicFrame") drawFrame(p, shape, pl, depth);
  }

  void drawGroup(QPainter& p, Node shape, int depth, Node groupFill) {
    if (depth >= pptx::kMaxGroupDepth) {
      report(QStringLiteral("groups nested deeper than %1 are not drawn").arg(pptx::kMaxGroupDepth));
      return;
    }
    Node x = pptx::geometry::xfrm(shape, false);
    Placement pl;
    readXfrm(x, pl);
    Node chOff = xml::child(x, ns::kA, "chOff"), chExt = xml::child(x, ns::kA, "chExt");
    const QRectF child(units(xml::toInt64(chOff.attribute("x").value(), 0)), units(xml::toInt64(chOff.attribute("y").value(), 0)),
                       units(xml::toInt64(chExt.attribute("cx").value(), 0)), units(xml::toInt64(chExt.attribute("cy").value(), 0)));
    const double sx = child.width() > 0 ? pl.box.width() / child.width() : 1.0;
    const double sy = child.height() > 0 ? pl.box.height() / child.height() : 1.0;
    const QTransform toParent = QTransform::fromTranslate(-child.x(), -child.y()) * QTransform::fromScale(sx, sy) * frameTransform(pl, true);
    p.save();
    p.setTransform(toParent, true);
    const QTransform outer = groups;
    groups = toParent * groups;
    Node ownFill = fillIn(xml::child(shape, ns::kP, "grpSpPr"));
    if (depth == 0) membersInk = QRectF();
    pptx::ShapeNode g;
    g.node = shape;
    std::vector<pptx::ShapeNode> list;
    try {
      list = pptx::shapes::members(g);
    } catch (...) {
    }
    for (auto& s : list) drawShape(p, s.node, depth + 1, ownFill ? ownFill : groupFill);
    groups = outer;
    p.restore();
    drew(depth, inkOf("grpSp", pl, nullptr, nullptr, nullptr) | (depth == 0 ? membersInk : QRectF()));
  }

  // Shapes, connectors and pictures: the outline filled (own fill, then the inherited
  // placeholder's, then the style's) or the picture clipped to it, the line, the text.
  void drawOutlined(QPainter& p, Node shape, const std::vector<pptx::InheritedShape>& inh, const Placement& pl, int depth,
                    Node groupFill) {
    const std::string_view l = xml::localName(shape);
    const QRectF local(0, 0, pl.box.width(), pl.box.height());
    const pptx::Part& from = *part;
    Node spPr = xml::child(shape, ns::kP, "spPr");
    const Node style = styleOf(shape, inh);
    Node geom = geometryOf(shape, inh);
    Outline o = outline(geom, local.width(), local.height());
    if (!o.known)
      report(QStringLiteral("geometry \"%1\" is drawn as its frame").arg(QString::fromUtf8(geom.attribute("prst").value())));
    p.save();
    p.setTransform(frameTransform(pl, true), true);
    if (l == "pic") {
      Node bf = xml::child(shape, ns::kP, "blipFill");
      Picture pic = picture(from, xml::child(bf, ns::kA, "blip"));
      if (pic.valid()) {
        p.save();
        p.setClipPath(fillArea(o), Qt::IntersectClip);
        drawPicture(p, pic, pictureCrop(bf), local);
        p.restore();
      } else {
        drawMissing(p, local, shape);
      }
    } else if (o.filled) {
      QColor phClr;
      auto styled = [&](Node st) {
        Node ref = xml::child(st, ns::kA, "fillRef");
        Node f = theme_.fillStyle(xml::toInt64(ref.attribute("idx").value(), 0));
        if (f) phClr = theme_.colorIn(ref);
        return f;
      };
      // The shape's own fill, then its own style's, before anything its placeholders give.
      Node fill = fillIn(spPr);
      if (!fill) fill = styled(xml::child(shape, ns::kP, "style"));
      for (const auto& i : inh)
        if (!fill) fill = fillIn(xml::child(i.shape, ns::kP, "spPr"));
      if (!fill) fill = styled(style);
      if (fill) fillOutline(p, o, paintOf(fill, local, phClr, from, groupFill));
    }
    Line line = lineOf(theme_, lnOf(shape, inh), style);
    QRectF outer;
    if (line.visible) {
      if (keepsSizes(groups)) {
        strokeOutline(p, o, line, QTransform());
      } else {
        // A scaled group scales the outline's path but not its width: the path is taken out of
        // the groups and stroked there, its ends and dashes as a lone shape's.
        const QTransform out = frameTransform(pl, true) * groups;
        p.save();
        p.setTransform(outside);
        strokeOutline(p, o, line, out);
        p.restore();
        const double m = 2 * kUnitsPerPoint + lineReach(line);
        outer = out.map(o.path).boundingRect().adjusted(-m, -m, m, m);
      }
    }
    p.restore();
    QTransform place;
    const CachedText* text = l == "sp" ? drawText(p, shape, style, pl, o.textRect, place) : nullptr;
    drew(depth, inkOf(l, pl, outer.isNull() ? &line : nullptr, text, &place), outer);
  }

  void drawFrame(QPainter& p, Node shape, const Placement& pl, int depth) {
    const QRectF local(0, 0, pl.box.width(), pl.box.height());
    QRectF members;  // where a diagram's shapes put ink
    p.save();
    Node gd = pptx::shapes::graphicData(shape);
    const std::string uri = gd.attribute("uri").value();
    // A table or chart turns with its frame but is never flipped: its text would read backwards.
    Placement frame = pl;
    if (xml::child(gd, ns::kA, "tbl") || uri == ns::kChartUri) frame.flipH = frame.flipV = false;
    p.setTransform(frameTransform(frame, true), true);
    if (Node tbl = xml::child(gd, ns::kA, "tbl")) {
      unscaledFrame(p, frame, local, groups);  // a table is laid out at its grid's size
      const QRectF drawn = drawTable(p, tbl, *this);
      if (depth == 0 && drawingOwn) tables[topIndex] = frameTransform(frame, true).mapRect(drawn);
    } else if (uri == ns::kChartUri) {
      const QRectF shown = unscaledFrame(p, frame, local, groups);
      if (!frames.drawChart(p, *this, gd, shown)) drawMissing(p, shown, shape);
    } else if (uri == ns::kDiagramUri && frames.drawDiagram(p, *this, gd, depth, frameTransform(frame, true))) {
      if (depth == 0) members = membersInk;
    } else if (pptx::shapes::oleObject(shape)) {
      if (!frames.drawObject(p, *this, shape, local)) drawMissing(p, local, shape);
    } else {
      report(QStringLiteral("graphic \"%1\" is drawn as its frame").arg(QString::fromStdString(uri)));
      drawMissing(p, local, shape);
    }
    p.restore();
    drew(depth, inkOf("graphicFrame", pl, nullptr, nullptr, nullptr) | members);
  }

  // --- text ---------------------------------------------------------------------------------

  // textRect: the geometry's text rectangle in the shape's box; place: where the text's box
  // lies in the parent's coordinates.
  const CachedText* drawText(QPainter& p, Node shape, Node style, const Placement& pl, const QRectF& textRect,
                             QTransform& place) {
    QSizeF box;
    place = textPlace(pl, textRect, groups, box);
    const CachedText* text = textOf(shape, style, box);
    if (!text) return nullptr;
    if (drawingOwn) lines[topIndex] += text->block.lineCount();
    p.save();
    p.setTransform(place, true);
    text->block.paint(p);
    p.restore();
    return text;
  }

  // The shape's text laid out in a box of the given size, from the cache when it is there; null:
  // no text.
  const CachedText* textOf(Node shape, Node style, const QSizeF& size) {
    Node body = pptx::text::body(shape);
    if (!body || !hasText(body)) return nullptr;
    auto it = texts.find(body.internal_object());
    if (it == texts.end() || it->second.box != size) {
      TextContext ctx;
      ctx.theme = &theme_;
      try {
        ctx.bodyProperties = pptx::textStyles::bodyProperties(*src->doc, *part, kind, shape);
        ctx.listStyles = pptx::textStyles::listStyles(*src->doc, *part, kind, shape, body);
      } catch (...) {
      }
      Node fontRef = xml::child(style, ns::kA, "fontRef");
      if (fontRef) {
        ctx.styleColor = theme_.colorIn(fontRef);
        const std::string idx = fontRef.attribute("idx").value();
        if (idx == "major") ctx.styleFont = QStringLiteral("+mj-lt");
        else if (idx == "minor") ctx.styleFont = QStringLiteral("+mn-lt");
      }
      CachedText c;
      c.box = size;
      c.topIndex = owner();
      c.block.layout(body, ctx, QRectF(QPointF(0, 0), size));
      it = texts.insert_or_assign(body.internal_object(), std::move(c)).first;
    }
    return &it->second;
  }

  // --- the slide ----------------------------------------------------------------------------

  void drawBackground(QPainter& p, const QRectF& r) {
    p.fillRect(r, Qt::white);
    for (const auto& pt : {src->part, src->layout, src->master}) {
      if (!pt) continue;
      Node bg = xml::child(pptx::shapes::cSld(src->root(pt)), ns::kP, "bg");
      if (!bg) continue;
      Node fill;
      QColor phClr;
      if (Node bgPr = xml::child(bg, ns::kP, "bgPr")) {
        fill = fillIn(bgPr);
      } else if (Node ref = xml::child(bg, ns::kP, "bgRef")) {
        phClr = theme_.colorIn(ref);
        fill = theme_.fillStyle(xml::toInt64(ref.attribute("idx").value(), 0));
        if (!fill && phClr.isValid()) {
          p.fillRect(r, phClr);
          return;
        }
      }
      if (!fill) continue;
      QPainterPath path;
      path.addRect(r);
      fillPath(p, path, paintOf(fill, r, phClr, *pt, {}));
      return;
    }
  }

  bool showsMasterShapes(const std::shared_ptr<pptx::Part>& pt) {
    return xml::toBool(src->root(pt).attribute("showMasterSp").value(), true);
  }

  void paintArea(QPainter& painter, const QRectF& target, const QRectF& area) {
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const QSizeF size(units(src ? src->slideWidth() : 720 * 12700), units(src ? src->slideHeight() : 540 * 12700));
    painter.translate(target.topLeft());
    painter.scale(target.width() / size.width(), target.height() / size.height());
    const QRectF page(QPointF(0, 0), size);
    painter.setClipRect(area.isEmpty() ? page
                                       : QRectF(area.x() * kUnitsPerPoint, area.y() * kUnitsPerPoint,
                                                area.width() * kUnitsPerPoint, area.height() * kUnitsPerPoint) & page,
                        Qt::IntersectClip);
    if (!src) {
      painter.fillRect(page, Qt::white);
    } else {
      try {
        drawAll(painter);
      } catch (const std::exception& e) {
        report(QStringLiteral("drawing stopped: %1").arg(QString::fromUtf8(e.what())));
      }
    }
    painter.restore();
  }

  void drawAll(QPainter& p) {
    loadTheme();
    shapes = 0;
    if (layer == Layer::All) lines.clear();
    const QRectF page(0, 0, units(src->slideWidth()), units(src->slideHeight()));
    const bool under = layer == Layer::All || layer == Layer::Under;
    if (under) drawBackground(p, page);
    const bool own = kind == office::ContainerKind::Slide;
    // The master's and layout's own shapes (not their placeholders) under the slide's.
    const bool showLayout = own && src->layout && showsMasterShapes(src->part);
    const bool showMaster = src->master && src->part != src->master &&
                            (own ? showLayout && showsMasterShapes(src->layout) : showsMasterShapes(src->part));
    auto walk = [&](const std::shared_ptr<pptx::Part>& pt, office::ContainerKind k, bool placeholders) {
      part = pt;
      kind = k;
      drawingOwn = pt == src->part;
      drawTree(p, pt, placeholders);
    };
    if (showMaster && under) walk(src->master, office::ContainerKind::Master, false);
    if (showLayout && under) walk(src->layout, office::ContainerKind::CustomLayout, false);
    walk(src->part, src->kind, true);
    part = src->part;
    kind = src->kind;
  }
};
SlideRenderer::SlideRenderer(const std::shared_ptr<office::ShapeContainer>& container) : d_(std::make_unique<State>()) {
  if (container) d_->src = pptx::RenderSource::of(*container);
}

SlideRenderer::SlideRenderer(pptx::RenderSource source) : d_(std::make_unique<State>()) { d_->src = std::move(source); }

SlideRenderer::~SlideRenderer() = default;

QSizeF SlideRenderer::slideSize() const {
  if (!d_->src) return {720, 540};
  return {static_cast<double>(d_->src->slideWidth()) / 12700.0, static_cast<double>(d_->src->slideHeight()) / 12700.0};
}

void SlideRenderer::paint(QPainter& painter, const QRectF& target) { paintArea(painter, target, QRectF()); }

bool SlideRenderer::awaitsMetafiles() const { return d_->awaitingMetafiles; }

void SlideRenderer::paintArea(QPainter& painter, const QRectF& target, const QRectF& area) {
  d_->awaitingMetafiles = false;
  d_->layer = State::Layer::All;
  d_->paintArea(painter, target, area);
}

void SlideRenderer::repaintShape(QPainter& painter, const QRectF& target, const QRectF& area, int topIndex) {
  const QTransform world = painter.deviceTransform();
  d_->awaitingMetafiles = false;
  if (!d_->src || topIndex < 1 || area.isEmpty() || world.type() > QTransform::TxScale) {
    paintArea(painter, target, area);
    return;
  }
  const QSizeF size = slideSize();
  const double kx = target.width() / size.width(), ky = target.height() / size.height();
  const QRect device =
      world.mapRect(QRectF(target.x() + area.x() * kx, target.y() + area.y() * ky, area.width() * kx, area.height() * ky)).toAlignedRect();
  if (device.isEmpty() || static_cast<qint64>(device.width()) * device.height() > kMaxLayerPixels) {
    paintArea(painter, target, area);
    return;
  }
  State::Layers& L = d_->layers;
  if (L.focus != topIndex || L.device != device || L.transform != world || L.target != target || L.area != area) {
    L = State::Layers{topIndex, device, world, target, area, {}, {}};
    d_->focus = topIndex;
    // Drawn in device pixels at the same place on the pixel grid as the painter would.
    for (auto [which, image] : {std::pair{State::Layer::Under, &L.under}, std::pair{State::Layer::Over, &L.over}}) {
      *image = QImage(device.size(), QImage::Format_ARGB32_Premultiplied);
      image->fill(Qt::transparent);
      QPainter p(image);
      p.setTransform(world * QTransform::fromTranslate(-device.x(), -device.y()));
      d_->layer = which;
      d_->paintArea(p, target, area);
    }
  }
  const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  auto blit = [&](QImage& image) {
    image.setDevicePixelRatio(dpr);
    painter.save();
    painter.setWorldTransform(QTransform());
    painter.drawImage(QPointF(device.topLeft()) / dpr, image);
    painter.restore();
  };
  blit(L.under);
  d_->focus = topIndex;
  d_->layer = State::Layer::Only;
  d_->paintArea(painter, target, area);
  d_->layer = State::Layer::All;
  blit(L.over);
}

QImage SlideRenderer::image(const QSize& size) {
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  QPainter p(&img);
  paint(p, QRectF(QPointF(0, 0), QSizeF(size)));
  p.end();
  return img;
}

QRectF SlideRenderer::shapeBounds(int topIndex) {
  if (!d_->src) return {};
  Node shape;
  try {
    const auto& list = d_->src->doc->topShapes(d_->src->part);
    if (topIndex < 1 || topIndex > static_cast<int>(list.size())) return {};
    shape = list[static_cast<std::size_t>(topIndex - 1)].node;
  } catch (...) {
    return {};
  }
  return toPoints(d_->boundsOf(shape, topIndex));
}

QRectF SlideRenderer::tableBounds(int topIndex) {
  if (!d_->src || topIndex < 1) return {};
  auto it = d_->tables.find(topIndex);
  if (it == d_->tables.end()) {
    // Not drawn since it changed: drawing it alone, too small to see, lays it out.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&scratch);
    d_->focus = topIndex;
    d_->layer = State::Layer::Only;
    d_->paintArea(p, QRectF(0, 0, 1, 1), {});
    d_->layer = State::Layer::All;
    it = d_->tables.find(topIndex);
    if (it == d_->tables.end()) return {};
  }
  return toPoints(it->second);
}

QRectF SlideRenderer::changed(int topIndex) {
  if (topIndex < 1) {
    invalidate(0);
    return QRectF(QPointF(0, 0), slideSize());
  }
  QRectF before;
  if (auto it = d_->known.find(topIndex); it != d_->known.end()) {
    before = toPoints(it->second);
  } else {
    before = shapeBounds(topIndex);  // its text as last laid out, from the cache
  }
  invalidate(topIndex);
  return before | shapeBounds(topIndex);
}

void SlideRenderer::invalidate(int topIndex) {
  if (topIndex <= 0) {
    d_->texts.clear();
    d_->pictures.clear();
    d_->frames.clear();
    d_->users.clear();
    d_->themeLoaded = false;
    d_->layers = {};
    d_->known.clear();
    d_->tables.clear();
    return;
  }
  d_->known.erase(topIndex);
  d_->tables.erase(topIndex);
  for (auto it = d_->texts.begin(); it != d_->texts.end();)
    it = it->second.topIndex == topIndex ? d_->texts.erase(it) : std::next(it);
  // The parts the shape draws (a chart's cache is rewritten in place); others keep theirs.
  for (auto it = d_->users.begin(); it != d_->users.end();) {
    if (it->second.count(topIndex)) {
      d_->pictures.forget(it->first);
      d_->frames.forget(it->first);
      it = d_->users.erase(it);
    } else {
      ++it;
    }
  }
  // The kept pictures around a shape hold every other shape.
  if (topIndex != d_->layers.focus) d_->layers = {};
}

int SlideRenderer::textLines(int topIndex) const {
  auto it = d_->lines.find(topIndex);
  return it == d_->lines.end() ? -1 : it->second;
}

void SlideRenderer::setReporter(std::function<void(const QString&)> reporter) { d_->reporter = std::move(reporter); }

}  // namespace korrin::render
