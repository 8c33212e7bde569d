// A table (a:tbl in a graphic frame): rows, columns and cells with their text frames.
#pragma once

#include "platform/office/Cell.h"
#include "platform/office/Column.h"
#include "platform/office/Columns.h"
#include "platform/office/Row.h"
#include "platform/office/Rows.h"
#include "platform/office/Shape.h"
#include "platform/office/Table.h"
#include "platform/pptx/ContainerRef.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korrin::pptx {

// Where a table's rows and cells are, so that reaching one by number needs no walk. Any change
// to the rows or cells of any table made elsewhere outdates it; it then rebuilds on next use,
// and never reads a node it holds before it knows the node is still there.
class PptxTableIndex {
 public:
  explicit PptxTableIndex(pugi::xml_node tbl) : tbl_(tbl) {}
  std::int32_t rowCount();
  // 1-based; a null node when out of range.
  pugi::xml_node row(std::int32_t index);
  pugi::xml_node cell(std::int32_t row, std::int32_t column);
  std::int32_t cellCount(std::int32_t row);
  // `tr` now stands at 0-based `position` among the rows; nothing else changed.
  void rowInserted(std::int32_t position, pugi::xml_node tr);
  // `tr` was taken out of the rows; nothing else changed. Looks from the end, where a table
  // that shrinks loses its rows, and never reads the node itself.
  void rowRemoved(pugi::xml_node tr);
  // Rows or cells of some table changed in a way no index follows.
  static void structureChanged();
  // The rows every index has read while building so far: a test's measure of work that
  // depends on no clock.
  static std::uint64_t rowsRead();
  // `tr`, added at the end and blanked, is the last row, and `partChanges` counts the changes
  // of the part that holds the table by then.
  void blankRowAdded(pugi::xml_node tr, std::uint64_t partChanges);
  // Whether `tr` is still that blank row: nothing in the part and no table changed since.
  bool isUntouchedBlankRow(pugi::xml_node tr, std::uint64_t partChanges) const;

 private:
  void ensure();
  pugi::xml_node tbl_;
  std::uint64_t stamp_ = 0;  // 0: never built
  pugi::xml_node blankRow_;
  std::uint64_t blankRowPartChanges_ = 0;
  std::uint64_t blankRowStamp_ = 0;
  std::vector<pugi::xml_node> rows_;
  std::vector<std::vector<pugi::xml_node>> cells_;  // per row, filled on first use
};

class PptxTable : public office::Table {
 public:
  PptxTable(ContainerRef ref, pugi::xml_node tbl, std::int32_t shapeIndex)
      : ref_(std::move(ref)), tbl_(tbl), shapeIndex_(shapeIndex),
        index_(std::make_shared<PptxTableIndex>(tbl)) {}
  std::shared_ptr<office::Rows> Rows() override;
  std::shared_ptr<office::Columns> Columns() override;
  std::shared_ptr<office::Cell> Cell(std::int32_t row, std::int32_t column) override;

 private:
  ContainerRef ref_;
  pugi::xml_node tbl_;
  std::int32_t shapeIndex_;
  std::shared_ptr<PptxTableIndex> index_;
};

class PptxRows : public office::Rows {
 public:
  PptxRows(ContainerRef ref, pugi::xml_node tbl, std::int32_t shapeIndex,
           std::shared_ptr<PptxTableIndex> index)
      : ref_(std::move(ref)), tbl_(tbl), shapeIndex_(shapeIndex), index_(std::move(index)) {}
  std::int32_t Count() override;
  std::shared_ptr<office::Row> Item(std::int32_t index) override;
  using office::Rows::Add;
  std::shared_ptr<office::Row> Add(std::int32_t beforeRow) override;

 private:
  ContainerRef ref_;
  pugi::xml_node tbl_;
  std::int32_t shapeIndex_;
  std::shared_ptr<PptxTableIndex> index_;
};

class PptxRow : public office::Row {
 public:
  PptxRow(ContainerRef ref, pugi::xml_node tbl, pugi::xml_node tr, std::int32_t shapeIndex,
          std::shared_ptr<PptxTableIndex> index)
      : ref_(std::move(ref)), tbl_(tbl), tr_(tr), shapeIndex_(shapeIndex), index_(std::move(index)) {}
  double Height() override;
  void Delete() override;

 private:
  ContainerRef ref_;
  pugi::xml_node tbl_;
  pugi::xml_node tr_;
  std::int32_t shapeIndex_;
  std::shared_ptr<PptxTableIndex> index_;
};

class PptxColumns : public office::Columns {
 public:
  PptxColumns(ContainerRef ref, pugi::xml_node tbl, std::int32_t shapeIndex)
      : ref_(std::move(ref)), tbl_(tbl), shapeIndex_(shapeIndex) {}
  std::int32_t Count() override;
  std::shared_ptr<office::Column> Item(std::int32_t index) override;
  using office::Columns::Add;
  std::shared_ptr<office::Column> Add(std::int32_t beforeColumn) override;

 private:
  ContainerRef ref_;
  pugi::xml_node tbl_;
  std::int32_t shapeIndex_;
};

// A column is its a:gridCol; its cells are found by position when needed.
class PptxColumn : public office::Column {
 public:
  PptxColumn(ContainerRef ref, pugi::xml_node tbl, pugi::xml_node gridCol, std::int32_t shapeIndex)
      : ref_(std::move(ref)), tbl_(tbl), gridCol_(gridCol), shapeIndex_(shapeIndex) {}
  double Width() override;
  void Delete() override;

 private:
  ContainerRef ref_;
  pugi::xml_node tbl_;
  pugi::xml_node gridCol_;
  std::int32_t shapeIndex_;
};

class PptxCell : public office::Cell {
 public:
  PptxCell(ContainerRef ref, pugi::xml_node tc, std::int32_t shapeIndex)
      : ref_(std::move(ref)), tc_(tc), shapeIndex_(shapeIndex) {}
  std::shared_ptr<office::Shape> Shape() override;

 private:
  ContainerRef ref_;
  pugi::xml_node tc_;
  std::int32_t shapeIndex_;
};

// The shape of a table cell: a text frame and nothing else a cell can answer.
class PptxCellShape : public office::Shape {
 public:
  PptxCellShape(ContainerRef ref, pugi::xml_node tc, std::int32_t shapeIndex)
      : ref_(std::move(ref)), tc_(tc), shapeIndex_(shapeIndex) {}
  std::int32_t Type() override;
  QString Name() override { return {}; }
  void SetName(const QString&) override { unsupported("Name"); }
  std::int32_t Id() override { return 0; }
  void Delete() override { unsupported("Delete"); }
  double Left() override { unsupported("Left"); }
  double Top() override { unsupported("Top"); }
  double Width() override { unsupported("Width"); }
  double Height() override { unsupported("Height"); }
  void SetLeft(double) override { unsupported("Left"); }
  void SetTop(double) override { unsupported("Top"); }
  void SetWidth(double) override { unsupported("Width"); }
  void SetHeight(double) override { unsupported("Height"); }
  void ScaleHeight(double, std::int32_t, std::int32_t) override { unsupported("ScaleHeight"); }
  void ScaleWidth(double, std::int32_t, std::int32_t) override { unsupported("ScaleWidth"); }
  std::int32_t Visible() override;
  void SetVisible(std::int32_t) override { unsupported("Visible"); }
  std::int32_t ZOrderPosition() override { return shapeIndex_; }
  std::shared_ptr<office::Tags> Tags() override { unsupported("Tags"); }
  std::shared_ptr<office::ShapeContainer> Parent() override;
  std::shared_ptr<office::GroupItems> GroupItems() override { unsupported("GroupItems"); }
  std::int32_t HasTextFrame() override;
  std::shared_ptr<office::TextFrame> TextFrame() override;
  std::int32_t HasTable() override;
  std::shared_ptr<office::Table> Table() override { unsupported("Table"); }
  std::int32_t HasChart() override { return 0; }
  std::shared_ptr<office::Chart> Chart() override { unsupported("Chart"); }
  std::shared_ptr<office::LinkFormat> LinkFormat() override { unsupported("LinkFormat"); }
  std::shared_ptr<office::OLEFormat> OLEFormat() override { unsupported("OLEFormat"); }
  std::shared_ptr<office::PlaceholderFormat> PlaceholderFormat() override {
    unsupported("PlaceholderFormat");
  }

 private:
  [[noreturn]] void unsupported(const char* member);
  ContainerRef ref_;
  pugi::xml_node tc_;
  std::int32_t shapeIndex_;
};

}  // namespace korrin::pptx
