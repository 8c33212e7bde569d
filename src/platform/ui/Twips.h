// Window geometry in twips (points x 20; 1440 per inch), so that placement formulas written
// in twips work unchanged at any screen resolution.
#pragma once

#include <QRect>

class QWidget;

namespace korrin::ui {

inline constexpr double kTwipsPerPoint = 20.0;
inline constexpr double kTwipsPerInch = 1440.0;

// Twips per screen pixel for the widget's screen (15 at 96 dpi); the primary screen's when
// the widget is null.
double twipsPerPixelX(const QWidget* widget = nullptr);
double twipsPerPixelY(const QWidget* widget = nullptr);

inline double pointsToTwips(double points) { return points * kTwipsPerPoint; }

// A window's outer position and size, in twips.
struct TwipsRect {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

// A position or size set through these helpers reads back exactly as set while the window
// stays where they put it.
TwipsRect geometryTwips(const QWidget& window);
void setGeometryTwips(QWidget& window, const TwipsRect& r);
void moveTwips(QWidget& window, double left, double top);
void resizeTwips(QWidget& window, double width, double height);
// Centres the window on the primary screen, computed in twips; nothing without a screen.
void centreOnScreen(QWidget& window);

}  // namespace korrin::ui
