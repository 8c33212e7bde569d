// Scheme colours and DrawingML colour transforms.
#include "platform/render/Theme.h"

#include "platform/pptx/XmlNames.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>

namespace korrin::render {
namespace {

namespace xml = pptx::xml;
namespace ns = pptx::ns;

// Turns a theme's colour scheme, fonts and style lists into lookup tables and resolves colour
// elements to QColor. Theme::load fills the tables first; color() then picks a base colour by
// element name, sending scheme names through scheme(), and hands it to transform(), which applies
// the child elements in turn. A base colour that can't be resolved comes out black, whereas
// colorIn() returns an invalid colour when it finds no colour element. The style lists hold
// pugixml handles, which don't own their nodes, so the theme's document must outlive the Theme.
double percent(pugi::xml_node n) { return static_cast<double>(xml::toInt64(n.attribute("val").value(), 100000)) / 100000.0; }

QColor fromHex(const char* hex) {
  const QString s = QString::fromLatin1(hex);
  if (s.size() != 6) return QColor(Qt::black);
  bool ok = false;
  const uint v = s.toUInt(&ok, 16);
  return ok ? QColor::fromRgb(QRgb(0xff000000u | v)) : QColor(Qt::black);
}

QColor presetColor(std::string_view name) {
  std::string n(name);
  // The DrawingML names with "dk", "lt" and "med" prefixes that SVG writes out in full.
  static const std::pair<const char*, const char*> prefixes[] = {{"dk", "dark"}, {"lt", "light"}, {"med", "medium"}};
  // The upper-case check spares names already written out: "medAquamarine" becomes
  // "mediumAquamarine", while "mediumBlue" has a lower-case letter after "med" and stays as it is.
  for (const auto& [from, to] : prefixes)
    if (n.rfind(from, 0) == 0 && n.size() > std::strlen(from) && std::isupper(static_cast<unsigned char>(n[std::strlen(from)])))
      n = to + n.substr(std::strlen(from));
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  QColor c = QColor::fromString(QString::fromStdString(n));
  return c.isValid() ? c : QColor(Qt::black);
}

// Linear-light component arithmetic for tint and shade, as the format describes them.
double toLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double fromLinear(double c) {
  c = std::clamp(c, 0.0, 1.0);
  return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

QColor linearly(const QColor& c, const std::function<double(double)>& f) {
  // The function sees linear light, and fromLinear clamps its result to 0..1 before encoding it
  // again. Alpha is no light value and passes through unchanged.
  auto g = [&](float comp) { return static_cast<float>(fromLinear(f(toLinear(comp)))); };
  return QColor::fromRgbF(g(c.redF()), g(c.greenF()), g(c.blueF()), c.alphaF());
}

}  // namespace

QColor tinted(const QColor& c, double k) {
  k = std::clamp(k, 0.0, 1.0);
  // Scales the distance to white: black with k = 0.4 gets 1 - (1 - 0) * 0.4 = 0.6 linear in each
  // channel, and k = 1 changes nothing.
  return linearly(c, [k](double lin) { return 1.0 - (1.0 - lin) * k; });
}

QColor shaded(const QColor& c, double k) {
  k = std::clamp(k, 0.0, 1.0);
  return linearly(c, [k](double lin) { return lin * k; });
}

namespace {

QColor transform(QColor c, pugi::xml_node element) {
  for (pugi::xml_node t = element.first_child(); t; t = t.next_sibling()) {
    if (t.type() != pugi::node_element) continue;
    const std::string_view l = xml::localName(t);
    const double v = percent(t);
    if (l == "alpha") {
      c.setAlphaF(static_cast<float>(std::clamp(v, 0.0, 1.0)));
    } else if (l == "alphaMod") {
      c.setAlphaF(static_cast<float>(std::clamp(c.alphaF() * v, 0.0, 1.0)));
    } else if (l == "alphaOff") {
      c.setAlphaF(static_cast<float>(std::clamp(c.alphaF() + v, 0.0, 1.0)));
    } else if (l == "lumMod" || l == "lumOff" || l == "satMod" || l == "satOff" || l == "hueMod" || l == "hueOff" ||
               l == "lum" || l == "sat" || l == "hue") {
      float h, s, li, a;
      c.getHslF(&h, &s, &li, &a);
      // Qt reports a hue of -1 for greys; 0 gives the arithmetic below a real angle to start from.
      if (h < 0) h = 0;
      if (l == "lumMod") li = static_cast<float>(li * v);
      else if (l == "lumOff") li = static_cast<float>(li + v);
      else if (l == "lum") li = static_cast<float>(v);
      else if (l == "satMod") s = static_cast<float>(s * v);
      else if (l == "satOff") s = static_cast<float>(s + v);
      else if (l == "sat") s = static_cast<float>(v);
      else {
        // Hue angles count 60000ths of a degree, so 5400000 is 90 degrees. Only hueMod is a
        // percentage and uses v.
        const double deg = static_cast<double>(xml::toInt64(t.attribute("val").value(), 0)) / 60000.0;
        double hue = h * 360.0;
        if (l == "hueMod") hue *= v;
        else if (l == "hueOff") hue += deg;
        else hue = deg;
        // fmod keeps the sign of its first argument, hence the added turn: -30 becomes 330, and
        // the outer fmod brings 390 back to 30.
        hue = std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0);
        h = static_cast<float>(hue / 360.0);
      }
      // Clamping after each step means that an overshoot is lost, not carried into the next
      // transform.
      c = QColor::fromHslF(h, std::clamp(s, 0.0f, 1.0f), std::clamp(li, 0.0f, 1.0f), a);
    } else if (l == "tint") {
      c = tinted(c, v);
    } else if (l == "shade") {
      c = shaded(c, v);
    } else if (l == "comp") {
      float h, s, li, a;
      c.getHslF(&h, &s, &li, &a);
      // Half a turn round the colour wheel: hue 0.75 becomes 0.25. A grey's -1 is raised to 0
      // first, which doesn't show because its saturation is 0.
      c = QColor::fromHslF(std::fmod(std::max(h, 0.0f) + 0.5f, 1.0f), s, li, a);
    } else if (l == "inv") {
      c = QColor::fromRgbF(1 - c.redF(), 1 - c.greenF(), 1 - c.blueF(), c.alphaF());
    } else if (l == "gray") {
      const int g = qGray(c.rgb());
      c = QColor(g, g, g, c.alpha());
    }
  }
  return c;
}

}  // namespace

bool isColorElement(pugi::xml_node n) {
  if (n.type() != pugi::node_element) return false;
  const std::string_view l = xml::localName(n);
  return l == "srgbClr" || l == "schemeClr" || l == "sysClr" || l == "prstClr" || l == "hslClr" || l == "scrgbClr";
}

void Theme::load(pugi::xml_node themeRoot, pugi::xml_node clrMap, pugi::xml_node override) {
  pugi::xml_node elements = xml::child(themeRoot, ns::kA, "themeElements");
  colors_.clear();
  // Defaults of the stock theme, for a master without one.
  colors_["dk1"] = Qt::black;
  colors_["lt1"] = Qt::white;
  colors_["dk2"] = fromHex("44546A");
  colors_["lt2"] = fromHex("E7E6E6");
  const char* accents[] = {"4472C4", "ED7D31", "A5A5A5", "FFC000", "5B9BD5", "70AD47"};
  for (int i = 0; i < 6; ++i) colors_["accent" + std::to_string(i + 1)] = fromHex(accents[i]);
  colors_["hlink"] = fromHex("0563C1");
  colors_["folHlink"] = fromHex("954F72");
  for (pugi::xml_node c : xml::elements(xml::child(elements, ns::kA, "clrScheme"))) {
    // Only the first colour element of a scheme entry counts; an entry without one keeps the
    // default set above.
    pugi::xml_node value;
    for (pugi::xml_node v : xml::elements(c))
      if (isColorElement(v)) {
        value = v;
        break;
      }
    if (value) colors_[std::string(xml::localName(c))] = color(value);
  }
  // Later writes win: these defaults, then the master's map, then the override, which replaces
  // just the names it lists. A null node has no attributes, so its loop does nothing.
  map_ = {{"bg1", "lt1"}, {"tx1", "dk1"}, {"bg2", "lt2"}, {"tx2", "dk2"}};
  for (pugi::xml_attribute a = clrMap.first_attribute(); a; a = a.next_attribute()) map_[a.name()] = a.value();
  if (pugi::xml_node o = xml::child(override, ns::kA, "overrideClrMapping"))
    for (pugi::xml_attribute a = o.first_attribute(); a; a = a.next_attribute()) map_[a.name()] = a.value();

  pugi::xml_node fonts = xml::child(elements, ns::kA, "fontScheme");
  auto latin = [&](const char* which, QString& out) {
    const char* t = xml::child(xml::child(fonts, ns::kA, which), ns::kA, "latin").attribute("typeface").value();
    // pugixml returns an empty string for a missing node or attribute, so a theme without this
    // typeface leaves the font as it was.
    if (*t) out = QString::fromUtf8(t);
  };
  latin("majorFont", majorFont);
  latin("minorFont", minorFont);

  pugi::xml_node fmt = xml::child(elements, ns::kA, "fmtScheme");
  // Document order is kept because style references are positions in these lists; see fillStyle()
  // and lineStyle().
  fills_ = xml::elements(xml::child(fmt, ns::kA, "fillStyleLst"));
  lines_ = xml::elements(xml::child(fmt, ns::kA, "lnStyleLst"));
  bgFills_ = xml::elements(xml::child(fmt, ns::kA, "bgFillStyleLst"));
}

QColor Theme::scheme(const std::string& name) const {
  std::string key = name;
  // The map is applied once, not followed further. A name it lacks, such as "dk1" under the
  // default map, is looked up directly.
  if (auto m = map_.find(key); m != map_.end()) key = m->second;
  auto it = colors_.find(key);
  return it == colors_.end() ? QColor(Qt::black) : it->second;
}

QColor Theme::color(pugi::xml_node e, const QColor& phClr) const {
  const std::string_view l = xml::localName(e);
  QColor c(Qt::black);
  if (l == "srgbClr") {
    c = fromHex(e.attribute("val").value());
  } else if (l == "schemeClr") {
    const std::string v = e.attribute("val").value();
    c = v == "phClr" ? (phClr.isValid() ? phClr : QColor(Qt::black)) : scheme(v);
  } else if (l == "sysClr") {
    // The recorded lastClr is preferred to the system colour's name; without it only "window" is
    // white.
    c = *e.attribute("lastClr").value() ? fromHex(e.attribute("lastClr").value())
        : std::string_view(e.attribute("val").value()) == "window" ? QColor(Qt::white) : QColor(Qt::black);
  } else if (l == "prstClr") {
    c = presetColor(e.attribute("val").value());
  } else if (l == "scrgbClr") {
    // These components are linear light, so they need encoding: 50000 is 0.5 linear and about
    // 0.735 in the QColor.
    auto comp = [&](const char* n) { return fromLinear(static_cast<double>(xml::toInt64(e.attribute(n).value(), 0)) / 100000.0); };
    c = QColor::fromRgbF(static_cast<float>(comp("r")), static_cast<float>(comp("g")), static_cast<float>(comp("b")));
  } else if (l == "hslClr") {
    const double h = static_cast<double>(xml::toInt64(e.attribute("hue").value(), 0)) / 60000.0 / 360.0;
    const double s = static_cast<double>(xml::toInt64(e.attribute("sat").value(), 0)) / 100000.0;
    const double li = static_cast<double>(xml::toInt64(e.attribute("lum").value(), 0)) / 100000.0;
    // Subtracting the floor wraps the hue into one turn: -90 degrees is -0.25 and becomes 0.75.
    c = QColor::fromHslF(static_cast<float>(std::clamp(h - std::floor(h), 0.0, 1.0)), static_cast<float>(std::clamp(s, 0.0, 1.0)),
                         static_cast<float>(std::clamp(li, 0.0, 1.0)));
  }
  return transform(c, e);
}

QColor Theme::colorIn(pugi::xml_node parent, const QColor& phClr) const {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (isColorElement(c)) return color(c, phClr);
  return QColor();
}

QString Theme::font(const QString& typeface) const {
  // Only the first three characters are compared, so any suffix after "+mj" or "+mn" gives the
  // same latin typeface.
  if (typeface.startsWith(QLatin1String("+mj"))) return majorFont;
  if (typeface.startsWith(QLatin1String("+mn"))) return minorFont;
  return typeface;
}

pugi::xml_node Theme::fillStyle(long long idx) const {
  // Indexes from 1001 address the background fills: 1001 is the first of them, as 1 is the first
  // ordinary fill. Index 0 matches neither range and gives a null node.
  if (idx >= 1001 && idx - 1001 < static_cast<long long>(bgFills_.size())) return bgFills_[static_cast<std::size_t>(idx - 1001)];
  if (idx >= 1 && idx <= static_cast<long long>(fills_.size())) return fills_[static_cast<std::size_t>(idx - 1)];
  return {};
}

pugi::xml_node Theme::lineStyle(long long idx) const {
  if (idx >= 1 && idx <= static_cast<long long>(lines_.size())) return lines_[static_cast<std::size_t>(idx - 1)];
  return {};
}

}  // namespace korrin::render
