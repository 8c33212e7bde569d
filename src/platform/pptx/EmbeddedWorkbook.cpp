// Rewriting a chart's embedded workbook: sheet cells as inline strings and numbers, the
// sheet's table resized, a stale calculation chain dropped.
#include "platform/pptx/EmbeddedWorkbook.h"

#include "platform/pptx/PackageError.h"
#include "platform/pptx/XmlCharMapping.h"
#include "platform/pptx/XmlNames.h"
#include "platform/workbook/CellRange.h"


#include <algorithm>
#include <map>
#include <set>

namespace korrin::pptx {
namespace {

// Rows and columns count from 1 here, as the sheet shows them. The column a cell's reference
// names; 0 for a missing or malformed one, which then counts as left implicit.
int columnOf(const char* ref) {
  const auto cell = workbook::parseCellRef(ref);
  return cell ? cell->col + 1 : 0;
}

// The workbook helper counts columns from 0, so column 1 goes in as 0 and comes out as "A"; this
// is the counterpart of the + 1 in columnOf().
std::string columnLetters(int column) { return workbook::columnLetters(column - 1).toStdString(); }

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// "A1", "xfd1048576": letters, then digits.
bool looksLikeA1(const QString& name) {
  // At most three ASCII letters are taken, and the rest must be digits. "Q1" passes, while
  // "Sheet1" stops at its second "e" and fails. The size of the row number is not checked, so some
  // names past the sheet's edge get quotes too.
  qsizetype i = 0;
  while (i < name.size() && i < 3 && name[i].isLetter() && name[i].unicode() < 128) ++i;
  if (i == 0 || i == name.size()) return false;
  for (qsizetype j = i; j < name.size(); ++j)
    if (!isAsciiDigit(name[j])) return false;
  return true;
}

// "R", "C", "R1", "C2", "RC", "R1C1", "R[1]" is caught by its brackets.
bool looksLikeR1C1(const QString& name) {
  const QString n = name.toUpper();
  // Both halves are optional, but together they must use up the whole name: "R1C1" ends at 4 of 4
  // and matches, "Row" stops after the R and does not.
  qsizetype i = 0;
  auto digits = [&] {
    while (i < n.size() && isAsciiDigit(n[i])) ++i;
  };
  bool any = false;
  if (i < n.size() && n[i] == QLatin1Char('R')) {
    ++i;
    digits();
    any = true;
  }
  if (i < n.size() && n[i] == QLatin1Char('C')) {
    ++i;
    digits();
    any = true;
  }
  return any && i == n.size();
}

// Letters of any script may stay bare, but digits count only when they are ASCII. The cell
// reference and TRUE/FALSE checks come last because those names consist of allowed characters and
// would otherwise pass.
bool needsQuotes(const QString& name) {
  if (name.isEmpty() || isAsciiDigit(name[0]) || name[0] == QLatin1Char('.')) return true;
  for (QChar c : name)
    if (!c.isLetter() && !isAsciiDigit(c) && c != QLatin1Char('_') && c != QLatin1Char('.')) return true;
  if (looksLikeA1(name) || looksLikeR1C1(name)) return true;
  return name.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
         name.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0;
}

bool toNumber(const QVariant& v, double& out) {
  if (v.isNull() || !v.isValid()) return false;
  // A QVariant would turn true into 1, so booleans are refused here and put() can write them as
  // booleans.
  if (v.typeId() == QMetaType::Bool) return false;
  if (v.typeId() == QMetaType::QString) {
    bool ok = false;
    out = v.toString().trimmed().toDouble(&ok);
    return ok;
  }
  bool ok = false;
  out = v.toDouble(&ok);
  return ok;
}

// Seventeen significant digits bring any finite double back unchanged when read; 0.1 is written as
// 0.10000000000000001.
std::string number(double d) { return QString::number(d, 'g', 17).toStdString(); }

// The format codes a spreadsheet program knows by number without storing them.
QString builtInFormat(long long id) {
  static const std::map<long long, const char*> codes = {
      {0, "General"}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"}, {9, "0%"}, {10, "0.00%"},
      {11, "0.00E+00"}, {12, "# ?/?"}, {13, "# ?\?/??"}, {14, "m/d/yyyy"}, {15, "d-mmm-yy"}, {16, "d-mmm"},
      {17, "mmm-yy"}, {18, "h:mm AM/PM"}, {19, "h:mm:ss AM/PM"}, {20, "h:mm"}, {21, "h:mm:ss"},
      {22, "m/d/yyyy h:mm"}, {37, "#,##0 ;(#,##0)"}, {38, "#,##0 ;[Red](#,##0)"}, {39, "#,##0.00;(#,##0.00)"},
      {40, "#,##0.00;[Red](#,##0.00)"}, {45, "mm:ss"}, {46, "[h]:mm:ss"}, {47, "mmss.0"}, {48, "##0.0E+0"},
      {49, "@"}};
  auto it = codes.find(id);
  return it == codes.end() ? QStringLiteral("General") : QString::fromLatin1(it->second);
}

}  // namespace

// An apostrophe is neither letter nor digit, so a name holding one always takes the quoted path:
// Bob's becomes 'Bob''s'. sheetNameOfFormula() undoes exactly this.
QString formulaSheetName(const QString& name) {
  if (!needsQuotes(name)) return name;
  return QLatin1Char('\'') + QString(name).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

QString sheetNameOfFormula(const QString& reference) {
  // The length check matters for a lone apostrophe, which both starts and ends with a quote; it is
  // returned as it stands.
  if (reference.size() < 2 || !reference.startsWith(QLatin1Char('\'')) || !reference.endsWith(QLatin1Char('\'')))
    return reference;
  return reference.mid(1, reference.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
}

EmbeddedWorkbook::EmbeddedWorkbook(std::string bytes, const QString& displayName)
    : pkg_(Package::openMemory(std::move(bytes), displayName)) {
  workbookPart_ = pkg_->mainPart();
  auto wb = pkg_->require(workbookPart_);
  pugi::xml_node sheets = xml::child(pkg_->xml(*wb).document_element(), ns::kSml, "sheets");
  // Only the first sheet element in the workbook's order is used. Its r:id is looked up in the
  // workbook part's own relationships to find the sheet part that write() and numberFormats() work
  // on.
  pugi::xml_node first = xml::child(sheets, ns::kSml, "sheet");
  pugi::xml_attribute rid = xml::attr(first, ns::kR, "id");
  if (!rid) throwPackageError(displayName, workbookPart_, QStringLiteral("The workbook has no sheet."));
  sheetPart_ = pkg_->rels(workbookPart_).targetPart(rid.value());
  pkg_->require(sheetPart_);
  sheetName_ = decodeXml(first.attribute("name").value());
}

// The steps depend on their order: positions are made explicit, old cells are removed while their
// styles are remembered, new cells are written with those styles, emptied rows go, and only then
// are the dimension, the table and the calculation chain brought into line.
QStringList EmbeddedWorkbook::write(const office::ChartTable& t, int oldLastRow, int oldLastColumn) {
  auto sheet = pkg_->require(sheetPart_);
  pugi::xml_node ws = pkg_->xml(*sheet).document_element();
  pugi::xml_node data = xml::child(ws, ns::kSml, "sheetData");
  if (!data) throwPackageError(pkg_->fileName(), sheetPart_, QStringLiteral("The sheet has no sheetData."));
  // New elements take the prefix the sheet uses ("" or "x:").
  const std::string_view dataName = data.name();
  const auto colon = dataName.find(':');
  const std::string prefix = colon == std::string_view::npos ? std::string() : std::string(dataName.substr(0, colon + 1));
  // The extra one is the header row and the category column: three categories and two series give
  // lastRow 4 and lastCol 3, so the data fills A1:C4.
  const int lastRow = static_cast<int>(t.categories.size()) + 1;
  const int lastCol = static_cast<int>(t.seriesNames.size()) + 1;
  // The larger of the old and new extents is cleared, so that shorter data leaves no remains: with
  // 10 old rows and 4 new ones, rows 1 to 10 are emptied.
  const int clearRows = std::max(oldLastRow, lastRow);
  const int clearCols = std::max(oldLastColumn, lastCol);
  QStringList header = t.seriesNames;

  // Rows and cells may leave their position implicit (the next one); it is made explicit so
  // that new cells find their place. Row spans are hints that would go stale: they go.
  std::map<int, pugi::xml_node> rows;
  int previousRow = 0;
  for (pugi::xml_node r : xml::children(data, ns::kSml, "row")) {
    int index = static_cast<int>(std::clamp(xml::toInt64(r.attribute("r").value(), 0), 0LL, 1048576LL));
    // A missing, repeated or backward number becomes the one after the previous row, so the
    // indices rise strictly and no two rows share a key in the map.
    if (index <= previousRow) index = previousRow + 1;
    if (!r.attribute("r")) r.append_attribute("r");
    r.attribute("r").set_value(index);
    r.remove_attribute("spans");
    rows[index] = r;
    previousRow = index;
    int previousCol = 0;
    for (pugi::xml_node c : xml::children(r, ns::kSml, "c")) {
      int col = columnOf(c.attribute("r").value());
      if (col <= previousCol) {
        col = previousCol + 1;
        if (!c.attribute("r")) c.append_attribute("r");
        c.attribute("r").set_value((columnLetters(col) + std::to_string(index)).c_str());
      }
      previousCol = col;
    }
  }
  bool hadFormula = false;
  // Old values go; the style of each cell stays for the value written there.
  std::map<std::pair<int, int>, std::string> styles;
  std::map<int, std::string> columnStyle;  // the style of row 2 in each column, for new rows
  // After this loop no cell is left within clearRows by clearCols. cell() relies on that, since it
  // adds an element without looking for one already at the position.
  for (auto& [r, row] : rows) {
    if (r < 1 || r > clearRows) continue;
    for (pugi::xml_node c : xml::children(row, ns::kSml, "c")) {
      const int col = columnOf(c.attribute("r").value());
      if (col < 1 || col > clearCols) continue;
      if (xml::child(c, ns::kSml, "f")) hadFormula = true;
      // The style is copied into a string because the attribute's text goes away with the cell
      // removed below.
      if (const char* s = c.attribute("s").value(); *s) {
        styles[{r, col}] = s;
        if (r == 2) columnStyle[col] = s;
      }
      // The loop runs over a list of nodes gathered beforehand, so taking a cell out of the row
      // does not disturb it.
      row.remove_child(c);
    }
  }

  // Finds or creates a row. The map is sorted, so upper_bound() gives the next existing row to
  // insert before: with rows 1 and 5 present, row 3 goes in front of 5. Rows must stay in
  // ascending order in the sheet, and a new one is entered in the map at once for later calls.
  auto rowNode = [&](int r) {
    auto it = rows.find(r);
    if (it != rows.end()) return it->second;
    auto next = rows.upper_bound(r);
    pugi::xml_node n = next == rows.end() ? data.append_child((prefix + "row").c_str())
                                          : data.insert_child_before((prefix + "row").c_str(), next->second);
    n.append_attribute("r").set_value(r);
    rows[r] = n;
    return n;
  };
  // Adds a new cell in column order, in front of the first cell further right. The position must
  // be free, or the row would hold two cells with the same reference.
  auto cell = [&](int r, int col) {
    pugi::xml_node row = rowNode(r);
    pugi::xml_node before;
    for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling())
      if (xml::is(c, ns::kSml, "c") && columnOf(c.attribute("r").value()) > col) {
        before = c;
        break;
      }
    pugi::xml_node c = before ? row.insert_child_before((prefix + "c").c_str(), before) : row.append_child((prefix + "c").c_str());
    c.append_attribute("r").set_value((columnLetters(col) + std::to_string(r)).c_str());
    // The cell's former style wins. Without one, rows below 2 borrow the style of row 2 in that
    // column, so data that grows from 3 rows to 7 keeps its date or number format; the header row
    // never borrows.
    auto st = styles.find({r, col});
    if (st != styles.end()) c.append_attribute("s").set_value(st->second.c_str());
    else if (auto cs = columnStyle.find(col); r > 2 && cs != columnStyle.end()) c.append_attribute("s").set_value(cs->second.c_str());
    return c;
  };
  auto put = [&](int r, int col, const QVariant& v) {
    // A blank leaves a cell element only where there was a style to keep; otherwise the position
    // stays absent from the sheet.
    if (v.isNull() || !v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isEmpty())) {
      if (styles.count({r, col})) cell(r, col);
      return;
    }
    pugi::xml_node c = cell(r, col);
    double d = 0;
    // Strings are kept out of this branch, so a category or series name such as "2024" stays text.
    // Values that read as numbers have already been converted by the loop that passes them in.
    if (v.typeId() != QMetaType::QString && toNumber(v, d)) {
      c.append_child((prefix + "v").c_str()).text().set(number(d).c_str());
      return;
    }
    if (v.typeId() == QMetaType::Bool) {
      c.append_attribute("t").set_value("b");
      c.append_child((prefix + "v").c_str()).text().set(v.toBool() ? "1" : "0");
      return;
    }
    // An inline string keeps the text in the cell itself, so the workbook's shared string table
    // needs no change.
    c.append_attribute("t").set_value("inlineStr");
    pugi::xml_node tn = c.append_child((prefix + "is").c_str()).append_child((prefix + "t").c_str());
    const std::string text = encodeXml(v.toString());
    tn.text().set(text.c_str());
    // Without xml:space a reader may drop spaces at either end, and the single space used as the
    // default corner would vanish.
    if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) tn.append_attribute("xml:space").set_value("preserve");
  };

  // put() would skip an empty corner; a space makes A1 a real cell and also serves as the name of
  // the table's first column.
  const QString corner = t.corner.isEmpty() ? QStringLiteral(" ") : t.corner;
  put(1, 1, corner);
  for (int s = 0; s < lastCol - 1; ++s) put(1, s + 2, t.seriesNames[s]);
  for (int r = 0; r < lastRow - 1; ++r) {
    put(r + 2, 1, t.categories[r]);
    for (int s = 0; s < lastCol - 1; ++s) {
      // Values are held by series, then by record. A series with no list, or one shorter than the
      // categories, yields empty variants, which put() treats as blanks.
      const QVariantList& vals = s < static_cast<int>(t.values.size()) ? t.values[static_cast<std::size_t>(s)] : QVariantList();
      double d = 0;
      const QVariant v = r < vals.size() ? vals[r] : QVariant();
      // Chart values are numbers; text that reads as one is written as one.
      put(r + 2, s + 2, toNumber(v, d) ? QVariant(d) : v);
    }
  }
  // A cell cleared keeps its format, as in a spreadsheet: the next result, after a shorter or
  // an empty one, shows its dates and numbers as the sheet always did.
  for (const auto& [at, style] : styles)
    if (at.first > lastRow || at.second > lastCol) cell(at.first, at.second);
  // Rows below the new data go only if no cell is left in them. One with a restored style, or with
  // a cell to the right of the cleared columns, stays.
  for (auto it = rows.begin(); it != rows.end();) {
    if (it->first > lastRow && it->first <= clearRows && !xml::child(it->second, ns::kSml, "c")) {
      data.remove_child(it->second);
      it = rows.erase(it);
    } else {
      ++it;
    }
  }
  // A table holds at least one data row, even when there is no record.
  const std::string tableRegion = "A1:" + columnLetters(lastCol) + std::to_string(std::max(lastRow, 2));
  // The dimension only grows: an old "A1:D20" stays as it is when the data covers A1:C4. A
  // reference without a colon is read as its own corner, and an unreadable one counts as 0, so the
  // new size wins.
  if (pugi::xml_node dim = xml::child(ws, ns::kSml, "dimension")) {
    const std::string old = dim.attribute("ref").value();
    const auto colon = old.find(':');
    const auto corner = workbook::parseCellRef(colon == std::string::npos ? old : old.substr(colon + 1));
    const int oc = corner ? corner->col + 1 : 0;
    const int orow = corner ? corner->row + 1 : 0;
    dim.attribute("ref").set_value(("A1:" + columnLetters(std::max(oc, lastCol)) + std::to_string(std::max(orow, lastRow))).c_str());
  }
  pkg_->touch(*sheet);

  // The sheet's table (the chart data range) covers the new region, one column per field.
  Relationships& sheetRels = pkg_->rels(sheetPart_);
  for (const Relationship& r : sheetRels.ofType("table")) {
    auto part = pkg_->find(sheetRels.resolve(r));
    if (!part) continue;
    pugi::xml_node table = pkg_->xml(*part).document_element();
    table.attribute("ref").set_value(tableRegion.c_str());
    if (pugi::xml_node af = xml::child(table, ns::kSml, "autoFilter")) af.attribute("ref").set_value(tableRegion.c_str());
    pugi::xml_node cols = xml::child(table, ns::kSml, "tableColumns");
    auto list = xml::children(cols, ns::kSml, "tableColumn");
    // New columns are made by copying the last one, so a table without any has nothing to start
    // from and keeps its column list.
    if (list.empty()) continue;
    while (static_cast<int>(list.size()) > lastCol) {
      cols.remove_child(list.back());
      list.pop_back();
    }
    // One past the highest id in use, so that copies never repeat an id: 1, 2 and 5 lead to 6.
    long long nextId = 1;
    for (pugi::xml_node c : list) nextId = std::max(nextId, xml::toInt64(c.attribute("id").value(), 0) + 1);
    while (static_cast<int>(list.size()) < lastCol) {
      pugi::xml_node c = cols.insert_copy_after(list.back(), list.back());
      c.attribute("id").set_value(nextId++);
      list.push_back(c);
    }
    std::set<QString> used;
    for (int i = 0; i < lastCol; ++i) {
      QString name = i == 0 ? corner : t.seriesNames[i - 1];
      if (name.isEmpty()) name = QStringLiteral("Series %1").arg(i);
      // Table column names are unique; the header cell shows the name the table keeps.
      QString unique = name;
      // Names are compared in lower case and the number rises until one is free: X, X2, X becomes
      // X, X2, X3, and "sales" after "Sales" becomes "sales2".
      for (int n = 2; used.count(unique.toLower()); ++n) unique = name + QString::number(n);
      used.insert(unique.toLower());
      list[static_cast<std::size_t>(i)].attribute("name").set_value(encodeXml(unique).c_str());
      if (unique != name) {
        // The header cell written earlier must go first, because put() would add a second one
        // beside it.
        for (pugi::xml_node c : xml::children(rowNode(1), ns::kSml, "c"))
          if (columnOf(c.attribute("r").value()) == i + 1) c.parent().remove_child(c);
        put(1, i + 1, unique);
        // Column 0 is the corner, so table column i belongs to series i - 1. The caller gets the
        // changed name back through this list.
        if (i > 0) header[i - 1] = unique;
      }
    }
    cols.attribute("count").set_value(lastCol);
    pkg_->touch(*part);
  }

  // The calculation chain lists the cells that hold formulas, and clearing one leaves an entry
  // pointing at nothing. The part, its relationship and its content type entry go together so that
  // none refers to a removed part.
  if (hadFormula) {
    Relationships& wbRels = pkg_->rels(workbookPart_);
    for (const Relationship& r : wbRels.ofType("calcChain")) {
      const std::string target = wbRels.resolve(r);
      wbRels.remove(r.id);
      pkg_->remove(target);
      pkg_->contentTypes().removeOverride(target);
    }
  }
  return header;
}

// The position in the result is the index that a cell's s attribute uses. Without a styles part
// the list is empty, and numberFormats() then reports General throughout.
std::vector<QString> EmbeddedWorkbook::styleFormats() {
  std::vector<QString> out;
  Relationships& wbRels = pkg_->rels(workbookPart_);
  const auto rels = wbRels.ofType("styles");
  if (rels.empty()) return out;
  auto part = pkg_->find(wbRels.resolve(rels.front()));
  if (!part) return out;
  pugi::xml_node sheet = pkg_->xml(*part).document_element();
  // The two defaults differ on purpose of lookup: a numFmt without an id is filed under -1, where
  // an xf without one, read as 0, does not find it. A format defined in the file takes precedence
  // over the built-in one of the same id.
  std::map<long long, QString> custom;
  for (pugi::xml_node f : xml::children(xml::child(sheet, ns::kSml, "numFmts"), ns::kSml, "numFmt"))
    custom[xml::toInt64(f.attribute("numFmtId").value(), -1)] = decodeXml(f.attribute("formatCode").value());
  for (pugi::xml_node xf : xml::children(xml::child(sheet, ns::kSml, "cellXfs"), ns::kSml, "xf")) {
    const long long id = xml::toInt64(xf.attribute("numFmtId").value(), 0);
    auto it = custom.find(id);
    out.push_back(it != custom.end() ? it->second : builtInFormat(id));
  }
  return out;
}

std::vector<QStringList> EmbeddedWorkbook::numberFormats(int rows, int columns) {
  // The limits are the largest sheet, 1048576 rows by 16384 columns; negative counts become 0 and
  // give an empty result.
  rows = std::clamp(rows, 0, 1048576);
  columns = std::clamp(columns, 0, 16384);
  const std::vector<QString> formats = styleFormats();
  auto formatOf = [&](long long style) {
    return style >= 0 && style < static_cast<long long>(formats.size()) ? formats[static_cast<std::size_t>(style)]
                                                                          : QStringLiteral("General");
  };
  // Cell styles by position, positions left implicit counted as write() counts them.
  std::map<std::pair<int, int>, long long> styles;
  pugi::xml_node data = xml::child(pkg_->xml(*pkg_->require(sheetPart_)).document_element(), ns::kSml, "sheetData");
  int previousRow = 0;
  for (pugi::xml_node r : xml::children(data, ns::kSml, "row")) {
    // The same counting as in write(), but nothing is stored in the tree. previousRow is updated
    // before rows out of range are skipped, so a following row without a number is still counted
    // correctly.
    int index = static_cast<int>(std::clamp(xml::toInt64(r.attribute("r").value(), 0), 0LL, 1048576LL));
    if (index <= previousRow) index = previousRow + 1;
    previousRow = index;
    if (index > rows) continue;
    int previousCol = 0;
    for (pugi::xml_node c : xml::children(r, ns::kSml, "c")) {
      int col = columnOf(c.attribute("r").value());
      if (col <= previousCol) col = previousCol + 1;
      previousCol = col;
      if (col <= columns && *c.attribute("s").value()) styles[{index, col}] = xml::toInt64(c.attribute("s").value(), 0);
    }
  }
  std::vector<QStringList> out(static_cast<std::size_t>(rows));
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= columns; ++c) {
      auto it = styles.find({r, c});
      // Mirrors the borrowing in write(): C7 without a style reports the format of C2, while rows
      // 1 and 2 go straight to style 0.
      if (it == styles.end() && r > 2) it = styles.find({2, c});
      out[static_cast<std::size_t>(r - 1)].push_back(formatOf(it == styles.end() ? 0 : it->second));
    }
  return out;
}

// Edits made by write() live only in the open package until this is called, so it comes last.
std::string EmbeddedWorkbook::bytes() { return pkg_->saveToMemory(); }

}  // namespace korrin::pptx
