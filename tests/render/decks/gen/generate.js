// Writes the decks of tests/render/decks through pptxgenjs, so that scripts/render-compare
// measures the renderer on files another program wrote: shapes, text styles, tables,
// pictures and charts of every kind. Run by hand (the registry is not reached in CI):
//   cd tests/render/decks/gen && npm ci && node generate.js
"use strict";
const fs = require("fs");
const path = require("path");
const PptxGenJS = require("pptxgenjs");
const { chartDecks } = require("./chart-decks");

const out = path.resolve(__dirname, "..");
const media = (file, type) => `${type};base64,` + fs.readFileSync(path.join(__dirname, file)).toString("base64");

function deck(title) {
  const p = new PptxGenJS();
  p.layout = "LAYOUT_16x9"; // 10 x 5.625 in
  p.title = title;
  p.author = "Korrin";
  return p;
}

async function write(p, name) {
  const file = path.join(out, name);
  // write() and writeFile() ignore compression in this version; stream() keeps it.
  fs.writeFileSync(file, await p.stream({ compression: true }));
  console.log(`${file}: ${fs.statSync(file).size} bytes`);
}

// Shapes: the preset geometries decks use most, with fills, lines, dashes, arrowheads,
// rotation and flips.
async function shapes() {
  const p = deck("Shapes");
  const S = p.ShapeType;
  let s = p.addSlide();
  s.addText("Preset shapes", { x: 0.3, y: 0.1, w: 9.4, h: 0.5, fontSize: 24, bold: true, fontFace: "Calibri" });
  const kinds = [
    [S.rect, "4472C4"], [S.roundRect, "ED7D31"], [S.ellipse, "A5A5A5"], [S.triangle, "FFC000"],
    [S.rtTriangle, "5B9BD5"], [S.rightArrow, "70AD47"], [S.leftArrow, "264478"], [S.upArrow, "9E480E"],
    [S.downArrow, "636363"], [S.chevron, "997300"], [S.homePlate, "255E91"], [S.pentagon, "43682B"],
    [S.hexagon, "698ED0"], [S.diamond, "F1975A"], [S.star5, "FFCD33"], [S.wedgeRectCallout, "B7B7B7"],
    [S.wedgeRoundRectCallout, "7CAFDD"], [S.wedgeEllipseCallout, "8CC168"], [S.plus, "C00000"], [S.can, "7030A0"],
  ];
  kinds.forEach(([shape, color], i) => {
    const x = 0.3 + (i % 5) * 1.9, y = 0.8 + Math.floor(i / 5) * 1.2;
    s.addShape(shape, { x, y, w: 1.5, h: 0.9, fill: { color }, line: { color: "1F1F1F", width: 1 } });
  });
  s = p.addSlide();
  s.addText("Lines, arrows, rotation", { x: 0.3, y: 0.1, w: 9.4, h: 0.5, fontSize: 24, bold: true, fontFace: "Calibri" });
  const dashes = ["solid", "dash", "dashDot", "lgDash", "sysDash", "sysDot"];
  dashes.forEach((dashType, i) => {
    s.addShape(S.line, { x: 0.5, y: 0.9 + i * 0.45, w: 4, h: 0, line: { color: "2F5597", width: 2 + i, dashType } });
  });
  const heads = [["triangle", "triangle"], ["arrow", "none"], ["oval", "diamond"], ["stealth", "arrow"]];
  heads.forEach(([beginArrowType, endArrowType], i) => {
    s.addShape(S.line, { x: 5.2, y: 0.9 + i * 0.6, w: 4, h: 0.3, line: { color: "C55A11", width: 2.5, beginArrowType, endArrowType } });
  });
  s.addShape(S.rect, { x: 0.8, y: 3.8, w: 1.8, h: 1, fill: { color: "70AD47" }, rotate: 30 });
  s.addShape(S.triangle, { x: 3.2, y: 3.8, w: 1.6, h: 1.2, fill: { color: "FFC000" }, flipV: true });
  s.addShape(S.rightArrow, { x: 5.4, y: 3.8, w: 1.8, h: 1, fill: { color: "5B9BD5" }, flipH: true });
  s.addShape(S.ellipse, { x: 7.6, y: 3.7, w: 1.6, h: 1.4, fill: { color: "ED7D31", transparency: 50 }, line: { color: "000000", width: 3, dashType: "dash" } });
  await write(p, "shapes.pptx");
}

// Text: faces, sizes, weights, decorations, colours, highlight, alignment, anchoring,
// bullets and numbering, spacing, insets, autofit and vertical text.
async function text() {
  const p = deck("Text");
  let s = p.addSlide();
  s.addText("Text styles", { x: 0.3, y: 0.1, w: 9.4, h: 0.6, fontSize: 28, bold: true, fontFace: "Calibri", color: "1F3864" });
  s.addText(
    [
      { text: "Bold ", options: { bold: true } },
      { text: "italic ", options: { italic: true } },
      { text: "underlined ", options: { underline: { style: "sng" } } },
      { text: "struck ", options: { strike: "sngStrike" } },
      { text: "red ", options: { color: "C00000" } },
      { text: "highlighted", options: { highlight: "FFFF00" } },
      { text: " x", options: {} },
      { text: "2", options: { superscript: true } },
      { text: " H", options: {} },
      { text: "2", options: { subscript: true } },
      { text: "O", options: {} },
    ],
    { x: 0.3, y: 0.8, w: 9.4, h: 0.6, fontSize: 20, fontFace: "Calibri" }
  );
  const faces = ["Calibri", "Arial", "Times New Roman", "Courier New", "Cambria"];
  faces.forEach((fontFace, i) => {
    s.addText(`${fontFace}: the quick brown fox jumps over the lazy dog`, { x: 0.3, y: 1.5 + i * 0.5, w: 9.4, h: 0.45, fontSize: 16 + i * 2, fontFace });
  });
  s.addText("A long paragraph that wraps inside a narrow box, so that the lines break where the author saw them break.", {
    x: 0.3, y: 4.1, w: 3.2, h: 1.3, fontSize: 14, fontFace: "Calibri", fill: { color: "DEEBF7" }, line: { color: "2F5597", width: 1 }, valign: "top",
  });
  s.addText("Centred in the middle", { x: 3.7, y: 4.1, w: 2.8, h: 1.3, fontSize: 16, align: "center", valign: "middle", fontFace: "Arial", fill: { color: "FBE5D6" } });
  s.addText("Right, at the bottom", { x: 6.7, y: 4.1, w: 3, h: 1.3, fontSize: 16, align: "right", valign: "bottom", fontFace: "Times New Roman", fill: { color: "E2F0D9" } });

  s = p.addSlide();
  s.addText("Lists and spacing", { x: 0.3, y: 0.1, w: 9.4, h: 0.6, fontSize: 28, bold: true, fontFace: "Calibri" });
  s.addText(
    [
      { text: "First bullet", options: { bullet: true, breakLine: true } },
      { text: "Second bullet", options: { bullet: true, breakLine: true } },
      { text: "Indented bullet", options: { bullet: true, indentLevel: 1, breakLine: true } },
      { text: "Arrow bullet", options: { bullet: { code: "25BA" }, breakLine: true } },
    ],
    { x: 0.3, y: 0.9, w: 4.5, h: 2, fontSize: 18, fontFace: "Calibri", valign: "top" }
  );
  s.addText(
    [
      { text: "Numbered one", options: { bullet: { type: "number" }, breakLine: true } },
      { text: "Numbered two", options: { bullet: { type: "number" }, breakLine: true } },
      { text: "Numbered three", options: { bullet: { type: "number" } } },
    ],
    { x: 5.2, y: 0.9, w: 4.5, h: 2, fontSize: 18, fontFace: "Calibri", valign: "top" }
  );
  s.addText("Line spacing 28 pt with space before and after: a paragraph long enough to wrap over two lines.", {
    x: 0.3, y: 3.1, w: 4.5, h: 1.4, fontSize: 14, lineSpacing: 28, paraSpaceBefore: 6, paraSpaceAfter: 6, fontFace: "Calibri", valign: "top",
  });
  s.addText("Wide insets", { x: 5.2, y: 3.1, w: 2.2, h: 1.4, fontSize: 14, margin: 18, fill: { color: "EDEDED" }, fontFace: "Calibri", valign: "top" });
  s.addText("Vertical", { x: 7.7, y: 3.1, w: 0.8, h: 2.2, fontSize: 16, vert: "vert270", fill: { color: "FFF2CC" }, fontFace: "Calibri", align: "center" });
  s.addText("Shrink to fit: this text is far too long for the small box it sits in, so it shrinks", {
    x: 0.3, y: 4.6, w: 4.5, h: 0.8, fontSize: 20, fit: "shrink", fontFace: "Calibri", line: { color: "7F7F7F", width: 1 },
  });
  await write(p, "text.pptx");
}

// Tables: header fills, banding by hand, merges, borders, margins and alignment.
async function tables() {
  const p = deck("Tables");
  const s = p.addSlide();
  s.addText("Tables", { x: 0.3, y: 0.1, w: 9.4, h: 0.6, fontSize: 28, bold: true, fontFace: "Calibri" });
  const head = (text) => ({ text, options: { bold: true, color: "FFFFFF", fill: { color: "4472C4" }, align: "center" } });
  const rows = [[head("Region"), head("Q1"), head("Q2"), head("Q3")]];
  [["North", 412, 389, 453], ["South", 298, 310, 335], ["East", 512, 498, 530], ["West", 201, 244, 260]].forEach((r, i) => {
    const fill = { color: i % 2 ? "FFFFFF" : "D9E2F3" };
    rows.push(r.map((v, c) => ({ text: String(v), options: { fill, align: c ? "right" : "left" } })));
  });
  rows.push([{ text: "Total", options: { bold: true, colspan: 2, fill: { color: "B4C6E7" } } }, { text: "1,441", options: { bold: true, align: "right", fill: { color: "B4C6E7" } } }, { text: "1,578", options: { bold: true, align: "right", fill: { color: "B4C6E7" } } }]);
  s.addTable(rows, { x: 0.3, y: 0.9, w: 5.2, colW: [1.6, 1.2, 1.2, 1.2], fontSize: 14, fontFace: "Calibri", border: { type: "solid", pt: 1, color: "8EAADB" } });
  const merged = [
    [{ text: "Merged down", options: { rowspan: 2, valign: "middle", fill: { color: "FCE4D6" } } }, { text: "A", options: {} }, { text: "B", options: {} }],
    [{ text: "C", options: {} }, { text: "D", options: { color: "C00000", bold: true } }],
    [{ text: "Across three columns", options: { colspan: 3, align: "center", fill: { color: "E2EFDA" } } }],
  ];
  s.addTable(merged, { x: 5.9, y: 0.9, w: 3.8, colW: [1.6, 1.1, 1.1], rowH: [0.5, 0.5, 0.6], fontSize: 14, fontFace: "Arial", border: { type: "solid", pt: 2, color: "404040" }, margin: 4 });
  s.addTable(
    [[{ text: "Dashed borders, wide margins, bottom right", options: { align: "right", valign: "bottom" } }]],
    { x: 5.9, y: 3, w: 3.8, rowH: [1.2], fontSize: 12, fontFace: "Calibri", border: { type: "dash", pt: 1.5, color: "C55A11" }, margin: 12 }
  );
  await write(p, "tables.pptx");
}

// Pictures: PNG with transparency, JPEG, stretched, cropped and rounded.
async function pictures() {
  const p = deck("Pictures");
  const s = p.addSlide();
  s.addText("Pictures", { x: 0.3, y: 0.1, w: 9.4, h: 0.6, fontSize: 28, bold: true, fontFace: "Calibri" });
  const jpeg = media("photo.jpg", "image/jpeg"), png = media("badge.png", "image/png");
  s.addImage({ data: jpeg, x: 0.3, y: 0.9, w: 3.2, h: 2 });
  s.addImage({ data: jpeg, x: 3.8, y: 0.9, w: 2.4, h: 2, sizing: { type: "crop", x: 0.8, y: 0.2, w: 2.4, h: 2 } });
  s.addImage({ data: jpeg, x: 6.5, y: 0.9, w: 3.2, h: 2, rounding: true });
  s.addShape(p.ShapeType.rect, { x: 0.3, y: 3.2, w: 3.2, h: 2, fill: { color: "FFE699" } });
  s.addImage({ data: png, x: 0.9, y: 3.3, w: 1.8, h: 1.8 });
  s.addImage({ data: png, x: 3.8, y: 3.3, w: 3, h: 1.8 });
  s.addImage({ data: png, x: 7.2, y: 3.3, w: 1.8, h: 1.8, rotate: 20 });
  await write(p, "pictures.pptx");
}

// Charts: column and bar (clustered, stacked, 100 %), line with markers, pie, doughnut and
// area, with titles, axis titles, legends and data labels.
async function charts() {
  const p = deck("Charts");
  const C = p.ChartType;
  const labels = ["Jan", "Feb", "Mar", "Apr", "May", "Jun"];
  const data = [
    { name: "North", labels, values: [41200, 38900, 45300, 47800, 51200, 49650] },
    { name: "South", labels, values: [29800, 31000, 33500, 30200, 35800, 37100] },
    { name: "East", labels, values: [12000, 18500, 16400, 21000, 19800, 24500] },
  ];
  const common = { x: 0.4, y: 0.3, w: 9.2, h: 5, showTitle: true, titleFontSize: 18, showLegend: true, legendPos: "b", legendFontSize: 11,
    catAxisLabelFontSize: 11, valAxisLabelFontSize: 11, dataLabelFontSize: 9 };
  const slides = [
    [C.bar, { ...common, title: "Clustered columns", barDir: "col", barGrouping: "clustered", valAxisLabelFormatCode: "#,##0",
      showValAxisTitle: true, valAxisTitle: "Revenue", showCatAxisTitle: true, catAxisTitle: "Month" }],
    [C.bar, { ...common, title: "Stacked bars", barDir: "bar", barGrouping: "stacked", valAxisLabelFormatCode: "#,##0", legendPos: "r" }],
    [C.bar, { ...common, title: "Columns stacked to 100 %", barDir: "col", barGrouping: "percentStacked", valAxisLabelFormatCode: "0%",
      showValue: true, dataLabelFormatCode: "#,##0", dataLabelColor: "FFFFFF" }],
    [C.line, { ...common, title: "Lines with markers", lineDataSymbol: "circle", lineDataSymbolSize: 7, lineSize: 2,
      valAxisLabelFormatCode: "#,##0", showValue: false, legendPos: "t" }],
    [C.area, { ...common, title: "Area", valAxisLabelFormatCode: "#,##0", chartColorsOpacity: 80 }],
  ];
  for (const [type, options] of slides) p.addSlide().addChart(type, data, options);
  const share = [{ name: "Share", labels: ["North", "South", "East", "West"], values: [42, 27, 19, 12] }];
  p.addSlide().addChart(C.pie, share, { ...common, title: "Pie", showPercent: true, showLegend: true, legendPos: "r", dataLabelColor: "FFFFFF" });
  p.addSlide().addChart(C.doughnut, share, { ...common, title: "Doughnut", holeSize: 55, showPercent: true, legendPos: "r", dataLabelColor: "000000" });
  await write(p, "charts.pptx");
}

// `node generate.js [NAME...]` writes only the decks named (shapes, text, tables, pictures,
// charts, chart-kinds); without names, all of them.
(async () => {
  const only = process.argv.slice(2);
  const wanted = (name) => only.length === 0 || only.includes(name);
  if (wanted("shapes")) await shapes();
  if (wanted("text")) await text();
  if (wanted("tables")) await tables();
  if (wanted("pictures")) await pictures();
  if (wanted("charts")) await charts();
  if (wanted("chart-kinds"))
    await chartDecks(PptxGenJS, (name, bytes) => {
      const file = path.join(out, name);
      fs.writeFileSync(file, bytes);
      console.log(`${file}: ${bytes.length} bytes`);
    });
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
