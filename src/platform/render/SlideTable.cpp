// Tables: the style's parts applied per cell in the order that lets the nearer part win,
// text measured before anything is drawn, then fills, text and borders in passes.
#include "platform/render/SlideTable.h"

#include "platform/pptx/TextBody.h"
#include "platform/pptx/XmlNames.h"
#include "platform/render/ShapeLine.h"
#include "platform/render/TextBlock.h"
#include "platform/render/Theme.h"
#include "platform/render/Units.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace korrin::render {

namespace xml = pptx::xml;
namespace ns = pptx::ns;
using Node = pugi::xml_node;

namespace {

struct CellStyle {
  Node fill;          // a fill element, or a fillRef
  QColor fillRefColor;
  Node borders[6];    // left, right, top, bottom, insideH, insideV (a:ln elements)
  std::optional<bool> bold;
  QColor textColor;
};

Node tableStyle(Node tbl, TableHost& host) {
  Node tblPr = xml::child(tbl, ns::kA, "tblPr");
  if (Node inline_ = xml::child(tblPr, ns::kA, "tableStyle")) return inline_;
  const std::string id = xml::child(tblPr, ns::kA, "tableStyleId").text().get();
  if (id.empty()) return {};
  Node root = host.tableStyles();
  for (Node s : xml::children(root, ns::kA, "tblStyle"))
    if (id == s.attribute("styleId").value()) return s;
  return {};
}

void applyStylePart(const Theme& theme, Node part, CellStyle& cs) {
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

struct Cell {
  Node tc;
  CellStyle cs;
  std::size_t span = 1, rowSpan = 1;
  bool merged = false;
  const TextBlock* text = nullptr;
};

// The table's flags that pick the style's parts.
struct StyleFlags {
  bool firstRow, lastRow, firstCol, lastCol, bandRow, bandCol;
};

// The style's parts that apply to the cell at r, c, the nearer ones later.
void styleCell(const Theme& theme, Node style, const StyleFlags& f, std::size_t r, std::size_t c, std::size_t nr,
               std::size_t nc, CellStyle& cs) {
  applyStylePart(theme, xml::child(style, ns::kA, "wholeTbl"), cs);
  const std::size_t br = f.firstRow ? r - 1 : r, bc = f.firstCol ? c - 1 : c;
  if (f.bandRow && !(f.firstRow && r == 0) && !(f.lastRow && r == nr - 1))
    applyStylePart(theme, xml::child(style, ns::kA, br % 2 == 0 ? "band1H" : "band2H"), cs);
  if (f.bandCol && !(f.firstCol && c == 0) && !(f.lastCol && c == nc - 1))
    applyStylePart(theme, xml::child(style, ns::kA, bc % 2 == 0 ? "band1V" : "band2V"), cs);
  if (f.lastCol && c == nc - 1) applyStylePart(theme, xml::child(style, ns::kA, "lastCol"), cs);
  if (f.firstCol && c == 0) applyStylePart(theme, xml::child(style, ns::kA, "firstCol"), cs);
  if (f.lastRow && r == nr - 1) applyStylePart(theme, xml::child(style, ns::kA, "lastRow"), cs);
  if (f.firstRow && r == 0) applyStylePart(theme, xml::child(style, ns::kA, "firstRow"), cs);
}

// The cell's text laid out once to measure; its row's height is settled after every row is.
const TextBlock* layOutCell(const Cell& cell, double width, double height, TableHost& host) {
  Node body = pptx::text::body(cell.tc);
  if (!body) return nullptr;
  Node tcPr = xml::child(cell.tc, ns::kA, "tcPr");
  TextContext ctx;
  ctx.theme = &host.theme();
  ctx.cell = true;
  ctx.cellInsets[0] = units(xml::toInt64(tcPr.attribute("marL").value(), 91440));
  ctx.cellInsets[1] = units(xml::toInt64(tcPr.attribute("marT").value(), 45720));
  ctx.cellInsets[2] = units(xml::toInt64(tcPr.attribute("marR").value(), 91440));
  ctx.cellInsets[3] = units(xml::toInt64(tcPr.attribute("marB").value(), 45720));
  ctx.cellAnchor = QString::fromLatin1(tcPr.attribute("anchor").value());
  ctx.cellVert = QString::fromLatin1(tcPr.attribute("vert").value());
  ctx.styleBold = cell.cs.bold;
  ctx.styleColor = cell.cs.textColor;
  return &host.cellText(body, QSizeF(width, height), std::move(ctx));
}

// Borders: the cell's own, else the style's (outer edges, then inside lines).
void drawBorders(QPainter& p, const Theme& theme, const Cell& cell, const QRectF& rect, bool firstR, bool firstC, bool lastR,
                 bool lastC) {
  Node tcPr = xml::child(cell.tc, ns::kA, "tcPr");
  struct Edge {
    const char* own;
    Node styled;
    QLineF line;
  } edges[4] = {
      {"lnL", firstC ? cell.cs.borders[0] : cell.cs.borders[5], QLineF(rect.topLeft(), rect.bottomLeft())},
      {"lnR", lastC ? cell.cs.borders[1] : cell.cs.borders[5], QLineF(rect.topRight(), rect.bottomRight())},
      {"lnT", firstR ? cell.cs.borders[2] : cell.cs.borders[4], QLineF(rect.topLeft(), rect.topRight())},
      {"lnB", lastR ? cell.cs.borders[3] : cell.cs.borders[4], QLineF(rect.bottomLeft(), rect.bottomRight())},
  };
  for (const Edge& e : edges) {
    Node ln = xml::child(tcPr, ns::kA, e.own);
    if (!ln) ln = e.styled;
    if (!ln) continue;
    Line line = lineOf(theme, ln, Node());
    if (!line.visible) continue;
    p.setPen(line.pen);
    p.drawLine(e.line);
  }
}

}  // namespace

QRectF drawTable(QPainter& p, Node tbl, TableHost& host) {
  const Theme& theme = host.theme();
  std::vector<double> cols;
  for (Node g : xml::children(xml::child(tbl, ns::kA, "tblGrid"), ns::kA, "gridCol"))
    cols.push_back(units(std::clamp(xml::toInt64(g.attribute("w").value(), 0), 0LL, 51206400LL)));
  const auto rows = xml::children(tbl, ns::kA, "tr");
  if (cols.empty() || rows.empty() || cols.size() > 1000 || rows.size() > 10000) return {};
  Node tblPr = xml::child(tbl, ns::kA, "tblPr");
  auto flag = [&tblPr](const char* name) { return xml::toBool(tblPr.attribute(name).value(), false); };
  const StyleFlags flags{flag("firstRow"), flag("lastRow"), flag("firstCol"), flag("lastCol"), flag("bandRow"), flag("bandCol")};
  Node style = tableStyle(tbl, host);
  const std::size_t nr = rows.size(), nc = cols.size();

  std::vector<double> x(nc + 1, 0);
  for (std::size_t c = 0; c < nc; ++c) x[c + 1] = x[c] + cols[c];

  // Each row holds the cells its XML holds (a cell stands in the grid column of its place in
  // the row), so a grid declared without cells costs nothing.
  std::vector<std::vector<Cell>> grid(nr);
  std::vector<double> heights(nr, 0);
  for (std::size_t r = 0; r < nr; ++r) {
    heights[r] = units(std::clamp(xml::toInt64(rows[r].attribute("h").value(), 0), 0LL, 51206400LL));
    const auto tcs = xml::children(rows[r], ns::kA, "tc");
    grid[r].resize(std::min(nc, tcs.size()));
    for (std::size_t c = 0; c < grid[r].size(); ++c) {
      Cell& cell = grid[r][c];
      cell.tc = tcs[c];
      cell.span = static_cast<std::size_t>(std::clamp<long long>(xml::toInt64(tcs[c].attribute("gridSpan").value(), 1), 1, static_cast<long long>(nc - c)));
      cell.rowSpan = static_cast<std::size_t>(std::clamp<long long>(xml::toInt64(tcs[c].attribute("rowSpan").value(), 1), 1, static_cast<long long>(nr - r)));
      cell.merged = xml::toBool(tcs[c].attribute("hMerge").value(), false) || xml::toBool(tcs[c].attribute("vMerge").value(), false);
      styleCell(theme, style, flags, r, c, nr, nc, cell.cs);
    }
  }
  // Lay out the text of each cell; rows grow to hold it.
  for (std::size_t r = 0; r < nr; ++r) {
    for (std::size_t c = 0; c < grid[r].size(); ++c) {
      Cell& cell = grid[r][c];
      if (!cell.tc || cell.merged) continue;
      // Turned text wraps at the height the file gives its rows.
      double height = 0;
      for (std::size_t k = r; k < std::min(nr, r + cell.rowSpan); ++k) height += heights[k];
      cell.text = layOutCell(cell, x[std::min(nc, c + cell.span)] - x[c], height, host);
      if (cell.text && cell.rowSpan == 1) heights[r] = std::max(heights[r], cell.text->contentHeight());
    }
  }
  std::vector<double> y(nr + 1, 0);
  for (std::size_t r = 0; r < nr; ++r) y[r + 1] = y[r] + heights[r];

  auto cellRect = [&](std::size_t r, std::size_t c) {
    const Cell& cell = grid[r][c];
    return QRectF(x[c], y[r], x[std::min(nc, c + cell.span)] - x[c], y[std::min(nr, r + cell.rowSpan)] - y[r]);
  };
  // Fills.
  for (std::size_t r = 0; r < nr; ++r)
    for (std::size_t c = 0; c < grid[r].size(); ++c) {
      const Cell& cell = grid[r][c];
      if (!cell.tc || cell.merged) continue;
      const QRectF rect = cellRect(r, c);
      Node fill = fillIn(xml::child(cell.tc, ns::kA, "tcPr"));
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
        fillPath(p, path, host.cellPaint(fill, rect, phClr));
      }
    }
  // Text.
  for (std::size_t r = 0; r < nr; ++r)
    for (std::size_t c = 0; c < grid[r].size(); ++c) {
      const Cell& cell = grid[r][c];
      if (!cell.text || cell.merged) continue;
      const QRectF rect = cellRect(r, c);
      p.save();
      p.translate(rect.topLeft());
      cell.text->paintIn(p, rect.height());
      p.restore();
    }
  for (std::size_t r = 0; r < nr; ++r)
    for (std::size_t c = 0; c < grid[r].size(); ++c) {
      const Cell& cell = grid[r][c];
      if (!cell.tc || cell.merged) continue;
      drawBorders(p, theme, cell, cellRect(r, c), r == 0, c == 0, r + cell.rowSpan >= nr, c + cell.span >= nc);
    }
  return QRectF(0, 0, x[nc], y[nr]);
}

}  // namespace korrin::render
