// The chart decks of tests/render/decks: every chart kind and option a presentation program
// writes. pptxgenjs writes most of them; the kinds it has no writer for (stock, surface,
// of-pie, the 3-D line, pie and area, stacked lines) are its charts with the chart part
// rewritten after writing (jszip, which pptxgenjs brings along).
"use strict";
const JSZip = require("jszip");

const months = ["Jan", "Feb", "Mar", "Apr", "May", "Jun"];
const regions = [
  { name: "North", labels: months, values: [4.1, 3.9, 4.5, 4.8, 5.1, 5.0] },
  { name: "South", labels: months, values: [3.0, 3.1, 3.4, 3.0, 3.6, 3.7] },
  { name: "East", labels: months, values: [1.2, 1.9, 1.6, 2.1, 2.0, 2.5] },
];
const common = { x: 0.4, y: 0.3, w: 9.2, h: 5, showTitle: true, titleFontSize: 18, showLegend: true, legendPos: "b",
  legendFontSize: 11, catAxisLabelFontSize: 11, valAxisLabelFontSize: 11, dataLabelFontSize: 9 };

// --- chart part pieces, for the kinds written by hand ---------------------------------------

const C_NS = 'xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart" ' +
  'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" ' +
  'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"';
const esc = (s) => String(s).replace(/&/g, "&amp;").replace(/</g, "&lt;");
const solid = (hex) => `<a:solidFill><a:srgbClr val="${hex}"/></a:solidFill>`;
const ln = (hex, w = 9525) => (hex ? `<a:ln w="${w}">${solid(hex)}</a:ln>` : "<a:ln><a:noFill/></a:ln>");
const strCache = (ref, items) => `<c:strRef><c:f>${ref}</c:f><c:strCache><c:ptCount val="${items.length}"/>` +
  items.map((v, i) => `<c:pt idx="${i}"><c:v>${esc(v)}</c:v></c:pt>`).join("") + "</c:strCache></c:strRef>";
const numCache = (ref, items, fmt = "General") => `<c:numRef><c:f>${ref}</c:f><c:numCache><c:formatCode>${esc(fmt)}</c:formatCode>` +
  `<c:ptCount val="${items.length}"/>` + items.map((v, i) => `<c:pt idx="${i}"><c:v>${v}</c:v></c:pt>`).join("") +
  "</c:numCache></c:numRef>";
const col = (i) => String.fromCharCode(66 + i);

// One series: its name, fill or line, categories and values; `inner` goes after c:spPr.
function ser(i, s, { spPr = "", inner = "", tail = "" } = {}) {
  return `<c:ser><c:idx val="${i}"/><c:order val="${i}"/><c:tx>${strCache(`Sheet1!$${col(i)}$1`, [s.name])}</c:tx>` +
    (spPr ? `<c:spPr>${spPr}</c:spPr>` : "") + inner +
    `<c:cat>${strCache(`Sheet1!$A$2:$A$${s.labels.length + 1}`, s.labels)}</c:cat>` +
    `<c:val>${numCache(`Sheet1!$${col(i)}$2:$${col(i)}$${s.values.length + 1}`, s.values)}</c:val>${tail}</c:ser>`;
}

const text = (sz, extra = "") => `<c:txPr><a:bodyPr/><a:lstStyle/><a:p><a:pPr><a:defRPr sz="${sz}"${extra}>` +
  `${solid("595959")}</a:defRPr></a:pPr><a:endParaRPr lang="en-US"/></a:p></c:txPr>`;
const catAx = (id, cross, { pos = "b", del = false } = {}) => `<c:catAx><c:axId val="${id}"/><c:scaling><c:orientation val="minMax"/>` +
  `</c:scaling><c:delete val="${del ? 1 : 0}"/><c:axPos val="${pos}"/><c:numFmt formatCode="General" sourceLinked="1"/>` +
  `<c:majorTickMark val="none"/><c:minorTickMark val="none"/><c:tickLblPos val="nextTo"/><c:spPr>${ln("D9D9D9")}</c:spPr>` +
  `${text(1100)}<c:crossAx val="${cross}"/><c:crosses val="autoZero"/><c:auto val="1"/><c:lblAlgn val="ctr"/>` +
  '<c:lblOffset val="100"/><c:noMultiLvlLbl val="0"/></c:catAx>';
const valAx = (id, cross, { pos = "l", fmt = "General", crossBetween = "between", del = false, grid = true, scaling = "" } = {}) =>
  `<c:valAx><c:axId val="${id}"/><c:scaling><c:orientation val="minMax"/>${scaling}</c:scaling><c:delete val="${del ? 1 : 0}"/>` +
  `<c:axPos val="${pos}"/>` + (grid ? `<c:majorGridlines><c:spPr>${ln("D9D9D9")}</c:spPr></c:majorGridlines>` : "") +
  `<c:numFmt formatCode="${esc(fmt)}" sourceLinked="0"/><c:majorTickMark val="none"/><c:minorTickMark val="none"/>` +
  `<c:tickLblPos val="nextTo"/><c:spPr>${ln(null)}</c:spPr>${text(1100)}<c:crossAx val="${cross}"/>` +
  `<c:crosses val="autoZero"/><c:crossBetween val="${crossBetween}"/></c:valAx>`;
const serAx = (id, cross) => `<c:serAx><c:axId val="${id}"/><c:scaling><c:orientation val="minMax"/></c:scaling>` +
  `<c:delete val="1"/><c:axPos val="b"/><c:majorTickMark val="out"/><c:minorTickMark val="none"/><c:tickLblPos val="nextTo"/>` +
  `<c:crossAx val="${cross}"/><c:crosses val="autoZero"/></c:serAx>`;

// A whole chart part around a plot area's groups and axes.
function chartSpace(title, plot, { view3D = "", legend = "b", style = "" } = {}) {
  const t = `<c:title><c:tx><c:rich><a:bodyPr/><a:lstStyle/><a:p><a:pPr><a:defRPr sz="1800" b="0"/></a:pPr><a:r>` +
    `<a:rPr lang="en-US" sz="1800" b="0">${solid("595959")}</a:rPr><a:t>${esc(title)}</a:t></a:r></a:p></c:rich></c:tx>` +
    '<c:overlay val="0"/></c:title><c:autoTitleDeleted val="0"/>';
  return `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><c:chartSpace ${C_NS}><c:date1904 val="0"/>` +
    `<c:roundedCorners val="0"/>${style}<c:chart>${t}${view3D}<c:plotArea><c:layout/>${plot}</c:plotArea>` +
    (legend ? `<c:legend><c:legendPos val="${legend}"/><c:overlay val="0"/>${text(1100)}</c:legend>` : "") +
    '<c:plotVisOnly val="1"/><c:dispBlanksAs val="gap"/></c:chart><c:spPr><a:noFill/><a:ln><a:noFill/></a:ln></c:spPr>' +
    `${text(1000)}<c:externalData r:id="rId1"><c:autoUpdate val="0"/></c:externalData></c:chartSpace>`;
}

const accents = ["4472C4", "ED7D31", "A5A5A5", "FFC000", "5B9BD5", "70AD47"];
const view3D = (rotX, rotY, rAngAx = 1) => `<c:view3D><c:rotX val="${rotX}"/><c:rotY val="${rotY}"/>` +
  `<c:rAngAx val="${rAngAx}"/></c:view3D>`;
const noMarker = '<c:marker><c:symbol val="none"/></c:marker>';

// Lines in three dimensions, one band per series.
const line3D = () => chartSpace("3-D line", "<c:line3DChart><c:grouping val=\"standard\"/><c:varyColors val=\"0\"/>" +
  regions.map((s, i) => ser(i, s, { spPr: ln(accents[i], 31750) })).join("") +
  '<c:gapDepth val="150"/><c:axId val="1"/><c:axId val="2"/><c:axId val="3"/></c:line3DChart>' +
  catAx(1, 2) + valAx(2, 1) + serAx(3, 2), { view3D: view3D(15, 20, 0) });

const pie3D = () => chartSpace("3-D pie", "<c:pie3DChart><c:varyColors val=\"1\"/>" +
  ser(0, { name: "Share", labels: ["North", "South", "East", "West"], values: [42, 27, 19, 12] }, {
    inner: [0, 1, 2, 3].map((i) => `<c:dPt><c:idx val="${i}"/><c:bubble3D val="0"/><c:spPr>${solid(accents[i])}${ln("FFFFFF")}</c:spPr></c:dPt>`).join("") +
      '<c:dLbls><c:spPr><a:noFill/><a:ln><a:noFill/></a:ln></c:spPr>' + text(1200, ' b="1"').replace("595959", "FFFFFF") +
      '<c:dLblPos val="ctr"/><c:showLegendKey val="0"/><c:showVal val="0"/><c:showCatName val="0"/><c:showSerName val="0"/>' +
      '<c:showPercent val="1"/><c:showBubbleSize val="0"/><c:showLeaderLines val="1"/></c:dLbls>',
  }) + "</c:pie3DChart>", { view3D: view3D(30, 0, 0), legend: "r" });

const area3D = () => chartSpace("3-D area, stacked", "<c:area3DChart><c:grouping val=\"stacked\"/><c:varyColors val=\"0\"/>" +
  regions.map((s, i) => ser(i, s, { spPr: solid(accents[i]) })).join("") +
  '<c:gapDepth val="150"/><c:axId val="1"/><c:axId val="2"/><c:axId val="3"/></c:area3DChart>' +
  catAx(1, 2) + valAx(2, 1) + serAx(3, 2), { view3D: view3D(15, 20, 0) });

// Open, high, low, close with up and down bars and high-low lines.
function stock(withOpen) {
  const days = ["3/2", "3/3", "3/4", "3/5", "3/6", "3/9", "3/10", "3/11"];
  const close = [24.1, 25.3, 24.6, 26.2, 27.0, 26.1, 25.4, 26.8];
  const open = [23.6, 24.2, 25.4, 24.8, 26.1, 27.2, 26.0, 25.3];
  const high = close.map((c, i) => Math.max(c, open[i]) + 0.8 + (i % 3) * 0.3);
  const low = close.map((c, i) => Math.min(c, open[i]) - 0.7 - (i % 2) * 0.4);
  const rows = withOpen ? [["Open", open], ["High", high], ["Low", low], ["Close", close]] : [["High", high], ["Low", low], ["Close", close]];
  const series = rows.map(([name, values], i) => ser(i, { name, labels: days, values: values.map((v) => v.toFixed(1)) }, {
    spPr: ln(null), inner: name === "Close" && !withOpen ? `<c:marker><c:symbol val="dash"/><c:size val="7"/><c:spPr>${solid("404040")}${ln("404040")}</c:spPr></c:marker>` : noMarker,
    tail: '<c:smooth val="0"/>',
  })).join("");
  const updown = withOpen ? `<c:upDownBars><c:gapWidth val="150"/><c:upBars><c:spPr>${solid("FFFFFF")}${ln("404040")}</c:spPr></c:upBars>` +
    `<c:downBars><c:spPr>${solid("404040")}${ln("404040")}</c:spPr></c:downBars></c:upDownBars>` : "";
  return chartSpace(withOpen ? "Stock: open, high, low, close" : "Stock: high, low, close",
    `<c:stockChart>${series}<c:hiLowLines><c:spPr>${ln("404040")}</c:spPr></c:hiLowLines>${updown}` +
    '<c:axId val="1"/><c:axId val="2"/></c:stockChart>' + catAx(1, 2) + valAx(2, 1, { fmt: "0" }), { legend: "b" });
}

// A surface: three series over five categories, banded by the value axis's steps.
function surface(wireframe, threeD) {
  const cats = ["0", "1", "2", "3", "4"];
  const series = ["A", "B", "C"].map((name, j) => ser(j, { name, labels: cats, values: cats.map((c, i) => ((i * 7 + j * 11) % 10) + 2) }, {
    spPr: wireframe ? ln(accents[j], 12700) : "",
  })).join("");
  const bands = [0, 1, 2, 3, 4].map((i) => `<c:bandFmt><c:idx val="${i}"/><c:spPr>${solid(accents[i])}</c:spPr></c:bandFmt>`).join("");
  const tag = threeD ? "surface3DChart" : "surfaceChart";
  return chartSpace(threeD ? "Surface (3-D)" : wireframe ? "Surface, wireframe contour" : "Surface contour",
    `<c:${tag}><c:wireframe val="${wireframe ? 1 : 0}"/>${series}<c:bandFmts>${bands}</c:bandFmts>` +
    `<c:axId val="1"/><c:axId val="2"/><c:axId val="3"/></c:${tag}>` + catAx(1, 2) + valAx(2, 1, { crossBetween: "midCat" }) + serAx(3, 2),
    { view3D: threeD ? view3D(15, 20, 0) : view3D(90, 0, 0), legend: "r" });
}

// Bar of pie and pie of pie: the last points split off into a second plot, or those the split
// names.
function ofPie(type, split = '<c:splitType val="pos"/><c:splitPos val="3"/>', title = "") {
  const s = { name: "Sales", labels: ["Rent", "Staff", "Stock", "Power", "Phone", "Post"], values: [38, 27, 19, 7, 5, 4] };
  return chartSpace(title || (type === "bar" ? "Bar of pie" : "Pie of pie"),
    `<c:ofPieChart><c:ofPieType val="${type}"/><c:varyColors val="1"/>` +
    ser(0, s, {
      inner: s.values.map((_, i) => `<c:dPt><c:idx val="${i}"/><c:bubble3D val="0"/><c:spPr>${solid(accents[i])}${ln("FFFFFF", 19050)}</c:spPr></c:dPt>`).join("") +
        '<c:dLbls><c:spPr><a:noFill/><a:ln><a:noFill/></a:ln></c:spPr>' + text(1000) +
        '<c:showLegendKey val="0"/><c:showVal val="1"/><c:showCatName val="0"/><c:showSerName val="0"/><c:showPercent val="0"/>' +
        '<c:showBubbleSize val="0"/><c:showLeaderLines val="1"/></c:dLbls>',
    }) +
    `<c:gapWidth val="100"/>${split}<c:secondPieSize val="75"/>` +
    `<c:serLines><c:spPr>${ln("A6A6A6")}</c:spPr></c:serLines></c:ofPieChart>`, { legend: "b" });
}

// The n-th series' own bar shape (after its values, where the schema puts it).
function seriesShape(xml, n, shape) {
  let k = -1;
  return xml.replace(/<\/c:val>(\s*)<\/c:ser>/g, (m, gap) => (++k === n ? `</c:val><c:shape val="${shape}"/>${gap}</c:ser>` : m));
}

// --- rewriting what pptxgenjs wrote ------------------------------------------------------------

// The n-th series' marker symbol and size.
function marker(xml, n, symbol, size) {
  let k = -1;
  return xml.replace(/<c:marker>\s*<c:symbol val="[^"]*"\/>\s*(<c:size val="[^"]*"\/>)?/g, (m) => {
    ++k;
    if (k !== n) return m;
    return `<c:marker><c:symbol val="${symbol}"/>` + (size ? `<c:size val="${size}"/>` : "");
  });
}
const grouping = (xml, tag, val) =>
  xml.replace(new RegExp(`<c:${tag}>(<c:grouping val="[^"]*"/>)?`), `<c:${tag}><c:grouping val="${val}"/>`);
// The chart part's own style number: series without their own fill take it from there.
const styled = (xml, n) => xml.replace("<c:roundedCorners", `<c:style val="${n}"/><c:roundedCorners`)
  .replace(/(<c:ser>.*?)<c:spPr>.*?<\/c:spPr>/gs, "$1");
// Title in bold at a size of its own, through its text properties.
function boldTitle(xml, sz) {
  const from = xml.indexOf("<c:title>"), to = xml.indexOf("</c:title>");
  if (from < 0 || to < 0) return xml;
  const title = xml.slice(from, to).replace(/ sz="\d+"/g, ` sz="${sz}"`).replace(/ b="0"/g, ' b="1"');
  return xml.slice(0, from) + title + xml.slice(to);
}

// Puts body into series n, before its categories (or x values).
function beforeData(xml, n, body) {
  let at = -1;
  for (let i = 0; i <= n; ++i) at = xml.indexOf("<c:ser>", at + 1);
  const before = xml.slice(at).search(/<c:(cat|xVal)>/);
  return at < 0 || before < 0 ? xml : xml.slice(0, at + before) + body + xml.slice(at + before);
}
// Trendlines for series n: each [type, extra, colour, labelled?]; a labelled one shows its
// equation and R squared.
const trends = (xml, n, lines) => beforeData(xml, n, lines.map(([type, extra, hex, labelled]) =>
  `<c:trendline><c:spPr><a:ln w="19050" cap="rnd">${solid(hex)}<a:prstDash val="sysDash"/></a:ln></c:spPr>` +
  `<c:trendlineType val="${type}"/>${extra}<c:dispRSqr val="${labelled ? 1 : 0}"/><c:dispEq val="${labelled ? 1 : 0}"/>` +
  (labelled ? '<c:trendlineLbl><c:layout/><c:numFmt formatCode="General" sourceLinked="0"/></c:trendlineLbl>' : "") +
  "</c:trendline>").join(""));
// Error bars for series n: [direction or "", side, kind, value, extra, colour].
const errors = (xml, n, bars) => beforeData(xml, n, bars.map(([dir, side, kind, value, extra, hex]) =>
  "<c:errBars>" + (dir ? `<c:errDir val="${dir}"/>` : "") + `<c:errBarType val="${side}"/><c:errValType val="${kind}"/>` +
  extra + (value === null ? "" : `<c:val val="${value}"/>`) + `<c:spPr><a:ln w="12700">${solid(hex)}</a:ln></c:spPr></c:errBars>`).join(""));

// Categories as dates (day numbers, 1 = 31 December 1899) on a date axis of the given unit and
// label format; `axis` false keeps a category axis that shows the dates as its format says.
function dated(xml, days, { format = "m/d/yyyy", unit = "", labels = "General", linked = true, axis = true } = {}) {
  const cat = `<c:cat>${numCache(`Sheet1!$A$2:$A$${days.length + 1}`, days, format)}</c:cat>`;
  let out = xml.replace(/<c:cat>.*?<\/c:cat>/gs, cat)
    .replace(/(<c:catAx>.*?)<c:numFmt [^>]*\/>/s, `$1<c:numFmt formatCode="${esc(labels)}" sourceLinked="${linked ? 1 : 0}"/>`);
  if (axis)
    out = out.replace(/<c:catAx>(.*?)<c:lblAlgn [^>]*\/>\s*<c:noMultiLvlLbl [^>]*\/>\s*<\/c:catAx>/s,
      `<c:dateAx>$1<c:lblOffset val="100"/>${unit ? `<c:baseTimeUnit val="${unit}"/>` : ""}</c:dateAx>`);
  return out;
}

// Labels of points of the first series, first in its data labels.
const pointLabels = (xml, labels) => xml.replace("<c:dLbls>", "<c:dLbls>" + labels);
const shownValue = '<c:showLegendKey val="0"/><c:showVal val="1"/><c:showCatName val="0"/><c:showSerName val="0"/>' +
  '<c:showPercent val="0"/><c:showBubbleSize val="0"/>';
// Minor gridlines on the value axis, at a minor unit of its own.
const minorGrid = (xml, unit) => xml
  .replace(/(<c:valAx>.*?<\/c:majorGridlines>)/s, `$1<c:minorGridlines><c:spPr><a:ln w="3175">${solid("E7E6E6")}</a:ln></c:spPr></c:minorGridlines>`)
  .replace(/(<c:valAx>.*?<c:majorUnit [^>]*\/>)/s, `$1<c:minorUnit val="${unit}"/>`);

// High-low lines, up-down bars and drop lines of a line or area chart, after its data labels.
function lineMarks(xml, marks) {
  const close = xml.lastIndexOf("</c:dLbls>");
  const at = close < 0 ? xml.search(/<c:(marker|axId) /) : close + "</c:dLbls>".length;
  return xml.slice(0, at) + marks + xml.slice(at);
}

// Writes the deck and rewrites its chart parts: patch(index, xml) -> xml, by chart number.
async function writePatched(p, file, patch) {
  const zip = await JSZip.loadAsync(await p.stream({ compression: true }));
  const names = Object.keys(zip.files).filter((n) => /^ppt\/charts\/chart\d+\.xml$/.test(n))
    .sort((a, b) => Number(a.match(/\d+/)[0]) - Number(b.match(/\d+/)[0]));
  for (let i = 0; i < names.length; ++i) {
    const xml = await zip.file(names[i]).async("string");
    const out = patch ? patch(i, xml) : xml;
    if (out !== xml) zip.file(names[i], out);
  }
  return zip.generateAsync({ type: "nodebuffer", compression: "DEFLATE", compressionOptions: { level: 9 } });
}

// Each deck: [file name, layout, [[type, data, options, patch?]...]].
function decks(p0) {
  const C = p0.ChartType;
  const xy = [
    { name: "X", values: [1, 2, 3, 4, 5, 6, 7, 8] },
    { name: "Growth", values: [1.2, 2.8, 3.1, 4.7, 5.2, 6.9, 7.4, 8.8] },
    { name: "Cost", values: [4.1, 3.3, 4.8, 2.6, 3.9, 2.2, 3.1, 1.9] },
  ];
  const bubbles = [
    { name: "X", values: [2, 4, 5, 7, 9] },
    { name: "North", values: [12, 18, 9, 15, 21], sizes: [4, 9, 3, 12, 6] },
    { name: "South", values: [6, 10, 14, 8, 12], sizes: [7, 3, 10, 5, 8] },
  ];
  const radar = [
    { name: "Team A", labels: ["Speed", "Cost", "Quality", "Reach", "Support", "Safety"], values: [4, 3, 5, 2, 4, 3] },
    { name: "Team B", labels: ["Speed", "Cost", "Quality", "Reach", "Support", "Safety"], values: [2, 5, 3, 4, 3, 5] },
  ];
  const share = [{ name: "Share", labels: ["North", "South", "East", "West"], values: [42, 27, 19, 12] }];
  const longCats = ["North-west region", "South-east region", "Central district", "Harbour and docks", "Airport zone",
    "Old town centre", "University quarter", "Industrial park"];
  const revenue = [
    { name: "North", labels: months, values: [412000, 398000, 455000, 481000, 512000, 503000] },
    { name: "South", labels: months, values: [301000, 312000, 344000, 301000, 366000, 379000] },
  ];
  const visits = [
    { name: "Web", labels: months, values: [120, 450, 1800, 5200, 16000, 48000] },
    { name: "Shop", labels: months, values: [12, 30, 95, 260, 700, 2100] },
  ];
  // Ninety-one days from the first of January 2024, a value a day.
  const daily = [{ name: "Visits", labels: Array.from({ length: 91 }, (_, k) => `D${k + 1}`),
    values: Array.from({ length: 91 }, (_, k) => Math.round(50 + 20 * Math.sin(k / 9) + k / 3)) }];
  const quarterNames = ["Q1", "Q2", "Q3", "Q4", "Q1", "Q2", "Q3", "Q4"];
  const quarters = [
    { name: "North", labels: quarterNames, values: [4.1, 3.9, 4.5, 4.8, 5.1, 5.0, 5.4, 5.9] },
    { name: "South", labels: quarterNames, values: [3.0, 3.1, 3.4, 3.0, 3.6, 3.7, 3.5, 4.0] },
  ];
  const many = Array.from({ length: 36 }, (_, i) => `W${i + 1}`);
  const wave = many.map((_, i) => Math.round(50 + 30 * Math.sin(i / 4) + i));
  const replace = (chart) => () => chart;
  return [
    ["chart-xy.pptx", "LAYOUT_16x9", [
      [C.scatter, xy, { ...common, title: "Scatter with lines and markers", lineSize: 2, lineDataSymbol: "circle", lineDataSymbolSize: 7 }],
      [C.scatter, xy, { ...common, title: "Scatter with smooth lines", lineSize: 2, lineSmooth: true, lineDataSymbol: "none" }],
      [C.scatter, xy, { ...common, title: "Scatter, markers only", lineSize: 0, lineDataSymbol: "diamond", lineDataSymbolSize: 9 }],
      [C.bubble, bubbles, { ...common, title: "Bubbles" }],
      [C.bubble3d, bubbles, { ...common, title: "Bubbles with a 3-D effect", legendPos: "r" }],
    ]],
    ["chart-radar.pptx", "LAYOUT_16x9", [
      [C.radar, radar, { ...common, title: "Radar", radarStyle: "standard", lineSize: 2 }],
      [C.radar, radar, { ...common, title: "Radar with markers", radarStyle: "marker", lineDataSymbol: "square", lineDataSymbolSize: 7 }],
      [C.radar, radar, { ...common, title: "Filled radar", radarStyle: "filled", legendPos: "r" }],
    ]],
    ["chart-3d.pptx", "LAYOUT_16x9", [
      [C.bar3d, regions, { ...common, title: "3-D columns", barDir: "col", valAxisLabelFormatCode: "0.0" }],
      [C.bar3d, regions, { ...common, title: "3-D bars, stacked", barDir: "bar", barGrouping: "stacked", legendPos: "r" }],
      [C.line, regions, { ...common, title: "3-D line" }, replace(line3D())],
      [C.pie, share, { ...common, title: "3-D pie" }, replace(pie3D())],
      [C.area, regions, { ...common, title: "3-D area" }, replace(area3D())],
    ]],
    ["chart-3d-shapes.pptx", "LAYOUT_16x9", [
      [C.bar3d, regions, { ...common, title: "Cylinder columns, clustered", barDir: "col", barGrouping: "clustered", bar3DShape: "cylinder" }],
      [C.bar3d, regions, { ...common, title: "Cone columns in rows", barDir: "col", barGrouping: "standard", bar3DShape: "cone",
        v3DRAngAx: false, v3DRotX: 15, v3DRotY: 20 }],
      [C.bar3d, regions, { ...common, title: "Pyramid bars, stacked", barDir: "bar", barGrouping: "stacked", bar3DShape: "pyramid", legendPos: "r" }],
      [C.bar3d, regions, { ...common, title: "Cones to the maximum", barDir: "col", barGrouping: "clustered", bar3DShape: "coneToMax",
        v3DRAngAx: false, v3DRotX: 15, v3DRotY: 20 }],
      [C.bar3d, regions, { ...common, title: "Pyramids to the maximum, stacked", barDir: "col", barGrouping: "stacked", bar3DShape: "pyramidToMax" }],
      [C.bar3d, regions, { ...common, title: "A shape per series", barDir: "col", barGrouping: "clustered", bar3DShape: "box" },
        (i, x) => seriesShape(seriesShape(x, 0, "cylinder"), 1, "cone")],
      [C.bar3d, regions, { ...common, title: "Cylinder bars", barDir: "bar", barGrouping: "clustered", bar3DShape: "cylinder",
        v3DRAngAx: false, v3DRotX: 20, v3DRotY: 30 }],
    ]],
    ["chart-stacked.pptx", "LAYOUT_16x9", [
      [C.line, regions, { ...common, title: "Stacked lines", lineDataSymbol: "none", lineSize: 2 }, (i, x) => grouping(x, "lineChart", "stacked")],
      [C.line, regions, { ...common, title: "Lines stacked to 100 %", lineDataSymbol: "square", lineDataSymbolSize: 9, valAxisLabelFormatCode: "0%" },
        (i, x) => grouping(x, "lineChart", "percentStacked")],
      [C.area, regions, { ...common, title: "Stacked areas", barGrouping: "stacked" }],
      [C.area, regions, { ...common, title: "Areas stacked to 100 %", valAxisLabelFormatCode: "0%", legendPos: "r" },
        (i, x) => grouping(x, "areaChart", "percentStacked")],
      [C.line, regions, { ...common, title: "Markers as the file says", lineDataSymbol: "circle", lineSize: 2 },
        (i, x) => marker(marker(marker(x, 0, "none"), 1, "diamond", 11), 2, "triangle", 5)],
    ]],
    ["chart-combo.pptx", "LAYOUT_16x9", [
      [[{ type: C.bar, data: regions.slice(0, 2), options: { barGrouping: "clustered" } },
        { type: C.line, data: regions.slice(2), options: { lineDataSymbol: "circle" } }], null,
        { ...common, title: "Columns and a line" }],
      [[{ type: C.bar, data: regions.slice(0, 2), options: { barGrouping: "clustered" } },
        { type: C.line, data: [{ name: "Margin", labels: months, values: [0.12, 0.18, 0.15, 0.22, 0.2, 0.25] }],
          options: { lineDataSymbol: "circle", secondaryValAxis: true, secondaryCatAxis: true } }], null,
        { ...common, title: "A line on a secondary axis", valAxes: [{ showValAxisTitle: true, valAxisTitle: "Revenue" },
          { showValAxisTitle: true, valAxisTitle: "Margin", valAxisLabelFormatCode: "0%", valGridLine: { style: "none" } }],
          catAxes: [{ catAxisTitle: "Month" }, { catAxisHidden: true }] }],
      [C.line, regions, { ...common, title: "Stock" }, replace(stock(false))],
      [C.line, regions, { ...common, title: "Stock" }, replace(stock(true))],
      [C.pie, share, { ...common, title: "Of pie" }, replace(ofPie("bar"))],
      [C.pie, share, { ...common, title: "Of pie" }, replace(ofPie("pie"))],
      [C.line, regions, { ...common, title: "Surface" }, replace(surface(false, false))],
      [C.line, regions, { ...common, title: "Surface" }, replace(surface(true, true))],
    ]],
    ["chart-axes.pptx", "LAYOUT_16x9", [
      [C.bar, regions, { ...common, title: "Small values: 0 to 6 by 1", barDir: "col" }],
      [C.bar, [{ name: "Change", labels: months, values: [12, -8, 5, -14, 9, 3] }],
        { ...common, title: "Gains and losses", barDir: "col", showLegend: false, showValue: true }],
      [C.bar, [{ name: "Visitors", labels: longCats, values: [420, 380, 510, 290, 330, 470, 260, 350] }],
        { ...common, title: "Long category names", barDir: "col", showLegend: false }],
      [C.line, [{ name: "Orders", labels: many, values: wave }], { ...common, title: "Thirty-six weeks", lineDataSymbol: "none", showLegend: false }],
      [C.bar, regions, { ...common, title: "Chart and plot area borders and fills", barDir: "col",
        chartArea: { fill: { color: "F2F2F2" }, border: { color: "7F7F7F", pt: 2 }, roundedCorners: false },
        plotArea: { fill: { color: "FFF2CC" }, border: { color: "BF9000", pt: 1.5 } } }],
      [C.bar, regions, { ...common, title: "Bold title at 24 pt", barDir: "col", showValAxisTitle: true, valAxisTitle: "Million",
        showCatAxisTitle: true, catAxisTitle: "Month", showValue: true, dataLabelPosition: "inEnd", dataLabelColor: "FFFFFF" },
        (i, x) => boldTitle(x, 2400)],
      [C.bar, regions, { ...common, title: "Series fills from the chart style", barDir: "col" }, (i, x) => styled(x, 18)],
      [C.area, regions, { ...common, title: "Area fills from the chart style", legendPos: "r" }, (i, x) => styled(x, 26)],
    ]],
    ["chart-log.pptx", "LAYOUT_16x9", [
      [C.line, visits, { ...common, title: "Visits on a log scale", lineDataSymbol: "circle", valAxisLogScaleBase: 10 }],
      [C.bar, visits, { ...common, title: "Columns on a log scale", barDir: "col", valAxisLogScaleBase: 10 }],
      [C.bar, [{ name: "Doublings", labels: months, values: [1, 3, 6, 12, 30, 64] }],
        { ...common, title: "Bars on a scale of powers of two", barDir: "bar", showLegend: false, valAxisLogScaleBase: 2 }],
    ]],
    ["chart-trends.pptx", "LAYOUT_16x9", [
      [C.line, regions.slice(0, 2), { ...common, title: "Linear trend and moving average", lineDataSymbol: "circle" },
        (i, x) => trends(trends(x, 0, [["linear", '<c:forward val="1"/>', "7F7F7F"]]), 1, [["movingAvg", '<c:period val="2"/>', "2F5597"]])],
      [C.scatter, xy, { ...common, title: "Exponential and polynomial trends", lineSize: 0, lineDataSymbol: "circle" },
        (i, x) => trends(trends(x, 0, [["exp", "", "7F7F7F"]]), 1, [["poly", '<c:order val="2"/>', "C00000"]])],
      [C.bar, regions.slice(0, 2), { ...common, title: "Logarithmic and power trends", barDir: "col" },
        (i, x) => trends(trends(x, 0, [["log", "", "000000"]]), 1, [["power", "", "C00000"]])],
      [C.scatter, xy, { ...common, title: "Trends with their equations", lineSize: 0, lineDataSymbol: "circle" },
        (i, x) => trends(trends(x, 0, [["linear", "", "7F7F7F", true]]), 1, [["poly", '<c:order val="2"/>', "C00000", true]])],
    ]],
    ["chart-errors.pptx", "LAYOUT_16x9", [
      [C.bar, regions, { ...common, title: "Columns, half a unit either way", barDir: "col" },
        (i, x) => [0, 1, 2].reduce((y, n) => errors(y, n, [["", "both", "fixedVal", 0.5, '<c:noEndCap val="0"/>', "404040"]]), x)],
      [C.line, regions, { ...common, title: "Lines, a tenth above", lineDataSymbol: "circle" },
        (i, x) => [0, 1, 2].reduce((y, n) => errors(y, n, [["", "plus", "percentage", 10, '<c:noEndCap val="1"/>', "404040"]]), x)],
      [C.scatter, xy, { ...common, title: "Spread in y, own figures in x", lineSize: 0, lineDataSymbol: "circle" },
        (i, x) => errors(x, 0, [["y", "both", "stdDev", 1, '<c:noEndCap val="0"/>', "C00000"],
          ["x", "both", "cust", null, `<c:noEndCap val="0"/><c:plus>${numCache("Sheet1!$E$2:$E$9", [0.2, 0.4, 0.2, 0.4, 0.2, 0.4, 0.2, 0.4])}` +
            `</c:plus><c:minus>${numCache("Sheet1!$F$2:$F$9", [0.1, 0.1, 0.3, 0.3, 0.1, 0.1, 0.3, 0.3])}</c:minus>`, "2F5597"]])],
    ]],
    ["chart-dates.pptx", "LAYOUT_16x9", [
      [C.line, regions, { ...common, title: "Months on a date axis", lineDataSymbol: "circle" },
        (i, x) => dated(x, [45292, 45323, 45352, 45383, 45413, 45444], { unit: "months", labels: "mmm\\-yy", linked: false })],
      [C.bar, regions, { ...common, title: "Days with gaps", barDir: "col" },
        (i, x) => dated(x, [45292, 45293, 45294, 45297, 45298, 45299], { unit: "days", labels: "d\\-mmm", linked: false })],
      [C.line, regions, { ...common, title: "Dates as categories", lineDataSymbol: "circle" },
        (i, x) => dated(x, [45292, 45293, 45294, 45297, 45298, 45299], { format: "d/m", axis: false })],
      [C.line, daily, { ...common, title: "Days, labelled each month", showLegend: false },
        (i, x) => dated(x, daily[0].labels.map((_, k) => 45292 + k), { unit: "days", labels: "d\\-mmm", linked: false })
          .replace('<c:baseTimeUnit val="days"/>', '<c:baseTimeUnit val="days"/><c:majorUnit val="1"/><c:majorTimeUnit val="months"/>')],
    ]],
    ["chart-units.pptx", "LAYOUT_16x9", [
      [C.bar, revenue, { ...common, title: "Revenue in thousands", barDir: "col", valAxisDisplayUnit: "thousands",
        valAxisDisplayUnitLabel: true, showValAxisTitle: true, valAxisTitle: "Revenue" }],
      [C.bar, revenue, { ...common, title: "Revenue in millions, bars", barDir: "bar", valAxisDisplayUnit: "millions",
        valAxisDisplayUnitLabel: true }],
    ]],
    ["chart-table.pptx", "LAYOUT_16x9", [
      [C.bar, regions, { ...common, title: "Columns over their data table", barDir: "col", showLegend: false, showDataTable: true,
        showDataTableKeys: true, showDataTableHorzBorder: true, showDataTableVertBorder: true, showDataTableOutline: true }],
      [C.line, regions, { ...common, title: "Lines over a table without keys", lineDataSymbol: "circle", showDataTable: true,
        showDataTableKeys: false, showDataTableHorzBorder: true, showDataTableVertBorder: false, showDataTableOutline: true }],
    ]],
    ["chart-line-marks.pptx", "LAYOUT_16x9", [
      [C.line, regions, { ...common, title: "High-low lines and up-down bars", lineDataSymbol: "circle" },
        (i, x) => lineMarks(x, '<c:hiLowLines><c:spPr><a:ln w="9525">' + solid("595959") + "</a:ln></c:spPr></c:hiLowLines>" +
          '<c:upDownBars><c:gapWidth val="150"/><c:upBars><c:spPr>' + solid("FFFFFF") + ln("595959") + "</c:spPr></c:upBars>" +
          "<c:downBars><c:spPr>" + solid("595959") + ln("595959") + "</c:spPr></c:downBars></c:upDownBars>")],
      [C.line, regions.slice(0, 1), { ...common, title: "Drop lines", lineDataSymbol: "circle", showLegend: false },
        (i, x) => lineMarks(x, '<c:dropLines><c:spPr><a:ln w="9525">' + solid("7F7F7F") + "</a:ln></c:spPr></c:dropLines>")],
    ]],
    ["chart-labels.pptx", "LAYOUT_16x9", [
      [C.bar, regions.slice(0, 1), { ...common, title: "Labels of their own", barDir: "col", showValue: true, showLegend: false },
        (i, x) => pointLabels(x, '<c:dLbl><c:idx val="1"/><c:layout><c:manualLayout><c:x val="0"/><c:y val="-0.08"/></c:manualLayout>' +
          `</c:layout>${shownValue}</c:dLbl>` +
          '<c:dLbl><c:idx val="4"/><c:tx><c:rich><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr lang="en-US"/><a:t>Best: </a:t></a:r>' +
          '<a:fld id="{5A4C1D2E-0000-4000-8000-000000000001}" type="VALUE"><a:rPr lang="en-US"/><a:pPr/><a:t>[VALUE]</a:t></a:fld></a:p>' +
          '<a:p><a:fld id="{5A4C1D2E-0000-4000-8000-000000000002}" type="CATEGORYNAME"><a:rPr lang="en-US"/><a:pPr/><a:t>[CATEGORY NAME]</a:t>' +
          `</a:fld></a:p></c:rich></c:tx>${shownValue}</c:dLbl>`)],
      [C.pie, [{ name: "Sales", labels: months, values: [1] }], { ...common, title: "Bar of pie, values under 20" },
        replace(ofPie("bar", '<c:splitType val="val"/><c:splitPos val="20"/>', "Bar of pie, values under 20"))],
      [C.bubble, bubbles, { ...common, title: "Bubbles sized by width, one negative" },
        (i, x) => x.replace(/(<c:bubbleSize>.*?)<c:v>9<\/c:v>/s, "$1<c:v>-9</c:v>").replace(/(<\/c:dLbls>)(<c:axId )/, '$1<c:bubbleScale val="100"/><c:showNegBubbles val="1"/><c:sizeRepresents val="w"/>$2')],
      [C.line, regions, { ...common, title: "Minor gridlines every half", lineDataSymbol: "circle", valAxisMajorUnit: 1 },
        (i, x) => minorGrid(x, 0.5)],
      [C.pie, share, { ...common, title: "A label moved out, in a box", showValue: true, legendPos: "r" },
        (i, x) => x.replace(/<c:dLbl>\s*<c:idx val="3"\/>.*?<\/c:dLbl>/s, '<c:dLbl><c:idx val="3"/><c:layout><c:manualLayout>' +
          '<c:x val="-0.12"/><c:y val="-0.1"/></c:manualLayout></c:layout>' + `<c:spPr>${solid("FFF2CC")}${ln("BF9000")}</c:spPr>${shownValue}</c:dLbl>`)
          .replace(/<c:showLeaderLines val="0"\/>/, '<c:showLeaderLines val="1"/>')],
    ]],
    ["chart-points.pptx", "LAYOUT_16x9", [
      [C.pie, share, { ...common, title: "A slice pulled out", showPercent: true, legendPos: "r" },
        (i, x) => x.replace(/(<c:dPt>\s*<c:idx val="0"\/>.*?<c:bubble3D [^>]*\/>)/s, '$1<c:explosion val="20"/>')],
      [C.line, regions.slice(0, 2), { ...common, title: "A point of its own", lineDataSymbol: "circle" },
        (i, x) => beforeData(beforeData(x, 0, '<c:dPt><c:idx val="4"/><c:marker><c:symbol val="diamond"/><c:size val="14"/>' +
          `<c:spPr>${solid("FFC000")}${ln("7F6000")}</c:spPr></c:marker><c:bubble3D val="0"/></c:dPt>`), 1,
          '<c:dPt><c:idx val="2"/><c:marker><c:symbol val="none"/></c:marker><c:bubble3D val="0"/></c:dPt>')],
      [C.bar, quarters, { ...common, title: "Quarters in their years", barDir: "col" },
        (i, x) => x.replace(/<\/c:lvl>/g, '</c:lvl><c:lvl><c:pt idx="0"><c:v>2023</c:v></c:pt><c:pt idx="4"><c:v>2024</c:v></c:pt></c:lvl>')
          .replace('<c:noMultiLvlLbl val="1"/>', '<c:noMultiLvlLbl val="0"/>')],
      [C.bar, regions, { ...common, title: "Stacked columns joined by series lines", barDir: "col", barGrouping: "stacked" },
        (i, x) => x.replace(/(<c:barChart>.*?)(<c:axId )/s, `$1<c:serLines><c:spPr>${ln("7F7F7F")}</c:spPr></c:serLines>$2`)],
    ]],
    ["chart-eleven-4x3.pptx", "LAYOUT_4x3", [
      [C.bar, regions, { ...common, title: "Columns", barDir: "col" }],
      [C.bar, regions, { ...common, title: "Bars stacked to 100 %", barDir: "bar", barGrouping: "percentStacked" }],
      [C.line, regions, { ...common, title: "Lines", lineDataSymbol: "circle" }],
      [C.area, regions, { ...common, title: "Stacked areas", barGrouping: "stacked" }],
      [C.pie, share, { ...common, title: "Pie", showPercent: true, legendPos: "r" }],
      [C.doughnut, share, { ...common, title: "Doughnut", showPercent: true, holeSize: 50, legendPos: "r" }],
      [C.scatter, xy, { ...common, title: "Scatter", lineSize: 0, lineDataSymbol: "circle" }],
      [C.bubble, bubbles, { ...common, title: "Bubbles" }],
      [C.radar, radar, { ...common, title: "Radar", radarStyle: "marker" }],
      [C.bar, regions, { ...common, title: "Clustered bars", barDir: "bar" }],
      [C.line, regions, { ...common, title: "Stock" }, replace(stock(true))],
    ]],
  ];
}

// Four charts on one slide under a title: the speed figure of bench/render draws it.
async function fourCharts(PptxGenJS, write) {
  const p = new PptxGenJS();
  p.layout = "LAYOUT_16x9";
  p.title = "chart-four.pptx";
  p.author = "Korrin";
  const C = p.ChartType;
  const s = p.addSlide();
  s.addText("Four charts", { x: 0.3, y: 0.05, w: 9.4, h: 0.45, fontSize: 20, bold: true, fontFace: "Calibri" });
  const small = { showTitle: true, titleFontSize: 12, showLegend: true, legendPos: "b", legendFontSize: 9,
    catAxisLabelFontSize: 9, valAxisLabelFontSize: 9, w: 4.6, h: 2.5 };
  const copy = (v) => JSON.parse(JSON.stringify(v));
  s.addChart(C.bar, copy(regions), { ...small, x: 0.2, y: 0.55, title: "Columns", barDir: "col" });
  s.addChart(C.line, copy(regions), { ...small, x: 5.2, y: 0.55, title: "Lines", lineDataSymbol: "circle" });
  s.addChart(C.pie, [{ name: "Share", labels: ["North", "South", "East", "West"], values: [42, 27, 19, 12] }],
    { ...small, x: 0.2, y: 3.1, title: "Pie", showPercent: true, legendPos: "r" });
  s.addChart(C.area, copy(regions), { ...small, x: 5.2, y: 3.1, title: "Stacked areas", barGrouping: "stacked" });
  await write("chart-four.pptx", await writePatched(p, "chart-four.pptx", null));
}

// DECKS=a.pptx,b.pptx writes only those.
async function chartDecks(PptxGenJS, write) {
  const only = process.env.DECKS ? process.env.DECKS.split(",") : null;
  if (!only || only.includes("chart-four.pptx")) await fourCharts(PptxGenJS, write);
  for (const [file, layout, charts] of decks(new PptxGenJS())) {
    if (only && !only.includes(file)) continue;
    const p = new PptxGenJS();
    p.layout = layout;
    p.title = file;
    if (process.env.DEBUG) console.log(file);
    p.author = "Korrin";
    const h = layout === "LAYOUT_4x3" ? 7 : 5;
    const patches = [];
    for (const [type, data, options, patch] of charts) {
      // pptxgenjs rewrites the data it is given: each chart gets its own copy.
      const copy = (v) => JSON.parse(JSON.stringify(v));
      if (Array.isArray(type)) p.addSlide().addChart(copy(type), { ...options, h });  // a combination
      else p.addSlide().addChart(type, copy(data), { ...options, h });
      patches.push(patch);
    }
    await write(file, await writePatched(p, file, (i, xml) => (patches[i] ? patches[i](i, xml) : xml)));
  }
}

module.exports = { chartDecks };
