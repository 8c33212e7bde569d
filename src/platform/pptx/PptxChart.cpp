// Chart data over c:ser caches (c:strCache, c:numCache, c:f ranges) and the embedded workbook.
#include "platform/pptx/PptxChart.h"

#include "platform/office/OfficeErrors.h"
#include "platform/pptx/EmbeddedWorkbook.h"
#include "platform/pptx/XmlCharMapping.h"
#include "platform/pptx/XmlNames.h"
#include "platform/workbook/CellRange.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <map>
#include <unordered_map>
#include <utility>

namespace korrin::pptx {
namespace {

pugi::xml_node add(pugi::xml_node parent, std::string_view local) {
  return parent.append_child(xml::qname(parent, ns::kC, local, "c").c_str());
}

void addValue(pugi::xml_node parent, std::string_view local, const std::string& value) {
  add(parent, local).append_attribute("val").set_value(value.c_str());
}

pugi::xml_node ensure(pugi::xml_node ser, std::string_view local, std::initializer_list<std::string_view> followers) {
  pugi::xml_node n = xml::child(ser, ns::kC, local);
  if (!n) n = xml::insertChild(ser, ns::kC, local, "c", followers);
  while (n.first_child()) n.remove_child(n.first_child());
  return n;
}

void cache(pugi::xml_node parent, bool numeric, const std::vector<std::pair<int, std::string>>& points, int count,
           const std::string& formatCode) {
  pugi::xml_node c = add(parent, numeric ? "numCache" : "strCache");
  if (numeric) add(c, "formatCode").text().set(formatCode.c_str());
  addValue(c, "ptCount", std::to_string(count));
  for (const auto& [idx, v] : points) {
    pugi::xml_node pt = add(c, "pt");
    pt.append_attribute("idx").set_value(idx);
    add(pt, "v").text().set(v.c_str());
  }
}

bool numberOf(const QVariant& v, double& d) {
  if (!v.isValid() || v.isNull() || v.typeId() == QMetaType::Bool) return false;
  bool ok = false;
  d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
  return ok;
}

std::string numberText(double d) { return QString::number(d, 'g', 17).toStdString(); }

std::string range(const QString& sheet, int col, int fromRow, int toRow) {
  const std::string c = "$" + workbook::columnLetters(col - 1).toStdString() + "$";
  std::string r = encodeXml(formulaSheetName(sheet)) + "!" + c + std::to_string(fromRow);
  if (toRow != fromRow) r += ":" + c + std::to_string(toRow);
  return r;
}

// Cached points of a strCache or numCache in order of idx.
QVariantList points(pugi::xml_node ref, bool numeric) {
  pugi::xml_node cacheNode;
  for (pugi::xml_node c : xml::elements(ref)) {
    const std::string_view l = xml::localName(c);
    if (l == "strCache" || l == "numCache") cacheNode = c;
  }
  const long long count = std::clamp(xml::toInt64(xml::child(cacheNode, ns::kC, "ptCount").attribute("val").value(), 0), 0LL, 1000000LL);
  QVariantList out;
  for (long long i = 0; i < count; ++i) out.push_back(QVariant());
  for (pugi::xml_node pt : xml::children(cacheNode, ns::kC, "pt")) {
    const long long idx = xml::toInt64(pt.attribute("idx").value(), -1);
    if (idx < 0 || idx >= count) continue;
    const QString v = decodeXml(xml::child(pt, ns::kC, "v").text().get());
    out[static_cast<int>(idx)] = numeric && xml::localName(cacheNode) == "numCache" ? QVariant(v.toDouble()) : QVariant(v);
  }
  return out;
}

pugi::xml_node refOf(pugi::xml_node holder) {
  for (pugi::xml_node c : xml::elements(holder)) return c;
  return {};
}

// The first sheet column (from 1) of a reference's range; 0 when it has none.
int firstColumn(pugi::xml_node ref) {
  const std::string f = xml::child(ref, ns::kC, "f").text().get();
  const auto bang = f.rfind('!');
  if (bang == std::string::npos) return 0;
  const auto cells = workbook::parseRange(QString::fromStdString(f.substr(bang + 1)));
  return cells && cells->firstCol >= 0 ? cells->firstCol + 1 : 0;
}

// A series' colour by its index: the theme's six accents, then the accents again darker or
// lighter for each further six, so that no two of the first 54 series look alike.
void seriesColour(pugi::xml_node fill, long long index) {
  struct Variation {
    int lumMod, lumOff;
  };
  static constexpr Variation kVariations[] = {{0, 0},     {60000, 0}, {80000, 20000}, {80000, 0},    {60000, 40000},
                                              {50000, 0}, {70000, 30000}, {70000, 0}, {50000, 50000}};
  index = std::max(index, 0LL);
  while (fill.first_child()) fill.remove_child(fill.first_child());
  pugi::xml_node colour = fill.append_child(xml::qname(fill, ns::kA, "schemeClr", "a").c_str());
  colour.append_attribute("val").set_value(("accent" + std::to_string(index % 6 + 1)).c_str());
  const Variation& v = kVariations[(index / 6) % std::size(kVariations)];
  for (const auto& [name, value] : {std::pair{"lumMod", v.lumMod}, std::pair{"lumOff", v.lumOff}})
    if (value) colour.append_child(xml::qname(fill, ns::kA, name, "a").c_str()).append_attribute("val").set_value(value);
}

bool xyKind(std::string_view group) { return group == "scatterChart" || group == "bubbleChart"; }

// A series for a group that has none left to copy: placed after the group's own settings,
// and looking as a new series of the group's kind does (lines drawn, areas filled) in the
// colour of its index.
pugi::xml_node newSeries(pugi::xml_node group, long long index) {
  static constexpr std::string_view kSettings[] = {"barDir",     "grouping",  "varyColors", "scatterStyle",
                                                   "radarStyle", "wireframe", "ofPieType"};
  pugi::xml_node after;
  for (pugi::xml_node c : xml::elements(group))
    if (std::find(std::begin(kSettings), std::end(kSettings), xml::localName(c)) != std::end(kSettings)) after = c;
  const std::string name = xml::qname(group, ns::kC, "ser", "c");
  pugi::xml_node ser = after ? group.insert_child_after(name.c_str(), after) : group.prepend_child(name.c_str());
  addValue(ser, "idx", std::to_string(index));
  addValue(ser, "order", std::to_string(index));
  const std::string_view kind = xml::localName(group);
  const bool lines = kind == "lineChart" || kind == "line3DChart" || kind == "scatterChart" || kind == "radarChart" ||
                     kind == "stockChart";
  pugi::xml_node spPr = add(ser, "spPr");
  pugi::xml_node holder = spPr;
  if (lines) {
    holder = spPr.append_child(xml::qname(spPr, ns::kA, "ln", "a").c_str());
    holder.append_attribute("w").set_value(28575);
    holder.append_attribute("cap").set_value("rnd");
  }
  seriesColour(holder.append_child(xml::qname(spPr, ns::kA, "solidFill", "a").c_str()), index);
  if (kind == "barChart" || kind == "bar3DChart" || kind == "bubbleChart") addValue(ser, "invertIfNegative", "0");
  if (kind == "bubbleChart") add(ser, "bubbleSize");
  if (kind == "lineChart" || kind == "line3DChart" || kind == "scatterChart") addValue(ser, "smooth", "0");
  return ser;
}

// Values alike for everything Fill reads of them: type, null, and value; a double by its bits
// (0 and -0 are written differently), any other type also by its text.
bool sameValue(const QVariant& a, const QVariant& b) {
  if (a.typeId() != b.typeId() || a.isValid() != b.isValid() || a.isNull() != b.isNull()) return false;
  if (!a.isValid()) return true;
  switch (a.typeId()) {
    case QMetaType::Double:
      return std::bit_cast<std::uint64_t>(a.toDouble()) == std::bit_cast<std::uint64_t>(b.toDouble());
    case QMetaType::Float:
      return std::bit_cast<std::uint32_t>(a.value<float>()) == std::bit_cast<std::uint32_t>(b.value<float>());
    case QMetaType::QString:
      return a.toString() == b.toString();
    default:
      return a == b && a.toString() == b.toString();
  }
}

bool sameValues(const QVariantList& a, const QVariantList& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (!sameValue(a[i], b[i])) return false;
  return true;
}

bool sameTable(const office::ChartTable& a, const office::ChartTable& b) {
  if (a.corner != b.corner || a.seriesNames != b.seriesNames || !sameValues(a.categories, b.categories) ||
      a.values.size() != b.values.size())
    return false;
  for (std::size_t i = 0; i < a.values.size(); ++i)
    if (!sameValues(a.values[i], b.values[i])) return false;
  return true;
}

}  // namespace

// What the last Fill of a chart part wrote, and the change counts of the chart and workbook
// parts it left. A show re-queries its data every few seconds and mostly gets the same rows
// again; rewriting the workbook package for them costs far more than the rest of the tick.
// Any other change to either part moves its count, and the next Fill writes again.
struct Document::ChartFill {
  std::weak_ptr<Part> chart;  // weak, yet compared: the address alone could name a later part
  std::uint64_t chartChanges = 0;
  bool hasWorkbook = false;
  std::weak_ptr<Part> workbook;
  std::uint64_t workbookChanges = 0;
  office::ChartTable table;
  // The workbook as written, which answers the number formats a refill asks first.
  std::shared_ptr<EmbeddedWorkbook> book;

  bool sameWorkbook(const std::shared_ptr<Part>& current) const {
    if (!current) return !hasWorkbook;
    return hasWorkbook && workbook.lock() == current && current->changes() == workbookChanges;
  }
};

namespace {

std::shared_ptr<const Document::ChartFill> lastFill(Document& doc, const std::shared_ptr<Part>& chart) {
  const auto it = doc.chartFills().find(chart.get());
  if (it == doc.chartFills().end() || it->second->chart.lock() != chart) return nullptr;
  return it->second;
}

void rememberFill(Document& doc, std::shared_ptr<Document::ChartFill> fill) {
  auto& fills = doc.chartFills();
  // Charts of deleted slides go, and with them their workbooks.
  std::erase_if(fills, [](const auto& e) { return e.second->chart.expired(); });
  if (const auto chart = fill->chart.lock()) fills.insert_or_assign(chart.get(), std::move(fill));
}

}  // namespace

std::shared_ptr<office::ChartData> PptxChart::ChartData() {
  ref_.check("Chart.ChartData");
  return std::make_shared<PptxChartData>(ref_, chart_, shapeIndex_);
}

pugi::xml_node PptxChartData::root() { return ref_.doc->package().xml(*chart_).document_element(); }

std::vector<pugi::xml_node> PptxChartData::series() {
  std::vector<pugi::xml_node> out;
  pugi::xml_node plot = xml::child(xml::child(root(), ns::kC, "chart"), ns::kC, "plotArea");
  for (pugi::xml_node type : xml::elements(plot))
    if (xml::localName(type).ends_with("Chart"))
      for (pugi::xml_node s : xml::children(type, ns::kC, "ser")) out.push_back(s);
  return out;
}

std::shared_ptr<Part> PptxChartData::workbook() {
  pugi::xml_attribute rid = xml::attr(xml::child(root(), ns::kC, "externalData"), ns::kR, "id");
  if (!rid) return nullptr;
  Package& pkg = ref_.doc->package();
  const Relationship* r = pkg.rels(chart_->name()).byId(rid.value());
  if (!r || r->external || !relTypeIs(r->type, "package")) return nullptr;
  return pkg.find(pkg.rels(chart_->name()).resolve(*r));
}

bool PptxChartData::HasWorkbook() {
  ref_.check("ChartData.HasWorkbook");
  return workbook() != nullptr;
}

office::ChartTable PptxChartData::Read() {
  ref_.check("ChartData.Read");
  office::ChartTable t;
  const auto sers = series();
  for (std::size_t i = 0; i < sers.size(); ++i) {
    pugi::xml_node s = sers[i];
    const bool xy = static_cast<bool>(xml::child(s, ns::kC, "xVal"));
    if (i == 0) t.categories = points(refOf(xml::child(s, ns::kC, xy ? "xVal" : "cat")), true);
    const QVariantList name = points(refOf(xml::child(s, ns::kC, "tx")), false);
    t.seriesNames.push_back(name.isEmpty() ? QString() : name.front().toString());
    t.values.push_back(points(refOf(xml::child(s, ns::kC, xy ? "yVal" : "val")), true));
  }
  return t;
}

std::vector<QStringList> PptxChartData::NumberFormats(std::int32_t rows, std::int32_t columns) {
  ref_.check("ChartData.NumberFormats");
  if (std::shared_ptr<Part> wbPart = workbook()) {
    if (const auto last = lastFill(*ref_.doc, chart_); last && last->book && last->sameWorkbook(wbPart))
      return last->book->numberFormats(rows, columns);
    Package& pkg = ref_.doc->package();
    EmbeddedWorkbook wb(pkg.bytes(*wbPart), ref_.doc->fileName() + QLatin1Char(':') + QString::fromStdString(wbPart->name()));
    return wb.numberFormats(rows, columns);
  }
  rows = std::clamp(rows, 0, 1048576);
  columns = std::clamp(columns, 0, 16384);
  return std::vector<QStringList>(static_cast<std::size_t>(rows), QStringList(columns, QStringLiteral("General")));
}

void PptxChartData::Fill(const office::ChartTable& t) {
  ref_.check("ChartData.Fill");
  if (const auto last = lastFill(*ref_.doc, chart_);
      last && last->chartChanges == chart_->changes() && last->sameWorkbook(workbook()) && sameTable(last->table, t))
    return;
  // From here on the chart may change, whether or not this fill completes.
  ref_.doc->chartFills().erase(chart_.get());
  const QString source = QStringLiteral("ChartData.Fill");
  auto sers = series();
  if (sers.empty()) office::throwInvalidRequest(source, QStringLiteral("The chart has no series to copy."));
  const int n = static_cast<int>(t.categories.size());
  // Categories alone keep one series, nameless and without values, so that the chart stays
  // one that a later result with values can fill.
  const bool categoriesOnly = t.seriesNames.isEmpty();
  const int count = std::max(1, static_cast<int>(t.seriesNames.size()));

  // The region the old ranges covered, cleared in the workbook where the new data is smaller.
  int oldRow = 1, oldCol = 1;
  QString sheet;
  for (pugi::xml_node s : sers)
    for (const char* part : {"tx", "cat", "val", "xVal", "yVal", "bubbleSize"}) {
      const std::string f = xml::child(refOf(xml::child(s, ns::kC, part)), ns::kC, "f").text().get();
      const auto bang = f.rfind('!');
      if (bang == std::string::npos) continue;
      if (sheet.isEmpty()) sheet = sheetNameOfFormula(decodeXml(f.substr(0, bang).c_str()));
      if (const auto cells = workbook::parseRange(QString::fromStdString(f.substr(bang + 1)))) {
        oldCol = std::max(oldCol, cells->lastCol + 1);
        oldRow = std::max(oldRow, cells->lastRow + 1);
      }
    }

  // The workbook is rewritten first: when it fails, the chart is left as it was.
  Package& pkg = ref_.doc->package();
  std::shared_ptr<Part> wbPart = workbook();
  std::string wbBytes;
  // The number format of each sheet column's first data cell: numeric caches show their
  // values as the sheet does (date serials as dates).
  QStringList columnFormats;
  // The series names as the sheet's header row shows them: the chart's names are those cells.
  QStringList names = t.seriesNames;
  std::shared_ptr<EmbeddedWorkbook> book;
  if (wbPart) {
    book = std::make_shared<EmbeddedWorkbook>(pkg.bytes(*wbPart), ref_.doc->fileName() + QLatin1Char(':') +
                                                                     QString::fromStdString(wbPart->name()));
    EmbeddedWorkbook& wb = *book;
    sheet = wb.sheetName();
    names = wb.write(t, oldRow, oldCol);
    const auto formats = wb.numberFormats(2, count + 1);
    if (formats.size() == 2) columnFormats = formats[1];
    wbBytes = wb.bytes();
  }
  auto formatFor = [&](int column, const std::string& own) {
    const QString f = column - 1 < columnFormats.size() ? columnFormats[column - 1] : QString();
    if (!f.isEmpty() && f != QLatin1String("General")) return encodeXml(f);
    return own.empty() ? std::string("General") : own;
  };
  if (sheet.isEmpty()) sheet = QStringLiteral("Sheet1");

  // Removed series go from the end, the last of a group too, and leave nothing behind. Added
  // ones refill the groups so emptied first, in order, so that a combination chart gets its
  // kinds back; then they copy the last series' formatting.
  long long nextIdx = 0;
  for (pugi::xml_node s : sers) {
    nextIdx = std::max(nextIdx, xml::toInt64(xml::child(s, ns::kC, "idx").attribute("val").value(), 0) + 1);
    nextIdx = std::max(nextIdx, xml::toInt64(xml::child(s, ns::kC, "order").attribute("val").value(), 0) + 1);
  }
  auto emptyGroup = [&] {
    for (pugi::xml_node g : xml::elements(xml::child(xml::child(root(), ns::kC, "chart"), ns::kC, "plotArea")))
      if (xml::localName(g).ends_with("Chart") && !xml::child(g, ns::kC, "ser")) return g;
    return pugi::xml_node();
  };
  while (static_cast<int>(sers.size()) < count) {
    if (pugi::xml_node group = emptyGroup()) {
      newSeries(group, nextIdx++);
      sers = series();
      continue;
    }
    pugi::xml_node last = sers.back();
    pugi::xml_node copy = last.parent().insert_copy_after(last, last);
    if (pugi::xml_node e = xml::child(copy, ns::kC, "extLst")) copy.remove_child(e);
    for (const char* k : {"idx", "order"})
      if (pugi::xml_node v = xml::child(copy, ns::kC, k)) v.attribute("val").set_value(nextIdx);
    // A copy in the very colour of its model could not be told apart: it takes the theme's
    // colour for its position, as a new series of the chart's style would, markers too.
    for (pugi::xml_node spPr : {xml::child(copy, ns::kC, "spPr"), xml::child(xml::child(copy, ns::kC, "marker"), ns::kC, "spPr")})
      for (pugi::xml_node fill : {xml::child(spPr, ns::kA, "solidFill"),
                                  xml::child(xml::child(spPr, ns::kA, "ln"), ns::kA, "solidFill")})
        if (fill) seriesColour(fill, nextIdx);
    ++nextIdx;
    sers.push_back(copy);
  }
  while (static_cast<int>(sers.size()) > count) {
    sers.back().parent().remove_child(sers.back());
    sers.pop_back();
  }

  // Empty categories (a page that runs past the end) leave the others numeric.
  bool numericCategories = false, textCategories = false;
  for (const QVariant& c : t.categories) {
    double d = 0;
    if (c.isNull() || !c.isValid()) continue;
    if (c.typeId() != QMetaType::QString && numberOf(c, d)) numericCategories = true;
    else textCategories = true;
  }
  numericCategories = numericCategories && !textCategories;
  for (int i = 0; i < count; ++i) {
    pugi::xml_node s = sers[static_cast<std::size_t>(i)];
    const bool xy = xml::child(s, ns::kC, "xVal") || xyKind(xml::localName(s.parent()));

    pugi::xml_node tx = ensure(s, "tx", {"spPr", "invertIfNegative", "pictureOptions", "marker", "explosion", "dPt", "dLbls",
                                           "trendline", "errBars", "cat", "val", "xVal", "yVal", "smooth", "shape",
                                           "bubbleSize", "bubble3D", "extLst"});
    pugi::xml_node strRef = add(tx, "strRef");
    add(strRef, "f").text().set(range(sheet, i + 2, 1, 1).c_str());
    if (categoriesOnly) cache(strRef, false, {}, 1, {});
    else cache(strRef, false, {{0, encodeXml(names[i])}}, 1, {});

    const char* catName = xy ? "xVal" : "cat";
    pugi::xml_node oldCat = refOf(xml::child(s, ns::kC, catName));
    std::string catFormat = xml::child(xml::child(oldCat, ns::kC, "numCache"), ns::kC, "formatCode").text().get();
    pugi::xml_node cat = ensure(s, catName, {"val", "yVal", "smooth", "shape", "bubbleSize", "bubble3D", "extLst"});
    pugi::xml_node catRef = add(cat, numericCategories ? "numRef" : "strRef");
    add(catRef, "f").text().set(range(sheet, 1, 2, std::max(2, n + 1)).c_str());
    std::vector<std::pair<int, std::string>> catPoints;
    for (int r = 0; r < n; ++r) {
      double d = 0;
      const QVariant& c = t.categories[r];
      if (numericCategories && numberOf(c, d)) catPoints.emplace_back(r, numberText(d));
      else if (!numericCategories && !c.isNull() && c.isValid()) catPoints.emplace_back(r, encodeXml(c.toString()));
    }
    cache(catRef, numericCategories, catPoints, n, formatFor(1, catFormat));

    const char* valName = xy ? "yVal" : "val";
    pugi::xml_node oldVal = refOf(xml::child(s, ns::kC, valName));
    std::string valFormat = xml::child(xml::child(oldVal, ns::kC, "numCache"), ns::kC, "formatCode").text().get();
    // Bubble sizes keep their column's place beside the values (a sheet of x, y and size
    // columns); the values' own column when that place is outside the new data.
    pugi::xml_node sizes = xml::child(s, ns::kC, "bubbleSize");
    int sizeColumn = i + 2;
    std::string sizeFormat;
    if (sizes) {
      pugi::xml_node oldSizes = refOf(sizes);
      sizeFormat = xml::child(xml::child(oldSizes, ns::kC, "numCache"), ns::kC, "formatCode").text().get();
      const int from = firstColumn(oldVal), to = firstColumn(oldSizes);
      if (from > 0 && to > 0 && sizeColumn + to - from >= 2 && sizeColumn + to - from <= count + 1)
        sizeColumn += to - from;
    }
    auto numbers = [&](const char* name, int column, const std::string& oldFormat,
                       std::initializer_list<std::string_view> followers) {
      pugi::xml_node numRef = add(ensure(s, name, followers), "numRef");
      add(numRef, "f").text().set(range(sheet, column, 2, std::max(2, n + 1)).c_str());
      std::vector<std::pair<int, std::string>> points;
      const QVariantList empty;
      const auto v = static_cast<std::size_t>(column - 2);
      const QVariantList& vals = v < t.values.size() ? t.values[v] : empty;
      for (int r = 0; r < n && r < vals.size(); ++r) {
        double d = 0;
        if (numberOf(vals[r], d)) points.emplace_back(r, numberText(d));
      }
      cache(numRef, true, points, n, formatFor(column, oldFormat));
    };
    numbers(valName, i + 2, valFormat, {"smooth", "shape", "bubbleSize", "bubble3D", "extLst"});
    if (sizes) numbers("bubbleSize", sizeColumn, sizeFormat, {"bubble3D", "extLst"});
  }
  if (wbPart) pkg.replaceBytes(*wbPart, std::move(wbBytes));
  ref_.doc->touch(*chart_);

  auto last = std::make_shared<Document::ChartFill>();
  last->chart = chart_;
  last->chartChanges = chart_->changes();
  last->hasWorkbook = wbPart != nullptr;
  last->workbook = wbPart;
  last->workbookChanges = wbPart ? wbPart->changes() : 0;
  last->table = t;
  last->book = std::move(book);
  rememberFill(*ref_.doc, std::move(last));

  ref_.changed(shapeIndex_, office::ChangeKind::Text);
}

}  // namespace korrin::pptx
