// One text body laid out in its box: paragraphs with their inherited properties, bullets and
// numbering, runs, breaks and tabs; kept until the shape changes.
#pragma once

#include "platform/render/Theme.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QTextLayout>

#include <pugixml.hpp>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace korrin::render {

struct TextContext {
  const Theme* theme = nullptr;
  std::vector<pugi::xml_node> bodyProperties;  // nearest first
  std::vector<pugi::xml_node> listStyles;      // nearest first
  // Defaults of the shape's style (fontRef) or a table style, below the runs' own.
  QColor styleColor;
  QString styleFont;
  std::optional<bool> styleBold;
  // Table cells: margins and anchoring come from the cell, not a bodyPr.
  bool cell = false;
  double cellInsets[4] = {0, 0, 0, 0};  // left, top, right, bottom (units)
  QString cellAnchor;
  QString cellVert;  // the cell's turn of its text ("vert", "vert270"...), as a bodyPr's vert
};

// Caps on what one body may make us lay out.
inline constexpr int kMaxParagraphs = 5000;
inline constexpr int kMaxCharacters = 200000;

class TextBlock {
 public:
  // box: the shape's own box in units (origin at the shape's top left).
  void layout(pugi::xml_node txBody, const TextContext& ctx, const QRectF& box);
  void paint(QPainter& painter) const { paintIn(painter, box_.height()); }
  // With the box's height settled later (a table row that grew).
  void paintIn(QPainter& painter, double height) const;
  // Insets and lines: the height the text needs (turned text: its longest line's length).
  double contentHeight() const { return rotation_ ? longest_ : insetTop_ + textHeight_ + insetBottom_; }
  // Lines over all paragraphs (for tests and fitting).
  int lineCount() const;
  bool empty() const { return paragraphs_.empty(); }
  // The rectangle the ink of the text may cover, in the box's coordinates, as paint() puts it.
  QRectF inkBounds() const;

 private:
  struct Bullet {
    QString text;
    QFont font;
    QColor color;
    QPointF pos;
  };
  struct Paragraph {
    std::unique_ptr<QTextLayout> layout;
    std::optional<Bullet> bullet;
  };
  std::vector<Paragraph> paragraphs_;
  mutable QPointF offset_;  // set by the last paint, with the height it had
  double insetTop_ = 0, insetBottom_ = 0, textHeight_ = 0, longest_ = 0;
  QString anchor_;
  int rotation_ = 0;  // 90 or 270 for vertical text
  QRectF box_;
};

}  // namespace korrin::render
