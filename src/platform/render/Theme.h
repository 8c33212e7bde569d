// The theme of a master as drawing needs it: scheme colours through the colour map, the
// major and minor fonts, the fill, line and background style lists; and colour elements
// with their transforms.
#pragma once

#include <QColor>
#include <QString>

#include <pugixml.hpp>

#include <map>
#include <string>
#include <vector>

namespace korrin::render {

class Theme {
 public:
  // clrMap: the master's p:clrMap; override: a slide's or layout's p:clrMapOvr (may be null).
  void load(pugi::xml_node themeRoot, pugi::xml_node clrMap, pugi::xml_node override);

  // A scheme name as shapes use it ("tx1", "accent2", "dk1"...), mapped and resolved.
  QColor scheme(const std::string& name) const;
  // One colour element (a:srgbClr, a:schemeClr...) with its transforms; phClr stands for
  // the colour of a style reference.
  QColor color(pugi::xml_node element, const QColor& phClr = QColor()) const;
  // The first colour element below parent; invalid when there is none.
  QColor colorIn(pugi::xml_node parent, const QColor& phClr = QColor()) const;
  // "+mj-lt" and "+mn-lt" become the theme's typefaces.
  QString font(const QString& typeface) const;

  // 1-based style indexes as fillRef, lnRef and bgRef carry them; null when out of range.
  pugi::xml_node fillStyle(long long idx) const;
  pugi::xml_node lineStyle(long long idx) const;

  QString majorFont = QStringLiteral("Calibri Light");
  QString minorFont = QStringLiteral("Calibri");

 private:
  std::map<std::string, QColor> colors_;
  std::map<std::string, std::string> map_;
  std::vector<pugi::xml_node> fills_, lines_, bgFills_;
};

bool isColorElement(pugi::xml_node n);

// A tint or shade as colour transforms make them, in linear light: `k` of the colour, the rest
// white (a tint) or black (a shade).
QColor tinted(const QColor& c, double k);
QColor shaded(const QColor& c, double k);

}  // namespace korrin::render
