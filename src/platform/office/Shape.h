// One shape: a text box, placeholder, picture, group, table, chart, OLE object, control.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

#include "platform/office/OfficeErrors.h"

namespace korrin::office {

// MsoZOrderCmd
inline constexpr std::int32_t msoBringToFront = 0;
inline constexpr std::int32_t msoSendToBack = 1;
inline constexpr std::int32_t msoBringForward = 2;
inline constexpr std::int32_t msoSendBackward = 3;

class Tags;
class ShapeContainer;
class GroupItems;
class TextFrame;
class Table;
class Chart;
class LinkFormat;
class OLEFormat;
class PlaceholderFormat;

class Shape {
 public:
  virtual ~Shape() = default;
  // msoAutoShape, msoGroup, msoPlaceholder, msoTable... (OfficeConstants.h).
  virtual std::int32_t Type() = 0;
  virtual QString Name() = 0;
  virtual void SetName(const QString& name) = 0;
  virtual std::int32_t Id() = 0;
  // Removes the shape from its container (or group).
  virtual void Delete() = 0;
  // Position and size in points, on the slide (group items too).
  virtual double Left() = 0;
  virtual double Top() = 0;
  virtual double Width() = 0;
  virtual double Height() = 0;
  virtual void SetLeft(double points) = 0;
  virtual void SetTop(double points) = 0;
  virtual void SetWidth(double points) = 0;
  virtual void SetHeight(double points) = 0;
  // Factor times the original size (msoTrue: a picture's pixels at 96 dpi) or the current
  // one (msoFalse), kept fixed at the corner or centre `scaleFrom` names (msoScaleFrom...).
  virtual void ScaleHeight(double factor, std::int32_t relativeToOriginalSize, std::int32_t scaleFrom) = 0;
  virtual void ScaleWidth(double factor, std::int32_t relativeToOriginalSize, std::int32_t scaleFrom) = 0;
  // msoTrue / msoFalse.
  virtual std::int32_t Visible() = 0;
  virtual void SetVisible(std::int32_t visible) = 0;
  // 1-based position in the z-order of its container; group items answer their group's.
  virtual std::int32_t ZOrderPosition() = 0;
  // Moves the shape in the z-order of its container (a group member: within its group) by one
  // of the msoZOrderCmd values above. Shapes that cannot be restacked raise.
  virtual void ZOrder(std::int32_t command) {
    throwInvalidRequest(QStringLiteral("Shape.ZOrder"), QStringLiteral("This shape cannot be restacked."));
  }
  virtual std::shared_ptr<office::Tags> Tags() = 0;
  // The slide, master, layout or notes page the shape is on.
  virtual std::shared_ptr<office::ShapeContainer> Parent() = 0;
  // Raises for a shape that is not a group.
  virtual std::shared_ptr<office::GroupItems> GroupItems() = 0;
  virtual std::int32_t HasTextFrame() = 0;
  virtual std::shared_ptr<office::TextFrame> TextFrame() = 0;
  virtual std::int32_t HasTable() = 0;
  virtual std::shared_ptr<office::Table> Table() = 0;
  // Native charts only; OLE charts answer msoFalse (see OLEFormat.ProgID).
  virtual std::int32_t HasChart() = 0;
  virtual std::shared_ptr<office::Chart> Chart() = 0;
  // Raises for a shape that is not linked.
  virtual std::shared_ptr<office::LinkFormat> LinkFormat() = 0;
  // Raises for a shape that is not an OLE object or control.
  virtual std::shared_ptr<office::OLEFormat> OLEFormat() = 0;
  // Raises for a shape that is not a placeholder.
  virtual std::shared_ptr<office::PlaceholderFormat> PlaceholderFormat() = 0;
};

}  // namespace korrin::office
