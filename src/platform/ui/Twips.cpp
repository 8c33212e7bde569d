// Conversion between twips and the screen's pixels.
#include "platform/ui/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace korrin::ui {
namespace {

QScreen* screenOf(const QWidget* w) {
  if (w) {
    if (QScreen* s = w->screen()) return s;
  }
  return QGuiApplication::primaryScreen();
}

double twipsPerPixel(double dpi) { return kTwipsPerInch / (dpi > 0 ? dpi : 96.0); }

int px(double twips, double perPixel) { return static_cast<int>(std::lround(twips / perPixel)); }

// A value set in twips reads back as set while the window stays on the pixel it was put on,
// so that placement formulas that read a window's position or size see their own numbers.
constexpr const char* kRemembered = "korrinTwips";

struct Remembered {
  TwipsRect twips;
  QRect pixels;
  bool hasPos = false;
  bool hasSize = false;
};

Remembered remembered(const QWidget& w) {
  const QVariant v = w.property(kRemembered);
  if (!v.isValid()) return {};
  const QVariantList l = v.toList();
  if (l.size() != 7) return {};
  Remembered r;
  r.twips = {l[0].toDouble(), l[1].toDouble(), l[2].toDouble(), l[3].toDouble()};
  r.pixels = l[4].toRect();
  r.hasPos = l[5].toBool();
  r.hasSize = l[6].toBool();
  return r;
}

void remember(QWidget& w, const Remembered& r) {
  w.setProperty(kRemembered, QVariantList{r.twips.left, r.twips.top, r.twips.width, r.twips.height,
                                          r.pixels, r.hasPos, r.hasSize});
}

QRect outer(const QWidget& w) { return w.isWindow() ? w.frameGeometry() : w.geometry(); }

}  // namespace

double twipsPerPixelX(const QWidget* w) {
  QScreen* s = screenOf(w);
  return twipsPerPixel(s ? s->logicalDotsPerInchX() : 96.0);
}

double twipsPerPixelY(const QWidget* w) {
  QScreen* s = screenOf(w);
  return twipsPerPixel(s ? s->logicalDotsPerInchY() : 96.0);
}

TwipsRect geometryTwips(const QWidget& w) {
  const double tx = twipsPerPixelX(&w);
  const double ty = twipsPerPixelY(&w);
  // The outer frame for windows, as a window's Left/Top/Width/Height are measured.
  const QRect frame = outer(w);
  TwipsRect r{frame.x() * tx, frame.y() * ty, frame.width() * tx, frame.height() * ty};
  const Remembered m = remembered(w);
  if (m.hasPos && m.pixels.topLeft() == frame.topLeft()) {
    r.left = m.twips.left;
    r.top = m.twips.top;
  }
  if (m.hasSize && m.pixels.size() == frame.size()) {
    r.width = m.twips.width;
    r.height = m.twips.height;
  }
  return r;
}

void setGeometryTwips(QWidget& w, const TwipsRect& r) {
  resizeTwips(w, r.width, r.height);
  moveTwips(w, r.left, r.top);
}

void moveTwips(QWidget& w, double left, double top) {
  w.move(px(left, twipsPerPixelX(&w)), px(top, twipsPerPixelY(&w)));
  Remembered m = remembered(w);
  const QRect now = outer(w);
  if (m.pixels.size() != now.size()) m.hasSize = false;
  m.twips.left = left;
  m.twips.top = top;
  m.pixels = now;
  m.hasPos = true;
  remember(w, m);
}

void resizeTwips(QWidget& w, double width, double height) {
  // The frame is part of a window's size; what is left is the client area.
  const QSize frameExtra = w.isWindow() ? w.frameGeometry().size() - w.geometry().size() : QSize();
  w.resize(qMax(0, px(width, twipsPerPixelX(&w)) - frameExtra.width()),
           qMax(0, px(height, twipsPerPixelY(&w)) - frameExtra.height()));
  Remembered m = remembered(w);
  const QRect now = outer(w);
  if (m.pixels.topLeft() != now.topLeft()) m.hasPos = false;
  m.twips.width = width;
  m.twips.height = height;
  m.pixels = now;
  m.hasSize = true;
  remember(w, m);
}

void centreOnScreen(QWidget& window) {
  const TwipsRect self = geometryTwips(window);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const double screenWidth = screen->geometry().width() * twipsPerPixelX(&window);
    const double screenHeight = screen->geometry().height() * twipsPerPixelY(&window);
    moveTwips(window, (screenWidth - self.width) / 2, (screenHeight - self.height) / 2);
  }
}

}  // namespace korrin::ui
