// Fills: brushes for solid and gradient fills, pattern brushes, pictures clipped to the path.
#include "platform/render/ShapeFill.h"

#include "platform/pptx/XmlNames.h"
#include "platform/render/Theme.h"
#include "platform/render/Units.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korrin::render {

namespace xml = pptx::xml;
namespace ns = pptx::ns;
using Node = pugi::xml_node;

namespace {

// Turns the a:tile attributes into plain numbers for fillTiled: offsets in points, scales as
// factors, alignment as fractions. An attribute that is left out takes the fallback given beside
// its name.
PictureTile tileOf(Node tile) {
  auto number = [&tile](const char* name, long long fallback) {
    return static_cast<double>(xml::toInt64(tile.attribute(name).value(), fallback));
  };
  PictureTile t;
  // Offsets come in EMU, 12700 to the point: a tx of 914400 gives 72 points.
  t.offset = QPointF(number("tx", 0) / 12700.0, number("ty", 0) / 12700.0);
  // Too small a tile would take the rasteriser forever to no purpose; none is negative.
  t.scale = QSizeF(std::clamp(number("sx", 100000) / 100000.0, 0.001, 100.0), std::clamp(number("sy", 100000) / 100000.0, 0.001, 100.0));
  // "x", "y" and "xy" are the values that mirror; with anything else, or no attribute, the tiles
  // repeat unmirrored.
  const std::string_view flip = tile.attribute("flip").value();
  t.flipX = flip == "x" || flip == "xy";
  t.flipY = flip == "y" || flip == "xy";
  // Without an algn the first tile starts at the top left, which gives an alignment of 0, 0.
  const std::string_view algn = tile.attribute("algn") ? tile.attribute("algn").value() : "tl";
  t.align.setX(algn.ends_with('l') ? 0.0 : algn.ends_with('r') ? 1.0 : 0.5);
  // The first letter decides the height: "bl" gives 1, while "l" starts with neither t nor b and
  // gives 0.5.
  t.align.setY(algn.starts_with('t') ? 0.0 : algn.starts_with('b') ? 1.0 : 0.5);
  return t;
}

// The picture's crop as an image, flipped copies beside and below it where the tile says: one
// period of the repeat.
QImage tileImage(const Picture& pic, const QRectF& crop, const PictureTile& t) {
  QImage img = pic.image;
  // A vector picture is drawn to pixels when there is no raster image. Each side is held between 1
  // and 4096, so that an odd default size can neither make an empty image nor a huge one.
  if (img.isNull() && pic.svg) {
    const QSize s = pic.svg->defaultSize().boundedTo(QSize(4096, 4096)).expandedTo(QSize(1, 1));
    img = QImage(s, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter sp(&img);
    pic.svg->render(&sp);
  }
  if (img.isNull()) return img;
  // The crop is in fractions of the picture: x 0.25 and width 0.5 of 400 pixels give pixels 100 to
  // 299. The intersection cuts off what a crop reaching past the edges would add.
  const QRect part = QRectF(crop.x() * img.width(), crop.y() * img.height(), crop.width() * img.width(), crop.height() * img.height())
                         .toRect() & img.rect();
  // A crop that leaves no pixels is ignored and the whole picture used.
  if (part != img.rect() && !part.isEmpty()) img = img.copy(part);
  if (!t.flipX && !t.flipY) return img;
  // A mirrored axis needs two copies before it repeats: 100 by 50 flipped across makes a period of
  // 200 by 50.
  QImage period(img.width() * (t.flipX ? 2 : 1), img.height() * (t.flipY ? 2 : 1), QImage::Format_ARGB32_Premultiplied);
  period.fill(Qt::transparent);
  QPainter pp(&period);
  pp.drawImage(0, 0, img);
  if (t.flipX) pp.drawImage(img.width(), 0, img.mirrored(true, false));
  if (t.flipY) pp.drawImage(0, img.height(), img.mirrored(false, true));
  // With both flips the fourth quarter has to be filled too, mirrored both ways, or each period
  // would have a transparent hole there.
  if (t.flipX && t.flipY) pp.drawImage(img.width(), img.height(), img.mirrored(true, true));
  return period;
}

// The picture repeated over the path at its own size (from its resolution, 96 dpi when it
// gives none) times the tile's scale, the first tile where the alignment and offset put it.
void fillTiled(QPainter& p, const QPainterPath& path, const Paint& paint, double unitsPerPoint) {
  // paint.tile must be set; fillPath checks that before it comes here.
  const PictureTile& t = *paint.tile;
  const QImage period = tileImage(paint.picture, paint.crop, t);
  if (period.isNull()) return;
  // The resolution is read from the picture itself, since a period with mirrored copies is a newly
  // made image that was not given it.
  const QImage& one = paint.picture.image.isNull() ? period : paint.picture.image;
  // From dots per metre to points per pixel: 3780 is about 96 dpi, so 72 / 96 = 0.75.
  auto pointsPerPixel = [](int dotsPerMeter) { return dotsPerMeter > 0 ? 72.0 / (dotsPerMeter * 0.0254) : 0.75; };
  // The painter's units that one pixel covers. At 96 dpi, a scale of 0.5 and one unit to the point
  // this is 0.375.
  const double kx = pointsPerPixel(one.dotsPerMeterX()) * t.scale.width() * unitsPerPoint;
  const double ky = pointsPerPixel(one.dotsPerMeterY()) * t.scale.height() * unitsPerPoint;
  // The size of one copy, not of the doubled period, because the alignment is about a single tile.
  const QSizeF tileSize(period.width() / (t.flipX ? 2.0 : 1.0) * kx, period.height() / (t.flipY ? 2.0 : 1.0) * ky);
  const QRectF box = t.area.isEmpty() ? path.boundingRect() : t.area;
  // The alignment shares out the room left beside one tile: a tile 100 wide in a box of 300 starts
  // at 0, 100 or 200 for 0, 0.5 or 1. The offset is added afterwards, unscaled by the tile's
  // scale.
  const QPointF first(box.left() + t.align.x() * (box.width() - tileSize.width()) + t.offset.x() * unitsPerPoint,
                      box.top() + t.align.y() * (box.height() - tileSize.height()) + t.offset.y() * unitsPerPoint);
  QBrush brush(period);
  // Scaled first, then moved. The other way round the start point would be scaled as well. The
  // texture brush repeats in both directions from there.
  brush.setTransform(QTransform::fromScale(kx, ky) * QTransform::fromTranslate(first.x(), first.y()));
  p.fillPath(path, brush);
}

// The picture with the blip's fill laid over it in its blend, the picture's own opacity kept.
Picture overlaid(const Theme& theme, Picture pic, Node overlay, const QColor& phClr) {
  // The overlay's colour is looked for in its solidFill; without a valid one, or without a raster
  // image to paint on, the picture goes back as it came.
  const QColor c = theme.colorIn(xml::child(overlay, ns::kA, "solidFill"), phClr);
  if (!c.isValid() || pic.image.isNull()) return pic;
  const std::string_view blend = overlay.attribute("blend").value();
  const QPainter::CompositionMode mode = blend == "mult"     ? QPainter::CompositionMode_Multiply
                                         : blend == "screen" ? QPainter::CompositionMode_Screen
                                         : blend == "darken" ? QPainter::CompositionMode_Darken
                                         : blend == "lighten" ? QPainter::CompositionMode_Lighten
                                                              : QPainter::CompositionMode_SourceOver;
  // A copy in a format QPainter can blend on. It stays untouched, as its alpha is needed again
  // after the colour is laid on.
  const QImage original = pic.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage img = original;
  QPainter p(&img);
  p.setCompositionMode(mode);
  p.fillRect(img.rect(), c);
  // The fill also coloured the transparent pixels. This step multiplies by the original's alpha: a
  // pixel of alpha 0.5 made opaque by the fill returns to 0.5.
  p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
  p.drawImage(0, 0, original);
  p.end();
  // fillTiled sizes its tiles by the resolution, so the new image has to carry the old one's.
  img.setDotsPerMeterX(pic.image.dotsPerMeterX());
  img.setDotsPerMeterY(pic.image.dotsPerMeterY());
  pic.image = img;
  return pic;
}

// Compares names without their prefix. noFill counts as a fill, so that "explicitly nothing" can
// be told from "not given".
bool isFill(Node n) {
  const std::string_view l = xml::localName(n);
  return l == "noFill" || l == "solidFill" || l == "gradFill" || l == "blipFill" || l == "pattFill" || l == "grpFill";
}

}  // namespace

// Looks at direct children and not deeper, so a fill nested in a line's properties is not taken
// for the shape's. An empty node comes back if there is none.
Node fillIn(Node props) {
  for (Node c : xml::elements(props))
    if (isFill(c)) return c;
  return {};
}

// Reads the fill into a Paint without touching a painter; fillPath does the drawing. Kind stays
// None for noFill, for names not handled here, and where a gradient has no usable stop or a
// picture is not valid.
Paint paintOf(const Theme& theme, Node fill, const QRectF& r, const QColor& phClr, Node groupFill, const PictureOf& picture) {
  Paint out;
  const std::string_view l = xml::localName(fill);
  if (l == "solidFill") {
    QColor c = theme.colorIn(fill, phClr);
    // A colour that cannot be resolved falls back to the style's colour, then to black, so a solid
    // fill still paints.
    if (!c.isValid()) c = phClr.isValid() ? phClr : QColor(Qt::black);
    out.kind = Paint::Kind::Brush;
    out.brush = QBrush(c);
  } else if (l == "pattFill") {
    QColor fg = theme.colorIn(xml::child(fill, ns::kA, "fgClr"), phClr);
    QColor bg = theme.colorIn(xml::child(fill, ns::kA, "bgClr"), phClr);
    if (!fg.isValid()) fg = Qt::black;
    if (!bg.isValid()) bg = Qt::white;
    out.kind = Paint::Kind::Pattern;
    // Name and colours are just kept here: the brush depends on the painter's pixels to the point,
    // which are known when fillPath runs.
    out.pattern = {fill.attribute("prst").value(), fg, bg};
    out.origin = r.topLeft();
  } else if (l == "gradFill") {
    QGradientStops stops;
    for (Node gs : xml::children(xml::child(fill, ns::kA, "gsLst"), ns::kA, "gs")) {
      QColor c = theme.colorIn(gs, phClr);
      if (!c.isValid()) continue;
      // Positions are in thousandths of a percent: 50000 becomes 0.5. QGradient takes 0 to 1,
      // hence the clamp.
      stops.append({std::clamp(static_cast<double>(xml::toInt64(gs.attribute("pos").value(), 0)) / 100000.0, 0.0, 1.0), c});
    }
    // QGradient wants its stops in rising order, which the file need not keep.
    std::sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (stops.isEmpty()) return out;
    out.kind = Paint::Kind::Brush;
    if (Node path = xml::child(fill, ns::kA, "path")) {
      Node ftr = xml::child(path, ns::kA, "fillToRect");
      auto f = [&](const char* n) { return static_cast<double>(xml::toInt64(ftr.attribute(n).value(), 0)) / 100000.0; };
      // The centre of the fillToRect, whose sides are insets from the box. With none, (0 + 1) / 2
      // gives the middle; l 100000 and r 0 give (1 + 1) / 2, the right edge.
      const QPointF c(r.left() + r.width() * (f("l") + (1 - f("r"))) / 2, r.top() + r.height() * (f("t") + (1 - f("b"))) / 2);
      // Half the diagonal, so that a gradient centred in the box ends exactly at its corners.
      QRadialGradient g(c, std::hypot(r.width(), r.height()) / 2);
      g.setStops(stops);
      out.brush = QBrush(g);
    } else {
      // The angle is in 60000ths of a degree, clockwise as y grows downwards. The default 5400000
      // is 90 degrees, top to bottom.
      const double ang = static_cast<double>(xml::toInt64(xml::child(fill, ns::kA, "lin").attribute("ang").value(), 5400000)) /
                         60000.0 * std::numbers::pi / 180.0;
      const QPointF c = r.center();
      // Half the box's extent along the gradient's direction, so the end colours fall on the
      // outermost corners: 200 by 100 at 45 degrees gives (141.4 + 70.7) / 2, about 106.
      const double half = (std::fabs(r.width() * std::cos(ang)) + std::fabs(r.height() * std::sin(ang))) / 2;
      const QPointF d(std::cos(ang) * half, std::sin(ang) * half);
      QLinearGradient g(c - d, c + d);
      g.setStops(stops);
      out.brush = QBrush(g);
    }
  } else if (l == "blipFill") {
    Node blip = xml::child(fill, ns::kA, "blip");
    out.picture = picture(blip);
    if (Node a = xml::child(blip, ns::kA, "alphaModFix"))
      out.opacity = std::clamp(static_cast<double>(xml::toInt64(a.attribute("amt").value(), 100000)) / 100000.0, 0.0, 1.0);
    if (Node o = xml::child(blip, ns::kA, "fillOverlay")) out.picture = overlaid(theme, out.picture, o, phClr);
    out.crop = pictureCrop(fill);
    if (Node tile = xml::child(fill, ns::kA, "tile")) {
      out.tile = tileOf(tile);
      // Tiles line up with the shape's box, which can differ from the bounds of the path being
      // filled.
      out.tile->area = r;
    }
    if (out.picture.valid()) out.kind = Paint::Kind::Picture;
  } else if (l == "grpFill" && groupFill) {
    // The group's fill is read with no group behind it, so a grpFill inside it comes out as None
    // and the recursion ends after one step.
    return paintOf(theme, groupFill, r, phClr, {}, picture);
  }
  return out;
}

void fillPath(QPainter& p, const QPainterPath& path, const Paint& paint, double unitsPerPoint) {
  if (paint.opacity < 1) {
    p.save();
    // Multiplied into the painter's own opacity: 0.5 on the painter and 0.4 on the paint draw at
    // 0.2. The copy has opacity 1, so the call below does not come back here.
    p.setOpacity(p.opacity() * paint.opacity);
    Paint opaque = paint;
    opaque.opacity = 1;
    fillPath(p, path, opaque, unitsPerPoint);
    p.restore();
    return;
  }
  if (paint.kind == Paint::Kind::Brush) {
    p.fillPath(path, paint.brush);
  } else if (paint.kind == Paint::Kind::Pattern) {
    // Built anew at each call, because its tile is made for the pixels of this painter's current
    // transform.
    p.fillPath(path, patternBrush(p, paint.pattern, paint.origin, unitsPerPoint));
  } else if (paint.kind == Paint::Kind::Picture && paint.tile) {
    fillTiled(p, path, paint, unitsPerPoint);
  } else if (paint.kind == Paint::Kind::Picture) {
    // The clip is narrowed, not replaced, so one already set still holds; restore then takes the
    // path's clip away again.
    p.save();
    p.setClipPath(path, Qt::IntersectClip);
    drawPicture(p, paint.picture, paint.crop, path.boundingRect());
    p.restore();
  }
}

// Unites the parts so that overlaps count once. Without parts the path itself is the area;
// o.filled is not looked at here.
QPainterPath fillArea(const Outline& o) {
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
  // A single flat colour can be recomputed for each shade; gradients, patterns and pictures
  // cannot, and get a layer on top instead.
  const bool solid = paint.kind == Paint::Kind::Brush && paint.brush.style() == Qt::SolidPattern;
  // A see-through colour would show twice where a part lies over another: each part keeps
  // only what the later ones leave.
  const bool seeThrough = solid && paint.brush.color().alpha() < 255;
  // Parts are painted in their order, later ones over earlier ones.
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
      // Moves a channel part of the way to white or black: 100 lightened by 0.4 is 100 + 155 * 0.4
      // = 162, darkened 60. The tiny addition keeps a result just under a whole number from being
      // cut to the one below.
      auto mix = [&](int v, int to) { return static_cast<int>(v + (to - v) * by + 1e-6); };
      p.fillPath(area, QColor(mix(c.red(), toward.red()), mix(c.green(), toward.green()),
                              mix(c.blue(), toward.blue()), c.alpha()));
    } else if (paint.kind != Paint::Kind::None) {
      // The part's paint first, then white or black at an alpha of 0.4 or 0.2, which over an
      // opaque paint gives the same mix as above.
      fillPath(p, f.path, paint);
      QColor veil = toward;
      veil.setAlphaF(static_cast<float>(by));
      p.fillPath(f.path, veil);
    }
  }
}

}  // namespace korrin::render
