// Tables over a:tbl.
#include "platform/pptx/PptxTable.h"

#include "platform/office/Constants.h"
#include "platform/office/OfficeErrors.h"
#include "platform/pptx/PptxTextFrame.h"
#include "platform/pptx/XmlNames.h"

namespace korrin::pptx {

std::shared_ptr<office::Rows> PptxTable::Rows() {
  ref_.check("Table.Rows");
  return std::make_shared<PptxRows>(ref_, tbl_);
}

std::shared_ptr<office::Columns> PptxTable::Columns() {
  ref_.check("Table.Columns");
  return std::make_shared<PptxColumns>(ref_, tbl_);
}

std::shared_ptr<office::Cell> PptxTable::Cell(std::int32_t row, std::int32_t column) {
  ref_.check("Table.Cell");
  const auto rows = xml::children(tbl_, ns::kA, "tr");
  if (row < 1 || row > static_cast<std::int32_t>(rows.size()))
    office::throwOutOfRange(QStringLiteral("Table.Cell"), row, static_cast<std::int64_t>(rows.size()),
                            QStringLiteral("rows"));
  const auto cells = xml::children(rows[static_cast<std::size_t>(row - 1)], ns::kA, "tc");
  if (column < 1 || column > static_cast<std::int32_t>(cells.size()))
    office::throwOutOfRange(QStringLiteral("Table.Cell"), column,
                            static_cast<std::int64_t>(cells.size()), QStringLiteral("columns"));
  return std::make_shared<PptxCell>(ref_, cells[static_cast<std::size_t>(column - 1)], shapeIndex_);
}

std::int32_t PptxRows::Count() {
  ref_.check("Rows.Count");
  return static_cast<std::int32_t>(xml::children(tbl_, ns::kA, "tr").size());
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
