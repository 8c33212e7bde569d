// Tables over a:tbl.
#include "platform/pptx/PptxTable.h"

#include "platform/office/OfficeConstants.h"
#include "platform/office/OfficeErrors.h"
#include "platform/pptx/PptxTextFrame.h"
#include "platform/pptx/XmlNames.h"

#include <algorithm>
#include <atomic>

namespace korrin::pptx {
namespace {

constexpr double kEmuPerPoint = 12700.0;

// Bumped by every change to the rows or cells of any table; an index built at another count
// is out of date. Starts above 0, which marks an index never built.
std::atomic<std::uint64_t> gStructureEdits{1};
std::atomic<std::uint64_t> gRowsRead{0};

// Outdates every index when the edit ends, however it ends.
struct StructureEdit {
  StructureEdit() = default;
  StructureEdit(const StructureEdit&) = delete;
  StructureEdit& operator=(const StructureEdit&) = delete;
  ~StructureEdit() { PptxTableIndex::structureChanged(); }
};

// The graphic frame's a:ext, whose size follows the rows and columns.
pugi::xml_node frameExt(pugi::xml_node tbl) {
  pugi::xml_node frame = tbl.parent().parent().parent();
  return xml::child(xml::child(frame, ns::kP, "xfrm"), ns::kA, "ext");
}

void growFrame(pugi::xml_node tbl, const char* attribute, long long delta) {
  pugi::xml_node ext = frameExt(tbl);
  if (!ext || delta == 0) return;
  const long long v = std::max(0LL, xml::toInt64(ext.attribute(attribute).value(), 0) + delta);
  if (!ext.attribute(attribute)) ext.append_attribute(attribute);
  ext.attribute(attribute).set_value(v);
}

// Whether `n` is still a child of `parent`, looking from the end, where deletions happen.
// The handle itself is not read before this is known: a removed node's memory is gone.
bool stillChild(pugi::xml_node parent, pugi::xml_node n) {
  for (pugi::xml_node c = parent.last_child(); c; c = c.previous_sibling())
    if (c == n) return true;
  return false;
}

pugi::xml_node lastChild(pugi::xml_node parent, const char* local) {
  for (pugi::xml_node c = parent.last_child(); c; c = c.previous_sibling())
    if (xml::is(c, ns::kA, local)) return c;
  return {};
}

pugi::xml_node nthChild(pugi::xml_node parent, const char* local, std::int32_t index) {
  std::int32_t i = 0;
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (xml::is(c, ns::kA, local) && ++i == index) return c;
  return {};
}

std::int32_t countChildren(pugi::xml_node parent, const char* local) {
  std::int32_t i = 0;
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (xml::is(c, ns::kA, local)) ++i;
  return i;
}

std::int32_t indexOf(pugi::xml_node parent, pugi::xml_node n, const char* local) {
  std::int32_t i = 0;
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
    if (!xml::is(c, ns::kA, local)) continue;
    ++i;
    if (c == n) return i;
  }
  return 0;
}

void removeDescendants(pugi::xml_node n, std::initializer_list<std::string_view> locals) {
  std::vector<pugi::xml_node> doomed;
  std::vector<pugi::xml_node> stack{n};
  while (!stack.empty()) {
    pugi::xml_node cur = stack.back();
    stack.pop_back();
    for (pugi::xml_node c = cur.first_child(); c; c = c.next_sibling()) {
      if (c.type() != pugi::node_element) continue;
      const std::string_view l = xml::localName(c);
      bool match = false;
      for (auto want : locals) match = match || l == want;
      if (match)
        doomed.push_back(c);
      else
        stack.push_back(c);
    }
  }
  for (pugi::xml_node d : doomed) d.parent().remove_child(d);
}

// A copied cell starts blank: its formatting stays, its text, links and merges go.
void blankCell(const ContainerRef& ref, pugi::xml_node tc, std::int32_t shapeIndex) {
  for (const char* a : {"rowSpan", "gridSpan", "hMerge", "vMerge"}) tc.remove_attribute(a);
  writeText(TextHost{ref, {tc}, {}, shapeIndex}, QString());
  removeDescendants(tc, {"hlinkClick", "hlinkMouseOver"});
}

// Row and column identities of newer files must stay unique: a copy drops them.
void dropExtensions(pugi::xml_node n) {
  if (pugi::xml_node e = xml::child(n, ns::kA, "extLst")) n.remove_child(e);
}

}  // namespace

void PptxTableIndex::structureChanged() { ++gStructureEdits; }

std::uint64_t PptxTableIndex::rowsRead() { return gRowsRead.load(); }

void PptxTableIndex::ensure() {
  if (stamp_ == gStructureEdits.load()) return;
  rows_.clear();
  for (pugi::xml_node c = tbl_.first_child(); c; c = c.next_sibling())
    if (xml::is(c, ns::kA, "tr")) rows_.push_back(c);
  gRowsRead += rows_.size();
  cells_.assign(rows_.size(), {});
  stamp_ = gStructureEdits.load();
}

std::int32_t PptxTableIndex::rowCount() {
  ensure();
  return static_cast<std::int32_t>(rows_.size());
}

pugi::xml_node PptxTableIndex::row(std::int32_t index) {
  ensure();
  if (index < 1 || index > static_cast<std::int32_t>(rows_.size())) return {};
  return rows_[static_cast<std::size_t>(index - 1)];
}

std::int32_t PptxTableIndex::cellCount(std::int32_t row) {
  pugi::xml_node tr = this->row(row);
  if (!tr) return 0;
  std::vector<pugi::xml_node>& cells = cells_[static_cast<std::size_t>(row - 1)];
  if (cells.empty())
    for (pugi::xml_node c = tr.first_child(); c; c = c.next_sibling())
      if (xml::is(c, ns::kA, "tc")) cells.push_back(c);
  return static_cast<std::int32_t>(cells.size());
}

pugi::xml_node PptxTableIndex::cell(std::int32_t row, std::int32_t column) {
  const std::int32_t count = cellCount(row);
  if (column < 1 || column > count) return {};
  return cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

void PptxTableIndex::rowInserted(std::int32_t position, pugi::xml_node tr) {
  const bool current = stamp_ == gStructureEdits.load();
  const std::uint64_t now = ++gStructureEdits;
  if (!current || position > static_cast<std::int32_t>(rows_.size())) return;
  const auto at = position < 0 ? rows_.size() : static_cast<std::size_t>(position);
  rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), tr);
  cells_.insert(cells_.begin() + static_cast<std::ptrdiff_t>(at), std::vector<pugi::xml_node>{});
  stamp_ = now;
}

void PptxTableIndex::rowRemoved(pugi::xml_node tr) {
  const bool current = stamp_ == gStructureEdits.load();
  const std::uint64_t now = ++gStructureEdits;
  if (!current) return;
  for (std::size_t at = rows_.size(); at-- > 0;) {
    if (rows_[at] != tr) continue;
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(at));
    cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(at));
    stamp_ = now;
    return;
  }
}

void PptxTableIndex::blankRowAdded(pugi::xml_node tr, std::uint64_t partChanges) {
  blankRow_ = tr;
  blankRowPartChanges_ = partChanges;
  blankRowStamp_ = gStructureEdits.load();
}

bool PptxTableIndex::isUntouchedBlankRow(pugi::xml_node tr, std::uint64_t partChanges) const {
  return blankRow_ && blankRowStamp_ == gStructureEdits.load() && blankRowPartChanges_ == partChanges &&
         tr == blankRow_;
}

std::shared_ptr<office::Rows> PptxTable::Rows() {
  ref_.check("Table.Rows");
  return std::make_shared<PptxRows>(ref_, tbl_, shapeIndex_, index_);
}

std::shared_ptr<office::Columns> PptxTable::Columns() {
  ref_.check("Table.Columns");
  return std::make_shared<PptxColumns>(ref_, tbl_, shapeIndex_);
}

std::shared_ptr<office::Cell> PptxTable::Cell(std::int32_t row, std::int32_t column) {
  ref_.check("Table.Cell");
  if (!index_->row(row))
    office::throwOutOfRange(QStringLiteral("Table.Cell"), row, index_->rowCount(), QStringLiteral("rows"));
  pugi::xml_node tc = index_->cell(row, column);
  if (!tc)
    office::throwOutOfRange(QStringLiteral("Table.Cell"), column, index_->cellCount(row), QStringLiteral("columns"));
  return std::make_shared<PptxCell>(ref_, tc, shapeIndex_);
}

std::int32_t PptxRows::Count() {
  ref_.check("Rows.Count");
  return index_->rowCount();
}

std::shared_ptr<office::Row> PptxRows::Item(std::int32_t index) {
  ref_.check("Rows.Item");
  pugi::xml_node tr = index_->row(index);
  if (!tr) office::throwOutOfRange(QStringLiteral("Rows.Item"), index, Count(), QStringLiteral("rows"));
  return std::make_shared<PptxRow>(ref_, tbl_, tr, shapeIndex_, index_);
}

std::shared_ptr<office::Row> PptxRows::Add(std::int32_t beforeRow) {
  ref_.check("Rows.Add");
  // At the end the last row is found from the back, so filling row after row stays linear.
  pugi::xml_node neighbour = beforeRow == 0 ? lastChild(tbl_, "tr")
                             : index_->row(beforeRow);
  if (!neighbour) {
    if (beforeRow != 0) office::throwOutOfRange(QStringLiteral("Rows.Add"), beforeRow, Count(), QStringLiteral("rows"));
    office::throwInvalidRequest(QStringLiteral("Rows.Add"), QStringLiteral("The table has no row to copy."));
  }
  // Rows added one after another copy the blank row the last one left: it needs no blanking.
  const bool blankAlready = beforeRow == 0 && index_->isUntouchedBlankRow(neighbour, ref_.part->changes());
  pugi::xml_node tr = beforeRow == 0 ? tbl_.insert_copy_after(neighbour, neighbour)
                                     : tbl_.insert_copy_before(neighbour, neighbour);
  index_->rowInserted(beforeRow == 0 ? -1 : beforeRow - 1, tr);
  if (!blankAlready) {
    dropExtensions(tr);
    for (pugi::xml_node tc = tr.first_child(); tc; tc = tc.next_sibling())
      if (xml::is(tc, ns::kA, "tc")) blankCell(ref_, tc, shapeIndex_);
  }
  // A row inserted inside a vertical merge widens that merge.
  if (beforeRow > 1) {
    std::int32_t col = 0;
    for (pugi::xml_node tc = neighbour.first_child(); tc; tc = tc.next_sibling()) {
      if (!xml::is(tc, ns::kA, "tc")) continue;
      ++col;
      if (!xml::toBool(tc.attribute("vMerge").value(), false)) continue;
      for (pugi::xml_node up = tr.previous_sibling(); up; up = up.previous_sibling()) {
        pugi::xml_node cell = xml::is(up, ns::kA, "tr") ? nthChild(up, "tc", col) : pugi::xml_node();
        if (!cell) continue;
        if (pugi::xml_attribute span = cell.attribute("rowSpan"); span && !cell.attribute("vMerge")) {
          span.set_value(xml::toInt64(span.value(), 1) + 1);
          pugi::xml_node mine = nthChild(tr, "tc", col);
          if (mine) mine.append_attribute("vMerge").set_value("1");
          break;
        }
      }
    }
  }
  growFrame(tbl_, "cy", xml::toInt64(tr.attribute("h").value(), 0));
  ref_.doc->touchInsideShape(*ref_.part);
  if (beforeRow == 0) index_->blankRowAdded(tr, ref_.part->changes());
  ref_.changed(shapeIndex_, office::ChangeKind::Text);
  return std::make_shared<PptxRow>(ref_, tbl_, tr, shapeIndex_, index_);
}

double PptxRow::Height() {
  ref_.check("Row.Height");
  if (!stillChild(tbl_, tr_)) office::throwObjectGone(QStringLiteral("Row.Height"));
  return static_cast<double>(xml::toInt64(tr_.attribute("h").value(), 0)) / kEmuPerPoint;
}

void PptxRow::Delete() {
  ref_.check("Row.Delete");
  if (!stillChild(tbl_, tr_)) office::throwObjectGone(QStringLiteral("Row.Delete"));
  // The index counts the rows without a walk; a table that shrinks row by row stays linear.
  if ((index_ ? index_->rowCount() : countChildren(tbl_, "tr")) <= 1)
    office::throwInvalidRequest(QStringLiteral("Row.Delete"), QStringLiteral("The only row of a table cannot be deleted."));
  // Vertical merges through this row: one that starts here hands its text and the rest of its
  // span to the next row; one that started above loses a row. Only a changed cell of another
  // row outdates the indexes beyond this row's place.
  bool otherRowsChanged = false;
  std::int32_t col = 0;
  for (pugi::xml_node tc = tr_.first_child(); tc; tc = tc.next_sibling()) {
    if (!xml::is(tc, ns::kA, "tc")) continue;
    ++col;
    const long long span = xml::toInt64(tc.attribute("rowSpan").value(), 1);
    if (xml::toBool(tc.attribute("vMerge").value(), false)) {
      for (pugi::xml_node up = tr_.previous_sibling(); up; up = up.previous_sibling()) {
        pugi::xml_node cell = xml::is(up, ns::kA, "tr") ? nthChild(up, "tc", col) : pugi::xml_node();
        if (!cell || cell.attribute("vMerge")) continue;
        if (pugi::xml_attribute a = cell.attribute("rowSpan"); a) {
          const long long v = xml::toInt64(a.value(), 1) - 1;
          if (v > 1) a.set_value(v); else cell.remove_attribute(a);
        }
        break;
      }
    } else if (span > 1) {
      pugi::xml_node next = tr_.next_sibling();
      while (next && !xml::is(next, ns::kA, "tr")) next = next.next_sibling();
      pugi::xml_node heir = next ? nthChild(next, "tc", col) : pugi::xml_node();
      if (heir) {
        pugi::xml_node replacement = next.insert_copy_before(tc, heir);
        next.remove_child(heir);
        if (span - 1 > 1) replacement.attribute("rowSpan").set_value(span - 1);
        else replacement.remove_attribute("rowSpan");
        otherRowsChanged = true;
      }
    }
  }
  growFrame(tbl_, "cy", -xml::toInt64(tr_.attribute("h").value(), 0));
  tbl_.remove_child(tr_);
  if (index_ && !otherRowsChanged)
    index_->rowRemoved(tr_);
  else
    PptxTableIndex::structureChanged();
  tr_ = {};
  ref_.doc->touchInsideShape(*ref_.part);
  ref_.changed(shapeIndex_, office::ChangeKind::Text);
}

std::shared_ptr<office::Column> PptxColumns::Item(std::int32_t index) {
  ref_.check("Columns.Item");
  pugi::xml_node grid = xml::child(tbl_, ns::kA, "tblGrid");
  pugi::xml_node col = index >= 1 ? nthChild(grid, "gridCol", index) : pugi::xml_node();
  if (!col) office::throwOutOfRange(QStringLiteral("Columns.Item"), index, Count(), QStringLiteral("columns"));
  return std::make_shared<PptxColumn>(ref_, tbl_, col, shapeIndex_);
}

std::shared_ptr<office::Column> PptxColumns::Add(std::int32_t beforeColumn) {
  ref_.check("Columns.Add");
  pugi::xml_node grid = xml::child(tbl_, ns::kA, "tblGrid");
  const std::int32_t count = countChildren(grid, "gridCol");
  if (beforeColumn < 0 || beforeColumn > count)
    office::throwOutOfRange(QStringLiteral("Columns.Add"), beforeColumn, count, QStringLiteral("columns"));
  if (count == 0)
    office::throwInvalidRequest(QStringLiteral("Columns.Add"), QStringLiteral("The table has no column to copy."));
  StructureEdit edit;
  const std::int32_t from = beforeColumn == 0 ? count : beforeColumn;
  pugi::xml_node neighbour = nthChild(grid, "gridCol", from);
  pugi::xml_node gridCol = beforeColumn == 0 ? grid.insert_copy_after(neighbour, neighbour)
                                             : grid.insert_copy_before(neighbour, neighbour);
  dropExtensions(gridCol);
  for (pugi::xml_node tr = tbl_.first_child(); tr; tr = tr.next_sibling()) {
    if (!xml::is(tr, ns::kA, "tr")) continue;
    pugi::xml_node tc = nthChild(tr, "tc", from);
    if (!tc) continue;
    pugi::xml_node copy = beforeColumn == 0 ? tr.insert_copy_after(tc, tc) : tr.insert_copy_before(tc, tc);
    const bool insideMerge = beforeColumn > 1 && xml::toBool(tc.attribute("hMerge").value(), false);
    blankCell(ref_, copy, shapeIndex_);
    if (insideMerge) {
      // A column inserted inside a horizontal merge widens that merge.
      for (pugi::xml_node left = copy.previous_sibling(); left; left = left.previous_sibling()) {
        if (!xml::is(left, ns::kA, "tc") || left.attribute("hMerge")) continue;
        if (pugi::xml_attribute a = left.attribute("gridSpan"); a) {
          a.set_value(xml::toInt64(a.value(), 1) + 1);
          copy.append_attribute("hMerge").set_value("1");
        }
        break;
      }
    }
  }
  growFrame(tbl_, "cx", xml::toInt64(gridCol.attribute("w").value(), 0));
  ref_.doc->touchInsideShape(*ref_.part);
  ref_.changed(shapeIndex_, office::ChangeKind::Text);
  return std::make_shared<PptxColumn>(ref_, tbl_, gridCol, shapeIndex_);
}

double PptxColumn::Width() {
  ref_.check("Column.Width");
  if (!stillChild(xml::child(tbl_, ns::kA, "tblGrid"), gridCol_)) office::throwObjectGone(QStringLiteral("Column.Width"));
  return static_cast<double>(xml::toInt64(gridCol_.attribute("w").value(), 0)) / kEmuPerPoint;
}

void PptxColumn::Delete() {
  ref_.check("Column.Delete");
  pugi::xml_node grid = xml::child(tbl_, ns::kA, "tblGrid");
  if (!stillChild(grid, gridCol_)) office::throwObjectGone(QStringLiteral("Column.Delete"));
  if (countChildren(grid, "gridCol") <= 1)
    office::throwInvalidRequest(QStringLiteral("Column.Delete"),
                                QStringLiteral("The only column of a table cannot be deleted."));
  StructureEdit edit;
  const std::int32_t index = indexOf(grid, gridCol_, "gridCol");
  for (pugi::xml_node tr = tbl_.first_child(); tr; tr = tr.next_sibling()) {
    if (!xml::is(tr, ns::kA, "tr")) continue;
    pugi::xml_node tc = nthChild(tr, "tc", index);
    if (!tc) continue;
    const long long span = xml::toInt64(tc.attribute("gridSpan").value(), 1);
    if (xml::toBool(tc.attribute("hMerge").value(), false)) {
      for (pugi::xml_node left = tc.previous_sibling(); left; left = left.previous_sibling()) {
        if (!xml::is(left, ns::kA, "tc") || left.attribute("hMerge")) continue;
        if (pugi::xml_attribute a = left.attribute("gridSpan"); a) {
          const long long v = xml::toInt64(a.value(), 1) - 1;
          if (v > 1) a.set_value(v); else left.remove_attribute(a);
        }
        break;
      }
    } else if (span > 1) {
      pugi::xml_node heir = tc.next_sibling();
      while (heir && !xml::is(heir, ns::kA, "tc")) heir = heir.next_sibling();
      if (heir) {
        pugi::xml_node replacement = tr.insert_copy_before(tc, heir);
        tr.remove_child(heir);
        if (span - 1 > 1) replacement.attribute("gridSpan").set_value(span - 1);
        else replacement.remove_attribute("gridSpan");
      }
    }
    tr.remove_child(tc);
  }
  growFrame(tbl_, "cx", -xml::toInt64(gridCol_.attribute("w").value(), 0));
  grid.remove_child(gridCol_);
  gridCol_ = {};
  ref_.doc->touchInsideShape(*ref_.part);
  ref_.changed(shapeIndex_, office::ChangeKind::Text);
}

std::int32_t PptxColumns::Count() {
  ref_.check("Columns.Count");
  return static_cast<std::int32_t>(
      xml::children(xml::child(tbl_, ns::kA, "tblGrid"), ns::kA, "gridCol").size());
}

std::shared_ptr<office::Shape> PptxCell::Shape() {
  ref_.check("Cell.Shape");
  return std::make_shared<PptxCellShape>(ref_, tc_, shapeIndex_);
}

void PptxCellShape::unsupported(const char* member) {
  office::throwInvalidRequest(QStringLiteral("Shape.") + QString::fromLatin1(member),
                              QStringLiteral("A table cell does not have this member."));
}

std::int32_t PptxCellShape::Type() { return office::msoAutoShape; }

std::int32_t PptxCellShape::Visible() { return office::msoTrue; }

std::shared_ptr<office::ShapeContainer> PptxCellShape::Parent() { return makeContainer(ref_); }

std::int32_t PptxCellShape::HasTextFrame() { return office::msoTrue; }

std::int32_t PptxCellShape::HasTable() { return office::msoFalse; }

std::shared_ptr<office::TextFrame> PptxCellShape::TextFrame() {
  ref_.check("Shape.TextFrame");
  return std::make_shared<PptxTextFrame>(TextHost{ref_, {tc_}, {}, shapeIndex_});
}

}  // namespace korrin::pptx
