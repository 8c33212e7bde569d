// The drawing walk. Everything is drawn in units (a twentieth of a point) under one scale
// from the slide to the target; each shape adds its own offset, rotation and flips.
#include "platform/render/SlideRenderer.h"

#include "platform/pptx/Document.h"
#include "platform/pptx/Geometry.h"
#include "platform/pptx/ImageHeader.h"
#include "platform/pptx/PackageLimits.h"
#include "platform/pptx/PlaceholderLookup.h"
#include "platform/pptx/ShapeTree.h"
#include "platform/pptx/TextBody.h"
#include "platform/pptx/TextStyleChain.h"
#include "platform/pptx/XmlNames.h"
#include "platform/pptx/Package.h"
#include "platform/render/ChartPainter.h"
#include "platform/render/Metafile.h"
#include "platform/render/PresetPattern.h"
#include "platform/render/ShapeGeometry.h"
#include "platform/render/TextBlock.h"
#include "platform/render/Theme.h"
#include "platform/render/Units.h"

#include <QBuffer>
#include <QImageReader>
#include <QLinearGradient>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgRenderer>
#include <QTransform>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <numbers>
#include <set>

Q_LOGGING_CATEGORY(lcRender, "korrin.render")

namespace korrin::render {

namespace xml = pptx::xml;
namespace ns = pptx::ns;
using Node = pugi::xml_node;

namespace {

// Caps: shapes drawn per container, picture bytes, decoded pixels, picture side kept.
constexpr int kMaxShapes = 20000;
constexpr std::uint64_t kMaxPictureBytes = 64ull * 1024 * 1024;
constexpr qint64 kMaxPixels = 100LL * 1000 * 1000;
constexpr int kMaxKeptSide = 4096;
// Pixels of each kept picture around a changed shape; a larger area is drawn whole instead.
constexpr qint64 kMaxLayerPixels = 4096LL * 4096;
constexpr std::uint64_t kMaxMetafileBytes = 16ull * 1024 * 1024;
constexpr std::size_t kMaxMetafilesQueued = 256;

struct Picture {
  QImage image;
  std::shared_ptr<QSvgRenderer> svg;
  bool pending = false;  // a metafile still being converted: drawn as its frame for now
  bool valid() const { return !image.isNull() || (svg && svg->isValid()); }
};

struct Paint {
  enum class Kind { None, Brush, Picture, Pattern } kind = Kind::None;
  QBrush brush;
  PatternFill pattern;
  QPointF origin;  // the pattern's lines run through it
  Picture picture;
  QRectF crop{0, 0, 1, 1};  // fractions of the picture
};

struct CachedText {
  TextBlock block;
  QSizeF box;
  int topIndex = 0;
};

QRectF toPoints(const QRectF& r) {
  return {r.x() / kUnitsPerPoint, r.y() / kUnitsPerPoint, r.width() / kUnitsPerPoint, r.height() / kUnitsPerPoint};
}

}  // namespace

struct SlideRenderer::State {
  std::optional<pptx::RenderSource> src;
  Theme theme;
  std::function<void(const QString&)> reporter;
  std::set<QString> reported;
  std::map<const void*, CachedText> texts;        // by txBody node
  std::map<std::string, Picture> pictures;        // by part name
  std::map<std::string, std::shared_ptr<ChartPicture>> charts;  // by part name
  std::map<std::string, std::shared_ptr<pugi::xml_document>> chartShapes;  // by drawing part name
  std::map<std::string, std::set<int>> users;     // part name -> top indexes drawing it (0: layout, master)
  std::map<int, int> lines;                       // top index -> text lines
  std::map<int, QRectF> known;                    // top index -> where its ink may lie (units), as last drawn or measured
  std::map<int, QRectF> tables;                   // top index -> the table as last drawn, rows grown (units)
  bool themeLoaded = false;
  bool metafilesPrepared = false;
  bool awaitingMetafiles = false;  // the last paint drew a metafile whose picture was not ready

  // The container being walked.
  std::shared_ptr<pptx::Part> part;
  office::ContainerKind kind = office::ContainerKind::Slide;
  int topIndex = 0;
  bool drawingOwn = false;  // walking the drawn container's own shapes
  bool inChartShapes = false;  // walking the shapes drawn on a chart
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

  void report(const QString& what) {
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
    theme.load(src->root(src->theme), xml::child(masterRoot, ns::kP, "clrMap"), over);
  }

  // --- pictures ---------------------------------------------------------------------------

  Picture picture(const pptx::Part& from, Node blip) {
    Picture out;
    if (!blip) return out;
    // An SVG blip rides in an extension beside its PNG fallback.
    std::string relId;
    for (Node ext : xml::children(xml::child(blip, ns::kA, "extLst"), ns::kA, "ext"))
      for (Node c : xml::elements(ext))
        if (xml::localName(c) == "svgBlip")
          if (pugi::xml_attribute a = xml::attr(c, ns::kR, "embed")) relId = a.value();
    bool svg = !relId.empty();
    if (relId.empty())
      if (pugi::xml_attribute a = xml::attr(blip, ns::kR, "embed")) relId = a.value();
    auto target = src->related(from, relId);
    if (!target) return out;
    users[target->name()].insert(drawingOwn ? topIndex : 0);
    auto it = pictures.find(target->name());
    if (it != pictures.end()) return it->second;
    std::optional<std::string> bytes = src->relatedBytes(from, relId, kMaxPictureBytes);
    if (bytes) out = decode(*bytes, svg, target->name());
    // Asked again at the next paint, until its picture is ready.
    if (!out.pending) pictures[target->name()] = out;
    return out;
  }

  // Every metafile of the package queued for conversion, the first time one is drawn.
  void prepareMetafiles() {
    if (metafilesPrepared) return;
    metafilesPrepared = true;
    std::vector<std::string> files;
    try {
      pptx::Package& pkg = src->doc->package();
      for (const auto& part : pkg.parts()) {
        std::string name = part->name();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const bool meta = name.ends_with(".emf") || name.ends_with(".wmf");
        if (!meta || pkg.sizeOf(*part) > kMaxMetafileBytes) continue;
        files.push_back(pkg.bytes(*part));
        if (files.size() >= kMaxMetafilesQueued) break;
      }
    } catch (...) {
    }
    metafile::prepare(files);
  }

  Picture decode(const std::string& bytes, bool svg, const std::string& name) {
    Picture out;
    if (!svg && metafile::looksLike(bytes)) {
      prepareMetafiles();
      out.image = metafile::picture(bytes, &out.pending);
      awaitingMetafiles = awaitingMetafiles || out.pending;
      if (out.image.isNull() && !out.pending) report(QStringLiteral("picture %1: a metafile that could not be converted is drawn as its frame").arg(QString::fromStdString(name)));
      return out;
    }
    const QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (svg || (bytes.size() > 5 && (bytes.find("<svg") != std::string::npos) && bytes.find("<svg") < 4096)) {
      auto r = std::make_shared<QSvgRenderer>(QByteArray(data));
      if (r->isValid()) out.svg = r;
      else report(QStringLiteral("picture %1: unreadable SVG").arg(QString::fromStdString(name)));
      return out;
    }
    // Sizes the header claims are checked before anything is decoded.
    if (auto info = pptx::image::sniff(bytes); !info) {
      QBuffer probe;
      probe.setData(data);
      probe.open(QIODevice::ReadOnly);
      QImageReader r(&probe);
      const QSize s = r.size();
      if (!s.isValid() || static_cast<qint64>(s.width()) * s.height() > kMaxPixels) {
        report(QStringLiteral("picture %1: no readable image of a sane size").arg(QString::fromStdString(name)));
        return out;
      }
    }
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(512);
    const QSize size = reader.size();
    if (size.isValid() && static_cast<qint64>(size.width()) * size.height() > kMaxPixels) {
      report(QStringLiteral("picture %1: too many pixels").arg(QString::fromStdString(name)));
      return out;
    }
    if (size.isValid() && (size.width() > kMaxKeptSide || size.height() > kMaxKeptSide))
      reader.setScaledSize(size.scaled(kMaxKeptSide, kMaxKeptSide, Qt::KeepAspectRatio));
    QImage img = reader.read();
    if (img.isNull()) {
      report(QStringLiteral("picture %1: %2").arg(QString::fromStdString(name), reader.errorString()));
      return out;
    }
    out.image = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return out;
  }

  static QRectF cropOf(Node blipFill) {
    Node r = xml::child(blipFill, ns::kA, "srcRect");
    auto f = [&](const char* n) {
      // Negative: the frame shows room beyond the picture's edge.
      return std::clamp(static_cast<double>(xml::toInt64(r.attribute(n).value(), 0)) / 100000.0, -10.0, 1.0);
    };
    const double l = f("l"), t = f("t"), rr = f("r"), b = f("b");
    if (l + rr >= 1 || t + b >= 1) return {0, 0, 1, 1};
    return {l, t, 1 - l - rr, 1 - t - b};
  }

  void drawPicture(QPainter& p, const Picture& pic, const QRectF& crop, const QRectF& rect) {
    if (pic.svg) {
      p.save();
      p.setClipRect(rect, Qt::IntersectClip);
      const QRectF full(rect.x() - crop.x() / crop.width() * rect.width(),
                        rect.y() - crop.y() / crop.height() * rect.height(), rect.width() / crop.width(),
                        rect.height() / crop.height());
      pic.svg->render(&p, full);
      p.restore();
    } else if (!pic.image.isNull()) {
      // The part of the crop inside the picture, where it falls in the frame.
      const QSizeF s = pic.image.size();
      const QRectF wanted(crop.x() * s.width(), crop.y() * s.height(), crop.width() * s.width(), crop.height() * s.height());
      const QRectF source = wanted & QRectF(QPointF(0, 0), s);
      if (source.isEmpty()) return;
      const double kx = rect.width() / wanted.width(), ky = rect.height() / wanted.height();
      const QRectF target(rect.x() + (source.x() - wanted.x()) * kx, rect.y() + (source.y() - wanted.y()) * ky,
                          source.width() * kx, source.height() * ky);
      p.drawImage(target, pic.image, source);
    }
  }

  // --- fills and lines --------------------------------------------------------------------

  static bool isFill(Node n) {
    const std::string_view l = xml::localName(n);
    return l == "noFill" || l == "solidFill" || l == "gradFill" || l == "blipFill" || l == "pattFill" || l == "grpFill";
  }

  static Node fillIn(Node props) {
    for (Node c : xml::elements(props))
      if (isFill(c)) return c;
    return {};
  }

  Paint paintOf(Node fill, const QRectF& r, const QColor& phClr, const pptx::Part& from, Node groupFill) {
    Paint out;
    const std::string_view l = xml::localName(fill);
    if (l == "solidFill") {
      QColor c = theme.colorIn(fill, phClr);
      if (!c.isValid()) c = phClr.isValid() ? phClr : QColor(Qt::black);
      out.kind = Paint::Kind::Brush;
      out.brush = QBrush(c);
    } else if (l == "pattFill") {
      QColor fg = theme.colorIn(xml::child(fill, ns::kA, "fgClr"), phClr);
      QColor bg = theme.colorIn(xml::child(fill, ns::kA, "bgClr"), phClr);
      if (!fg.isValid()) fg = Qt::black;
      if (!bg.isValid()) bg = Qt::white;
      out.kind = Paint::Kind::Pattern;
      out.pattern = {fill.attribute("prst").value(), fg, bg};
      out.origin = r.topLeft();
    } else if (l == "gradFill") {
      QGradientStops stops;
      for (Node gs : xml::children(xml::child(fill, ns::kA, "gsLst"), ns::kA, "gs")) {
        QColor c = theme.colorIn(gs, phClr);
        if (!c.isValid()) continue;
        stops.append({std::clamp(static_cast<double>(xml::toInt64(gs.attribute("pos").value(), 0)) / 100000.0, 0.0, 1.0), c});
      }
      std::sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      if (stops.isEmpty()) return out;
      out.kind = Paint::Kind::Brush;
      if (Node path = xml::child(fill, ns::kA, "path")) {
        Node ftr = xml::child(path, ns::kA, "fillToRect");
        auto f = [&](const char* n) { return static_cast<double>(xml::toInt64(ftr.attribute(n).value(), 0)) / 100000.0; };
        const QPointF c(r.left() + r.width() * (f("l") + (1 - f("r"))) / 2, r.top() + r.height() * (f("t") + (1 - f("b"))) / 2);
        QRadialGradient g(c, std::hypot(r.width(), r.height()) / 2);
        g.setStops(stops);
        out.brush = QBrush(g);
      } else {
        const double ang = static_cast<double>(xml::toInt64(xml::child(fill, ns::kA, "lin").attribute("ang").value(), 5400000)) /
                           60000.0 * std::numbers::pi / 180.0;
        const QPointF c = r.center();
        const double half = (std::fabs(r.width() * std::cos(ang)) + std::fabs(r.height() * std::sin(ang))) / 2;
        const QPointF d(std::cos(ang) * half, std::sin(ang) * half);
        QLinearGradient g(c - d, c + d);
        g.setStops(stops);
        out.brush = QBrush(g);
      }
    } else if (l == "blipFill") {
      out.picture = picture(from, xml::child(fill, ns::kA, "blip"));
      out.crop = cropOf(fill);
      if (out.picture.valid()) out.kind = Paint::Kind::Picture;
    } else if (l == "grpFill" && groupFill) {
      return paintOf(groupFill, r, phClr, from, {});
    }
    return out;
  }

  void fillPath(QPainter& p, const QPainterPath& path, const Paint& paint) {
    if (paint.kind == Paint::Kind::Brush) {
      p.fillPath(path, paint.brush);
    } else if (paint.kind == Paint::Kind::Pattern) {
      p.fillPath(path, patternBrush(p, paint.pattern, paint.origin, kUnitsPerPoint));
    } else if (paint.kind == Paint::Kind::Picture) {
      p.save();
      p.setClipPath(path, Qt::IntersectClip);
      drawPicture(p, paint.picture, paint.crop, path.boundingRect());
      p.restore();
    }
  }

  // Where the outline's fill goes, whatever its parts' shades.
  static QPainterPath fillArea(const Outline& o) {
    if (o.faces.empty()) return o.path;
    QPainterPath area = o.faces.front().path;
    for (std::size_t i = 1; i < o.faces.size(); ++i) area = area.united(o.faces[i].path);
    return area;
  }

  // A shaded part takes the fill mixed with white or black: lighten and darken by 40%, their
  // lesser kinds by 20%. A solid fill changes colour; others are veiled.
  void fillOutline(QPainter& p, const Outline& o, const Paint& paint) {
    if (o.faces.empty()) {
      fillPath(p, o.path, paint);
      return;
    }
    const bool solid = paint.kind == Paint::Kind::Brush && paint.brush.style() == Qt::SolidPattern;
    // A see-through colour would show twice where a part lies over another: each part keeps
    // only what the later ones leave.
    const bool seeThrough = solid && paint.brush.color().alpha() < 255;
    for (std::size_t i = 0; i < o.faces.size(); ++i) {
      const FillPart& f = o.faces[i];
      QPainterPath area = f.path;
      if (seeThrough)
        for (std::size_t j = i + 1; j < o.faces.size(); ++j) area = area.subtracted(o.faces[j].path);
      if (f.shade == Shade::Norm) {
        fillPath(p, area, paint);
        continue;
      }
      const bool lighter = f.shade == Shade::Lighten || f.shade == Shade::LightenLess;
      const double by = f.shade == Shade::Lighten || f.shade == Shade::Darken ? 0.4 : 0.2;
      const QColor toward = lighter ? QColor(255, 255, 255) : QColor(0, 0, 0);
      if (solid) {
        const QColor c = paint.brush.color();
        auto mix = [&](int v, int to) { return static_cast<int>(v + (to - v) * by + 1e-6); };
        p.fillPath(area, QColor(mix(c.red(), toward.red()), mix(c.green(), toward.green()),
                                mix(c.blue(), toward.blue()), c.alpha()));
      } else if (paint.kind != Paint::Kind::None) {
        fillPath(p, f.path, paint);
        QColor veil = toward;
        veil.setAlphaF(static_cast<float>(by));
        p.fillPath(f.path, veil);
      }
    }
  }

  struct Line {
    QPen pen;
    bool visible = false;
    Node head, tail;
  };

  // spPr/a:ln over the style's lnRef.
  Line lineOf(Node ln, Node style, const QRectF& r, const pptx::Part& from) {
    Line out;
    Node ref = xml::child(style, ns::kA, "lnRef");
    const QColor refColor = theme.colorIn(ref);
    Node styleLn = ref ? theme.lineStyle(xml::toInt64(ref.attribute("idx").value(), 0)) : Node();
    std::vector<Node> chain;
    if (ln) chain.push_back(ln);
    if (styleLn) chain.push_back(styleLn);
    if (chain.empty()) return out;
    Node fill;
    QColor phClr;
    for (Node n : chain) {
      if ((fill = fillIn(n))) {
        phClr = n == styleLn ? refColor : refColor;
        break;
      }
    }
    if (!fill || xml::localName(fill) == "noFill") return out;
    QColor color;
    if (xml::localName(fill) == "gradFill")
      color = theme.colorIn(xml::child(xml::child(fill, ns::kA, "gsLst"), ns::kA, "gs"), phClr);
    else if (xml::localName(fill) == "solidFill")
      color = theme.colorIn(fill, phClr);
    if (!color.isValid()) color = phClr.isValid() ? phClr : QColor(Qt::black);
    auto a = [&](const char* name) -> const char* {
      for (Node n : chain)
        if (pugi::xml_attribute at = n.attribute(name)) return at.value();
      return nullptr;
    };
    auto e = [&](const char* name) -> Node {
      for (Node n : chain)
        if (Node c = xml::child(n, ns::kA, name)) return c;
      return {};
    };
    const double w = std::clamp(units(xml::toInt64(a("w") ? a("w") : "9525", 9525)), 0.0, 20000.0);
    out.pen = QPen(color, w);
    // Width 0 is the thinnest line the device can show.
    if (w <= 0) {
      out.pen.setWidthF(1);
      out.pen.setCosmetic(true);
    }
    const std::string cap = a("cap") ? a("cap") : "flat";
    out.pen.setCapStyle(cap == "rnd" ? Qt::RoundCap : cap == "sq" ? Qt::SquareCap : Qt::FlatCap);
    // The nearest join of the chain holds; where none says, corners are round.
    out.pen.setJoinStyle(Qt::RoundJoin);
    for (Node n : chain) {
      if (xml::child(n, ns::kA, "round")) break;
      if (xml::child(n, ns::kA, "bevel")) {
        out.pen.setJoinStyle(Qt::BevelJoin);
        break;
      }
      if (Node m = xml::child(n, ns::kA, "miter")) {
        out.pen.setJoinStyle(Qt::MiterJoin);
        // lim: how far a corner may reach, in thousandths of a percent of the width.
        if (pugi::xml_attribute lim = m.attribute("lim"))
          out.pen.setMiterLimit(std::clamp(xml::toInt64(lim.value(), 800000) / 100000.0, 1.0, 100.0));
        break;
      }
    }
    if (Node d = e("prstDash")) {
      const std::string v = d.attribute("val").value();
      QList<qreal> pattern;
      if (v == "dot" || v == "sysDot") pattern = {1, 1};
      else if (v == "dash" || v == "sysDash") pattern = {4, 3};
      else if (v == "lgDash") pattern = {8, 3};
      else if (v == "dashDot" || v == "sysDashDot") pattern = {4, 3, 1, 3};
      else if (v == "lgDashDot") pattern = {8, 3, 1, 3};
      else if (v == "lgDashDotDot" || v == "sysDashDotDot") pattern = {8, 3, 1, 3, 1, 3};
      if (!pattern.isEmpty()) out.pen.setDashPattern(pattern);
    }
    out.visible = true;
    out.head = e("headEnd");
    out.tail = e("tailEnd");
    (void)r;
    (void)from;
    return out;
  }

  // A line end's size along and across the line, and how far short of its tip the line stops.
  // An open head also has arms, their thickness measured across and along the line.
  struct LineEnd {
    std::string type;
    double len = 0, wid = 0, back = 0;
    double armAcross = 0, armAlong = 0;
  };

  // How far into a stealth head its notch reaches, of its length.
  static constexpr double kStealthNotch = 0.6;

  static LineEnd lineEnd(Node end, const QPen& pen) {
    LineEnd e;
    e.type = end.attribute("type").value();
    if (e.type == "none") e.type.clear();
    if (e.type.empty()) return e;
    // sm, med and lg are 2, 3 and 5 line widths; a line under 2 pt keeps the ends of a 2 pt one.
    auto factor = [](std::string_view v) { return v == "sm" ? 2.0 : v == "lg" ? 5.0 : 3.0; };
    const double b = std::max(pen.isCosmetic() ? 0.0 : pen.widthF(), 2 * kUnitsPerPoint);
    e.len = b * factor(end.attribute("len").value());
    e.wid = b * factor(end.attribute("w").value());
    if (e.type == "arrow") {
      // The open head's arms lie around the size, half a width more each way; their inner edges
      // run parallel to the outer ones and meet on the line, where the line stops.
      e.len += b / 2;
      e.wid += b / 2;
      e.armAcross = 0.7 * b;
      e.armAlong = e.armAcross * e.len / e.wid;
      e.back = e.len - (e.wid / 2 - e.armAcross) * (e.len - e.armAlong) / (e.wid / 2);
    } else if (e.type == "stealth") {
      e.back = e.len * kStealthNotch;
    } else if (e.type != "oval" && e.type != "diamond") {
      // Deep enough that a flat end's corners sit inside the head, short of the seam at its base.
      e.back = e.len * 0.75;
    }
    return e;
  }

  // Heads are filled, not stroked: the pen would grow them by half the line's width all round.
  static void arrowHead(QPainter& p, const LineEnd& e, const QPointF& tip, const QPointF& from, const QColor& color) {
    if (e.type.empty()) return;
    QPointF d = tip - from;
    const double dl = std::hypot(d.x(), d.y());
    if (dl <= 0) return;
    d /= dl;
    const QPointF n(-d.y(), d.x());
    auto at = [&](double back, double off) { return tip - d * back + n * off; };
    const double l = e.len, w = e.wid / 2;
    QPolygonF shape;
    if (e.type == "oval") {
      QPainterPath ring;
      ring.addEllipse(QPointF(0, 0), l / 2, w);
      shape = QTransform(d.x(), d.y(), n.x(), n.y(), tip.x(), tip.y()).map(ring).toFillPolygon();
    } else if (e.type == "diamond") {
      shape = {at(-l / 2, 0), at(0, w), at(l / 2, 0), at(0, -w)};
    } else if (e.type == "stealth") {
      shape = {tip, at(l, w), at(l * kStealthNotch, 0), at(l, -w)};
    } else if (e.type == "arrow") {
      shape = {tip, at(l - e.armAlong, w), at(l, w - e.armAcross), at(e.back, 0), at(l, e.armAcross - w), at(l - e.armAlong, -w)};
    } else {
      shape = {tip, at(l, w), at(l, -w)};
    }
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(shape);
    p.restore();
  }

  // --- shapes -----------------------------------------------------------------------------

  struct Placement {
    QRectF box;  // units, in the parent's coordinates
    double rotation = 0;
    bool flipH = false, flipV = false;
  };

  static bool readXfrm(Node x, Placement& pl) {
    Node off = xml::child(x, ns::kA, "off"), ext = xml::child(x, ns::kA, "ext");
    if (!off && !ext) return false;
    pl.box = QRectF(units(xml::toInt64(off.attribute("x").value(), 0)), units(xml::toInt64(off.attribute("y").value(), 0)),
                    units(std::max(0LL, xml::toInt64(ext.attribute("cx").value(), 0))),
                    units(std::max(0LL, xml::toInt64(ext.attribute("cy").value(), 0))));
    pl.rotation = static_cast<double>(xml::toInt64(x.attribute("rot").value(), 0)) / 60000.0;
    pl.flipH = xml::toBool(x.attribute("flipH").value(), false);
    pl.flipV = xml::toBool(x.attribute("flipV").value(), false);
    return true;
  }

  std::vector<pptx::InheritedShape> inherited(Node shape) {
    if (!pptx::shapes::placeholder(shape)) return {};
    try {
      return pptx::placeholders::inherited(*src->doc, *part, kind, shape);
    } catch (...) {
      return {};
    }
  }

  Placement placement(Node shape, const std::vector<pptx::InheritedShape>& inh) {
    Placement pl;
    if (readXfrm(pptx::geometry::xfrm(shape, false), pl)) return pl;
    for (const auto& i : inh)
      if (readXfrm(pptx::geometry::xfrm(i.shape, false), pl)) return pl;
    return pl;
  }

  // The shape's a:prstGeom or a:custGeom, its own or the inherited placeholder's (null: a rectangle).
  static Node geometryOf(Node shape, const std::vector<pptx::InheritedShape>& inh) {
    Node spPr = xml::child(shape, ns::kP, "spPr");
    Node geom = xml::child(spPr, ns::kA, "prstGeom");
    if (!geom) geom = xml::child(spPr, ns::kA, "custGeom");
    for (const auto& i : inh) {
      Node ispPr = xml::child(i.shape, ns::kP, "spPr");
      if (!geom) geom = xml::child(ispPr, ns::kA, "prstGeom");
      if (!geom) geom = xml::child(ispPr, ns::kA, "custGeom");
    }
    return geom;
  }

  static QTransform frameTransform(const Placement& pl, bool withFlips) {
    QTransform t;
    t.translate(pl.box.x(), pl.box.y());
    const QPointF c(pl.box.width() / 2, pl.box.height() / 2);
    t.translate(c.x(), c.y());
    t.rotate(pl.rotation);
    if (withFlips) t.scale(pl.flipH ? -1 : 1, pl.flipV ? -1 : 1);
    else if (pl.flipV) t.rotate(180);
    t.translate(-c.x(), -c.y());
    return t;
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

  // Where a shape may put ink (units): its frame with its line, rotation and the text as laid
  // out, which may spill out of the box.
  QRectF inkBounds(std::string_view l, const Placement& pl, const Line* line, const CachedText* text,
                   const QTransform* textPlace = nullptr) {
    QRectF r = frameTransform(pl, true).mapRect(QRectF(QPointF(0, 0), pl.box.size()));
    if (l == "sp" || l == "cxnSp") {
      // The line's half width (arrowheads reach a few widths out); a little more for antialiasing.
      double m = 2 * kUnitsPerPoint;
      if (line && line->visible) m += line->pen.widthF() * (line->head || line->tail ? 5 : 1);
      r.adjust(-m, -m, m, m);
      if (text) {
        const double t = 2 * kUnitsPerPoint;
        r |= (textPlace ? *textPlace : frameTransform(pl, false)).mapRect(text->block.inkBounds()).adjusted(-t, -t, t, t);
      }
    } else {
      // Groups, pictures and frames: a margin for lines and what spills out.
      const double m = std::max(r.width(), r.height()) * 0.05 + 40 * kUnitsPerPoint / 10;
      r.adjust(-m, -m, m, m);
      if (l == "graphicFrame") r.setBottom(units(src->slideHeight()));  // tables grow down
    }
    return r;
  }

  // The same for a top-level shape of the drawn container, its text laid out (and kept) as a
  // paint would.
  QRectF boundsOf(Node shape, int index) {
    part = src->part;
    kind = src->kind;
    drawingOwn = true;
    topIndex = index;
    const auto inh = inherited(shape);
    const Placement pl = placement(shape, inh);
    const std::string_view l = xml::localName(shape);
    QRectF r;
    if (l == "sp" || l == "cxnSp") {
      loadTheme();
      const Node style = styleOf(shape, inh);
      const Line line = lineOf(lnOf(shape, inh), style, QRectF(QPointF(0, 0), pl.box.size()), *part);
      const QRectF textRect = outline(geometryOf(shape, inh), pl.box.width(), pl.box.height()).textRect;
      QSizeF box;
      const QTransform place = textPlace(pl, textRect, box);
      r = inkBounds(l, pl, &line, textOf(shape, style, box), &place);
    } else {
      r = inkBounds(l, pl, nullptr, nullptr);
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

  void drawMembers(QPainter& p, Node group, int depth, Node groupFill) {
    pptx::ShapeNode g;
    g.node = group;
    std::vector<pptx::ShapeNode> list;
    try {
      list = pptx::shapes::members(g);
    } catch (...) {
      return;
    }
    for (auto& s : list) drawShape(p, s.node, depth, groupFill);
  }

  static Node styleOf(Node shape, const std::vector<pptx::InheritedShape>& inh) {
    Node style = xml::child(shape, ns::kP, "style");
    for (const auto& i : inh)
      if (!style) style = xml::child(i.shape, ns::kP, "style");
    return style;
  }

  static Node lnOf(Node shape, const std::vector<pptx::InheritedShape>& inh) {
    Node ln = xml::child(xml::child(shape, ns::kP, "spPr"), ns::kA, "ln");
    for (const auto& i : inh)
      if (!ln) ln = xml::child(xml::child(i.shape, ns::kP, "spPr"), ns::kA, "ln");
    return ln;
  }

  bool hidden(Node shape) { return xml::toBool(pptx::shapes::cNvPr(shape).attribute("hidden").value(), false); }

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
      drawMembers(p, shape, depth + 1, ownFill ? ownFill : groupFill);
      groups = outer;
      p.restore();
      drew(depth, inkBounds(l, pl, nullptr, nullptr) | (depth == 0 ? membersInk : QRectF()));
      return;
    }
    const auto inh = inherited(shape);
    const Placement pl = placement(shape, inh);
    if (pl.box.width() > 1e7 || pl.box.height() > 1e7) {
      drew(depth, {});
      return;
    }
    const QRectF local(0, 0, pl.box.width(), pl.box.height());
    const pptx::Part& from = *part;
    if (l == "sp" || l == "cxnSp" || l == "pic") {
      Node spPr = xml::child(shape, ns::kP, "spPr");
      const Node style = styleOf(shape, inh);
      Node geom = geometryOf(shape, inh);
      Outline o = outline(geom, local.width(), local.height());
      if (!o.known)
        report(QStringLiteral("geometry \"%1\" is drawn as its frame").arg(QString::fromUtf8(geom.attribute("prst").value())));
      p.save();
      p.setTransform(frameTransform(pl, true), true);
      // Fill: own, then the inherited placeholder's, then the style's.
      if (l == "pic") {
        Node bf = xml::child(shape, ns::kP, "blipFill");
        Picture pic = picture(from, xml::child(bf, ns::kA, "blip"));
        if (pic.valid()) {
          p.save();
          p.setClipPath(fillArea(o), Qt::IntersectClip);
          drawPicture(p, pic, cropOf(bf), local);
          p.restore();
        } else {
          drawMissing(p, local, shape);
        }
      } else if (o.filled) {
        Node fill = fillIn(spPr);
        for (const auto& i : inh)
          if (!fill) fill = fillIn(xml::child(i.shape, ns::kP, "spPr"));
        QColor phClr;
        if (!fill) {
          Node ref = xml::child(style, ns::kA, "fillRef");
          phClr = theme.colorIn(ref);
          if (ref) fill = theme.fillStyle(xml::toInt64(ref.attribute("idx").value(), 0));
        }
        if (fill) fillOutline(p, o, paintOf(fill, local, phClr, from, groupFill));
      }
      Line line = lineOf(lnOf(shape, inh), style, local, from);
      QRectF outer;
      if (line.visible) {
        if (keepsSizes(groups)) {
          stroke(p, o, line, QTransform());
        } else {
          // A scaled group scales the outline's path but not its width: the path is taken out of
          // the groups and stroked there, its ends and dashes as a lone shape's.
          const QTransform out = frameTransform(pl, true) * groups;
          p.save();
          p.setTransform(outside);
          stroke(p, o, line, out);
          p.restore();
          const double m = 2 * kUnitsPerPoint + line.pen.widthF() * (line.head || line.tail ? 5 : 1);
          outer = out.map(o.path).boundingRect().adjusted(-m, -m, m, m);
        }
      }
      p.restore();
      QTransform textPlace;
      const CachedText* text = l == "sp" ? drawText(p, shape, style, pl, o.textRect, textPlace) : nullptr;
      drew(depth, inkBounds(l, pl, outer.isNull() ? &line : nullptr, text, &textPlace), outer);
      return;
    }
    if (l == "graphicFrame") {
      p.save();
      Node gd = pptx::shapes::graphicData(shape);
      const std::string uri = gd.attribute("uri").value();
      // A table or chart turns with its frame but is never flipped: its text would read backwards.
      Placement frame = pl;
      if (xml::child(gd, ns::kA, "tbl") || uri == ns::kChartUri) frame.flipH = frame.flipV = false;
      p.setTransform(frameTransform(frame, true), true);
      if (Node tbl = xml::child(gd, ns::kA, "tbl")) {
        const QRectF drawn = drawTable(p, tbl, unscaled(p, frame, local));
        if (depth == 0 && drawingOwn) tables[topIndex] = frameTransform(frame, true).mapRect(drawn);
      } else if (uri == ns::kChartUri) {
        drawChart(p, shape, gd, unscaled(p, frame, local));
      } else if (Node ole = pptx::shapes::oleObject(shape)) {
        Node pic = xml::child(ole, ns::kP, "pic");
        Picture img = picture(from, xml::child(xml::child(pic, ns::kP, "blipFill"), ns::kA, "blip"));
        if (img.valid()) drawPicture(p, img, {0, 0, 1, 1}, local);
        else drawMissing(p, local, shape);
      } else {
        report(QStringLiteral("graphic \"%1\" is drawn as its frame").arg(QString::fromStdString(uri)));
        drawMissing(p, local, shape);
      }
      p.restore();
      drew(depth, inkBounds(l, pl, nullptr, nullptr));
      return;
    }
  }

  // Whether t leaves lengths be: it only moves, turns or mirrors.
  static bool keepsSizes(const QTransform& t) {
    constexpr double e = 1e-9;
    return std::fabs(t.m11() * t.m11() + t.m12() * t.m12() - 1) < e && std::fabs(t.m21() * t.m21() + t.m22() * t.m22() - 1) < e &&
           std::fabs(t.m11() * t.m21() + t.m12() * t.m22()) < e && t.m13() == 0 && t.m23() == 0;
  }

  // The outline and its arrowheads, the path mapped through map first.
  void stroke(QPainter& p, const Outline& o, const Line& line, const QTransform& map) {
    QPainterPath path = map.map(o.path);
    if (!o.hasEnds) {
      p.strokePath(path, line.pen);
      return;
    }
    const LineEnd head = lineEnd(line.head, line.pen), tail = lineEnd(line.tail, line.pen);
    const QPointF headAt = map.map(o.head), headFrom = map.map(o.headFrom);
    const QPointF tailAt = map.map(o.tail), tailFrom = map.map(o.tailFrom);
    // The line stops under a pointed head, so its flat end does not show through the tip.
    auto pullBack = [&](int i, const QPointF& end, const QPointF& from, double by) {
      const QPointF d = from - end;
      const double dl = std::hypot(d.x(), d.y());
      if (by <= 0 || dl <= 0 || i < 0 || i >= path.elementCount()) return;
      const QPointF to = end + d / dl * std::min(by, dl / 2);
      path.setElementPositionAt(i, to.x(), to.y());
    };
    if (path.elementCount() > 1) {
      pullBack(0, headAt, headFrom, head.back);
      pullBack(path.elementCount() - 1, tailAt, tailFrom, tail.back);
    }
    p.strokePath(path, line.pen);
    arrowHead(p, head, headAt, headFrom, line.pen.color());
    arrowHead(p, tail, tailAt, tailFrom, line.pen.color());
  }

  // In a scaled group a chart is laid out anew at the size its frame shows and a table at its
  // grid's, their fonts at their sizes, rather than shrunk whole; the groups' turns stay, and a
  // flipped group mirrors them no more than a flipped frame does. Takes the groups' scale and
  // mirroring off the painter and returns the frame at the size shown.
  QRectF unscaled(QPainter& p, const Placement& frame, const QRectF& local) const {
    if (groups.isIdentity()) return local;
    const QTransform t = frameTransform(frame, true) * groups;
    if (t.determinant() < 0) {
      p.translate(local.left() + local.right(), 0);
      p.scale(-1, 1);
    }
    const double w = QLineF(t.map(QPointF(0, 0)), t.map(QPointF(local.width(), 0))).length();
    const double h = QLineF(t.map(QPointF(0, 0)), t.map(QPointF(0, local.height()))).length();
    if (!(w > 0 && h > 0)) return local;
    p.scale(local.width() / w, local.height() / h);
    return QRectF(0, 0, w, h);
  }

  // A frame with the object's name, for what cannot be drawn.
  void drawMissing(QPainter& p, const QRectF& r, Node shape) {
    p.save();
    p.setPen(QPen(QColor(128, 128, 128), units(12700)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(static_cast<int>(12 * kUnitsPerPoint));
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, QString::fromUtf8(pptx::shapes::cNvPr(shape).attribute("name").value()));
    p.restore();
  }

  // --- text ---------------------------------------------------------------------------------

  static bool hasText(Node body) {
    for (Node para : xml::children(body, ns::kA, "p"))
      for (Node r : xml::elements(para))
        if ((xml::localName(r) == "r" || xml::localName(r) == "fld") && *xml::child(r, ns::kA, "t").text().get()) return true;
    return false;
  }

  // textRect: the geometry's text rectangle in the shape's box; place: where the text's box
  // lies in the parent's coordinates.
  const CachedText* drawText(QPainter& p, Node shape, Node style, const Placement& pl, const QRectF& textRect,
                             QTransform& place) {
    QSizeF box;
    place = textPlace(pl, textRect, box);
    const CachedText* text = textOf(shape, style, box);
    if (!text) return nullptr;
    if (drawingOwn) lines[topIndex] += text->block.lineCount();
    p.save();
    p.setTransform(place, true);
    text->block.paint(p);
    p.restore();
    return text;
  }

  // A shape's text is never mirrored: a flip across leaves it be, one down turns it over. In a
  // scaled group the outline's path follows the group's scale but the text keeps its size, laid out in
  // the box as shown and turned as the shape shows; the groups' flips count as the shape's own.
  // The text's box is the geometry's text rectangle, which flips and scales with the outline
  // while the text does not. Returns where the text's box lies in the parent's coordinates; box:
  // its size.
  QTransform textPlace(const Placement& pl, const QRectF& textRect, QSizeF& box) const {
    const QTransform whole = shapeTextPlace(pl, box);
    if (textRect == QRectF(QPointF(0, 0), pl.box.size())) return whole;
    // From the outline's coordinates to the whole text box's, where the text rectangle lies.
    const QRectF r = (frameTransform(pl, true) * whole.inverted()).mapRect(textRect);
    box = r.size();
    return QTransform::fromTranslate(r.x(), r.y()) * whole;
  }

  // The text's box when it is the shape's whole box.
  QTransform shapeTextPlace(const Placement& pl, QSizeF& box) const {
    box = pl.box.size();
    const QTransform own = frameTransform(pl, false);
    if (groups.type() <= QTransform::TxTranslate || !groups.isInvertible()) return own;
    const QTransform t = frameTransform(pl, true) * groups;
    const QPointF o = t.map(QPointF(0, 0));
    const QPointF across = t.map(QPointF(box.width(), 0)) - o;
    const double w = std::hypot(across.x(), across.y());
    const double h = QLineF(o, t.map(QPointF(0, box.height()))).length();
    if (!(w > 0 && h > 0)) return own;
    const QPointF x = across / w * (t.determinant() < 0 ? -1 : 1), y(-x.y(), x.x());
    const QPointF c = t.map(QPointF(box.width() / 2, box.height() / 2));
    box = QSizeF(w, h);
    return QTransform::fromTranslate(-w / 2, -h / 2) * QTransform(x.x(), x.y(), y.x(), y.y(), c.x(), c.y()) * groups.inverted();
  }

  // The shape's text laid out in a box of the given size, from the cache when it is there; null:
  // no text.
  const CachedText* textOf(Node shape, Node style, const QSizeF& size) {
    Node body = pptx::text::body(shape);
    if (!body || !hasText(body)) return nullptr;
    auto it = texts.find(body.internal_object());
    if (it == texts.end() || it->second.box != size) {
      TextContext ctx;
      ctx.theme = &theme;
      try {
        ctx.bodyProperties = pptx::textStyles::bodyProperties(*src->doc, *part, kind, shape);
        ctx.listStyles = pptx::textStyles::listStyles(*src->doc, *part, kind, shape, body);
      } catch (...) {
      }
      Node fontRef = xml::child(style, ns::kA, "fontRef");
      if (fontRef) {
        ctx.styleColor = theme.colorIn(fontRef);
        const std::string idx = fontRef.attribute("idx").value();
        if (idx == "major") ctx.styleFont = QStringLiteral("+mj-lt");
        else if (idx == "minor") ctx.styleFont = QStringLiteral("+mn-lt");
      }
      CachedText c;
      c.box = size;
      c.topIndex = drawingOwn ? topIndex : 0;
      c.block.layout(body, ctx, QRectF(QPointF(0, 0), size));
      it = texts.insert_or_assign(body.internal_object(), std::move(c)).first;
    }
    return &it->second;
  }

  // --- tables -------------------------------------------------------------------------------

  struct CellStyle {
    Node fill;          // a fill element, or a fillRef
    QColor fillRefColor;
    Node borders[6];    // left, right, top, bottom, insideH, insideV (a:ln elements)
    std::optional<bool> bold;
    QColor textColor;
  };

  Node tableStyle(Node tbl) {
    Node tblPr = xml::child(tbl, ns::kA, "tblPr");
    if (Node inline_ = xml::child(tblPr, ns::kA, "tableStyle")) return inline_;
    const std::string id = xml::child(tblPr, ns::kA, "tableStyleId").text().get();
    if (id.empty()) return {};
    auto rel = src->doc->related(*src->doc->presentationPart(), "tableStyles");
    if (!rel) return {};
    Node root = src->root(rel);
    for (Node s : xml::children(root, ns::kA, "tblStyle"))
      if (id == s.attribute("styleId").value()) return s;
    return {};
  }

  void applyStylePart(Node part, CellStyle& cs) {
    if (!part) return;
    Node tcStyle = xml::child(part, ns::kA, "tcStyle");
    if (Node fill = xml::child(tcStyle, ns::kA, "fill")) {
      if (Node f = fillIn(fill)) cs.fill = f;
    }
    if (Node ref = xml::child(tcStyle, ns::kA, "fillRef")) {
      cs.fill = ref;
      cs.fillRefColor = theme.colorIn(ref);
    }
    Node bdr = xml::child(tcStyle, ns::kA, "tcBdr");
    const char* names[6] = {"left", "right", "top", "bottom", "insideH", "insideV"};
    for (int i = 0; i < 6; ++i)
      if (Node b = xml::child(bdr, ns::kA, names[i]))
        if (Node ln = xml::child(b, ns::kA, "ln")) cs.borders[i] = ln;
    Node tx = xml::child(part, ns::kA, "tcTxStyle");
    if (tx) {
      if (tx.attribute("b")) cs.bold = std::string_view(tx.attribute("b").value()) == "on";
      QColor c = theme.colorIn(tx);
      if (!c.isValid()) c = theme.colorIn(xml::child(tx, ns::kA, "fontRef"));
      if (c.isValid()) cs.textColor = c;
    }
  }

  // Returns where the table lies as drawn (units, in the frame's coordinates).
  QRectF drawTable(QPainter& p, Node tbl, const QRectF& frame) {
    std::vector<double> cols;
    for (Node g : xml::children(xml::child(tbl, ns::kA, "tblGrid"), ns::kA, "gridCol"))
      cols.push_back(units(std::clamp(xml::toInt64(g.attribute("w").value(), 0), 0LL, 51206400LL)));
    const auto rows = xml::children(tbl, ns::kA, "tr");
    if (cols.empty() || rows.empty() || cols.size() > 1000 || rows.size() > 10000) return {};
    Node tblPr = xml::child(tbl, ns::kA, "tblPr");
    const bool firstRow = xml::toBool(tblPr.attribute("firstRow").value(), false);
    const bool lastRow = xml::toBool(tblPr.attribute("lastRow").value(), false);
    const bool firstCol = xml::toBool(tblPr.attribute("firstCol").value(), false);
    const bool lastCol = xml::toBool(tblPr.attribute("lastCol").value(), false);
    const bool bandRow = xml::toBool(tblPr.attribute("bandRow").value(), false);
    const bool bandCol = xml::toBool(tblPr.attribute("bandCol").value(), false);
    Node style = tableStyle(tbl);
    const std::size_t nr = rows.size(), nc = cols.size();

    std::vector<double> x(nc + 1, 0);
    for (std::size_t c = 0; c < nc; ++c) x[c + 1] = x[c] + cols[c];

    struct Cell {
      Node tc;
      CellStyle cs;
      std::size_t span = 1, rowSpan = 1;
      bool merged = false;
      TextBlock* text = nullptr;
    };
    std::vector<std::vector<Cell>> grid(nr, std::vector<Cell>(nc));
    std::vector<double> heights(nr, 0);
    for (std::size_t r = 0; r < nr; ++r) {
      heights[r] = units(std::clamp(xml::toInt64(rows[r].attribute("h").value(), 0), 0LL, 51206400LL));
      const auto tcs = xml::children(rows[r], ns::kA, "tc");
      for (std::size_t c = 0; c < nc && c < tcs.size(); ++c) {
        Cell& cell = grid[r][c];
        cell.tc = tcs[c];
        cell.span = static_cast<std::size_t>(std::clamp<long long>(xml::toInt64(tcs[c].attribute("gridSpan").value(), 1), 1, static_cast<long long>(nc - c)));
        cell.rowSpan = static_cast<std::size_t>(std::clamp<long long>(xml::toInt64(tcs[c].attribute("rowSpan").value(), 1), 1, static_cast<long long>(nr - r)));
        cell.merged = xml::toBool(tcs[c].attribute("hMerge").value(), false) || xml::toBool(tcs[c].attribute("vMerge").value(), false);
        CellStyle& cs = cell.cs;
        applyStylePart(xml::child(style, ns::kA, "wholeTbl"), cs);
        const std::size_t br = firstRow ? r - 1 : r, bc = firstCol ? c - 1 : c;
        if (bandRow && !(firstRow && r == 0) && !(lastRow && r == nr - 1))
          applyStylePart(xml::child(style, ns::kA, br % 2 == 0 ? "band1H" : "band2H"), cs);
        if (bandCol && !(firstCol && c == 0) && !(lastCol && c == nc - 1))
          applyStylePart(xml::child(style, ns::kA, bc % 2 == 0 ? "band1V" : "band2V"), cs);
        if (lastCol && c == nc - 1) applyStylePart(xml::child(style, ns::kA, "lastCol"), cs);
        if (firstCol && c == 0) applyStylePart(xml::child(style, ns::kA, "firstCol"), cs);
        if (lastRow && r == nr - 1) applyStylePart(xml::child(style, ns::kA, "lastRow"), cs);
        if (firstRow && r == 0) applyStylePart(xml::child(style, ns::kA, "firstRow"), cs);
      }
    }
    // Lay out the text of each cell; rows grow to hold it.
    for (std::size_t r = 0; r < nr; ++r) {
      for (std::size_t c = 0; c < nc; ++c) {
        Cell& cell = grid[r][c];
        if (!cell.tc || cell.merged) continue;
        Node body = pptx::text::body(cell.tc);
        if (!body) continue;
        Node tcPr = xml::child(cell.tc, ns::kA, "tcPr");
        const double w = x[std::min(nc, c + cell.span)] - x[c];
        TextContext ctx;
        ctx.theme = &theme;
        ctx.cell = true;
        ctx.cellInsets[0] = units(xml::toInt64(tcPr.attribute("marL").value(), 91440));
        ctx.cellInsets[1] = units(xml::toInt64(tcPr.attribute("marT").value(), 45720));
        ctx.cellInsets[2] = units(xml::toInt64(tcPr.attribute("marR").value(), 91440));
        ctx.cellInsets[3] = units(xml::toInt64(tcPr.attribute("marB").value(), 45720));
        ctx.cellAnchor = QString::fromLatin1(tcPr.attribute("anchor").value());
        ctx.styleBold = cell.cs.bold;
        ctx.styleColor = cell.cs.textColor;
        try {
          ctx.listStyles = pptx::textStyles::listStyles(*src->doc, *part, kind, Node(), body);
        } catch (...) {
        }
        // The height is settled after every row is measured; lay out once to measure.
        auto key = body.internal_object();
        CachedText& ct = texts[key];
        const QSizeF want(w, heights[r]);
        if (ct.box.width() != w || ct.block.empty()) {
          ct.box = want;
          ct.topIndex = drawingOwn ? topIndex : 0;
          ct.block.layout(body, ctx, QRectF(QPointF(0, 0), QSizeF(w, 0)));
        }
        cell.text = &ct.block;
        if (cell.rowSpan == 1) heights[r] = std::max(heights[r], ct.block.contentHeight());
      }
    }
    std::vector<double> y(nr + 1, 0);
    for (std::size_t r = 0; r < nr; ++r) y[r + 1] = y[r] + heights[r];
    (void)frame;

    auto cellRect = [&](std::size_t r, std::size_t c) {
      const Cell& cell = grid[r][c];
      return QRectF(x[c], y[r], x[std::min(nc, c + cell.span)] - x[c], y[std::min(nr, r + cell.rowSpan)] - y[r]);
    };
    // Fills.
    for (std::size_t r = 0; r < nr; ++r)
      for (std::size_t c = 0; c < nc; ++c) {
        const Cell& cell = grid[r][c];
        if (!cell.tc || cell.merged) continue;
        const QRectF rect = cellRect(r, c);
        Node tcPr = xml::child(cell.tc, ns::kA, "tcPr");
        Node fill = fillIn(tcPr);
        QColor phClr;
        if (!fill && cell.cs.fill) {
          if (xml::localName(cell.cs.fill) == "fillRef") {
            phClr = cell.cs.fillRefColor;
            fill = theme.fillStyle(xml::toInt64(cell.cs.fill.attribute("idx").value(), 0));
          } else {
            fill = cell.cs.fill;
          }
        }
        if (fill) {
          QPainterPath path;
          path.addRect(rect);
          fillPath(p, path, paintOf(fill, rect, phClr, *part, {}));
        }
      }
    // Text.
    for (std::size_t r = 0; r < nr; ++r)
      for (std::size_t c = 0; c < nc; ++c) {
        const Cell& cell = grid[r][c];
        if (!cell.text || cell.merged) continue;
        const QRectF rect = cellRect(r, c);
        p.save();
        p.translate(rect.topLeft());
        cell.text->paintIn(p, rect.height());
        p.restore();
      }
    // Borders: the cell's own, else the style's (outer edges, then inside lines).
    for (std::size_t r = 0; r < nr; ++r)
      for (std::size_t c = 0; c < nc; ++c) {
        const Cell& cell = grid[r][c];
        if (!cell.tc || cell.merged) continue;
        const QRectF rect = cellRect(r, c);
        Node tcPr = xml::child(cell.tc, ns::kA, "tcPr");
        const bool lastR = r + cell.rowSpan >= nr, lastC = c + cell.span >= nc;
        struct Edge {
          const char* own;
          Node styled;
          QLineF line;
        } edges[4] = {
            {"lnL", c == 0 ? cell.cs.borders[0] : cell.cs.borders[5], QLineF(rect.topLeft(), rect.bottomLeft())},
            {"lnR", lastC ? cell.cs.borders[1] : cell.cs.borders[5], QLineF(rect.topRight(), rect.bottomRight())},
            {"lnT", r == 0 ? cell.cs.borders[2] : cell.cs.borders[4], QLineF(rect.topLeft(), rect.topRight())},
            {"lnB", lastR ? cell.cs.borders[3] : cell.cs.borders[4], QLineF(rect.bottomLeft(), rect.bottomRight())},
        };
        for (const Edge& e : edges) {
          Node ln = xml::child(tcPr, ns::kA, e.own);
          if (!ln) ln = e.styled;
          if (!ln) continue;
          Line line = lineOf(ln, Node(), rect, *part);
          if (!line.visible) continue;
          p.setPen(line.pen);
          p.drawLine(e.line);
        }
      }
    return QRectF(0, 0, x[nc], y[nr]);
  }

  // --- charts -------------------------------------------------------------------------------

  void drawChart(QPainter& p, Node shape, Node gd, const QRectF& r) {
    Node chartRef;
    for (Node c : xml::elements(gd))
      if (xml::localName(c) == "chart") chartRef = c;
    pugi::xml_attribute id = xml::attr(chartRef, ns::kR, "id");
    auto target = id ? src->related(*part, id.value()) : nullptr;
    if (!target) {
      drawMissing(p, r, shape);
      return;
    }
    users[target->name()].insert(drawingOwn ? topIndex : 0);
    auto it = charts.find(target->name());
    if (it == charts.end()) {
      QString problem;
      Node root = chartPartRoot(*src, target, &problem);
      auto pic = std::make_shared<ChartPicture>();
      if (!root || !pic->build(root, theme, &problem)) report(QStringLiteral("chart %1: %2").arg(QString::fromStdString(target->name()), problem));
      it = charts.emplace(target->name(), pic).first;
    }
    if (!it->second->paint(p, r)) {
      drawMissing(p, r, shape);
      return;
    }
    drawChartShapes(p, target, r);
  }

  // Shapes drawn on a chart (text boxes, arrows, pictures) ride in a drawing part of the
  // chart's, each anchored by shares of the chart's frame. They are the slide's own kinds of
  // shape under another namespace: a copy renamed into the slide's is drawn by the slide's walk,
  // its relationships those of the drawing part.
  void drawChartShapes(QPainter& p, const std::shared_ptr<pptx::Part>& chart, const QRectF& r) {
    Node ref = xml::child(src->root(chart), ns::kC, "userShapes");
    pugi::xml_attribute id = xml::attr(ref, ns::kR, "id");
    auto drawing = id ? src->related(*chart, id.value()) : nullptr;
    // A chart drawn in a chart's drawing keeps to itself: its drawing could name the first.
    if (!drawing || inChartShapes) return;
    users[drawing->name()].insert(drawingOwn ? topIndex : 0);
    auto it = chartShapes.find(drawing->name());
    if (it == chartShapes.end()) it = chartShapes.emplace(drawing->name(), renamedIntoSlide(src->root(drawing))).first;
    auto share = [](Node n, const char* local) {
      bool ok = false;
      const double v = QString::fromUtf8(xml::child(n, ns::kP, local).text().get()).trimmed().toDouble(&ok);
      return ok && std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
    };
    const QSizeF frame = r.size() * kEmuPerUnit;
    const QPointF origin = r.topLeft() * kEmuPerUnit;
    struct Walk {
      State& s;
      std::shared_ptr<pptx::Part> was;
      QTransform groups, outside;
      ~Walk() { s.part = was, s.inChartShapes = false, s.groups = groups, s.outside = outside; }
    } walk{*this, part, groups, outside};
    part = drawing;
    inChartShapes = true;
    groups = QTransform();  // the chart is drawn at the size it shows
    outside = p.transform();
    for (Node anchor : xml::elements(it->second->document_element())) {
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
        drawShape(p, shape, 1, {});
      }
    }
  }

  // A copy of a chart's drawing with its chart-drawing elements renamed into the slide's
  // namespace (a prefix of its own, declared on the copy's root).
  static std::shared_ptr<pugi::xml_document> renamedIntoSlide(Node root) {
    auto copy = std::make_shared<pugi::xml_document>();
    Node top = copy->append_copy(root);
    if (!top) return copy;
    static constexpr const char* kPrefix = "korrin-slide";
    std::vector<Node> renamed;
    xml::walk(top, [&renamed](Node n) {
      if (n.type() == pugi::node_element && xml::uriOf(n) == ns::kCdr) renamed.push_back(n);
    });
    for (Node n : renamed) n.set_name((std::string(kPrefix) + ":" + std::string(xml::localName(n))).c_str());
    top.append_attribute((std::string("xmlns:") + kPrefix).c_str()).set_value(ns::kP);
    return copy;
  }

  // --- background ---------------------------------------------------------------------------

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
        phClr = theme.colorIn(ref);
        fill = theme.fillStyle(xml::toInt64(ref.attribute("idx").value(), 0));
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
    d_->charts.clear();
    d_->chartShapes.clear();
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
      d_->pictures.erase(it->first);
      d_->charts.erase(it->first);
      d_->chartShapes.erase(it->first);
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
