// A table (a:tbl in a graphic frame): rows, columns and cells with their text frames.
#pragma once

#include "platform/office/Cell.h"
#include "platform/office/Columns.h"
#include "platform/office/Rows.h"
#include "platform/office/Shape.h"
#include "platform/office/Table.h"
#include "platform/pptx/ContainerRef.h"

namespace korrin::pptx {

class PptxTable : public office::Table {
 public:
  PptxTable(ContainerRef ref, pugi::xml_node tbl, std::int32_t shapeIndex)
      : ref_(std::move(ref)), tbl_(tbl), shapeIndex_(shapeIndex) {}
  std::shared_ptr<office::Rows> Rows() override;
  std::shared_ptr<office::Columns> Columns() override;
  std::shared_ptr<office::Cell> Cell(std::int32_t row, std::int32_t column) override;

 private:
  ContainerRef ref_;
  pugi::xml_node tbl_;
  std::int32_t shapeIndex_;
};

class PptxRows : public office::Rows {
 public:
  PptxRows(ContainerRef ref, pugi::xml_node tbl) : ref_(std::move(ref)), tbl_(tbl) {}
  std::int32_t Count() override;

 private:
  ContainerRef ref_;
  pugi::xml_node tbl_;
};

class PptxColumns : public office::Columns {
 public:
  PptxColumns(ContainerRef ref, pugi::xml_node tbl) : ref_(std::move(ref)), tbl_(tbl) {}
  std::int32_t Count() override;

 private:
  ContainerRef ref_;
  pugi::xml_node tbl_;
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
  double Left() override { unsupported("Left"); }
  double Top() override { unsupported("Top"); }
  double Width() override { unsupported("Width"); }
  double Height() override { unsupported("Height"); }
  void SetLeft(double) override { unsupported("Left"); }
  void SetTop(double) override { unsupported("Top"); }
  void SetWidth(double) override { unsupported("Width"); }
  void SetHeight(double) override { unsupported("Height"); }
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
