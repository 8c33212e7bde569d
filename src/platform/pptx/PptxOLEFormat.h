// The ProgID of an embedded or linked OLE object, or of an ActiveX control (from its
// class id: the web browser and the media player controls are known).
#pragma once

#include "platform/office/OLEFormat.h"
#include "platform/pptx/ContainerRef.h"
#include "platform/pptx/ShapeTree.h"

namespace korrin::pptx {

class PptxOLEFormat : public office::OLEFormat {
 public:
  // nullptr when the shape is neither an OLE object nor a control.
  static std::shared_ptr<PptxOLEFormat> forShape(const ContainerRef& ref, const ShapeNode& s);
  QString ProgID() override;
  std::shared_ptr<office::OLEObject> Object() override;
  // "{8856F961-340A-11D0-A96B-00C04FD705A2}" -> "Shell.Explorer.2"; "" when unknown.
  static QString progIdForClassId(const QString& classId);

 private:
  PptxOLEFormat(ContainerRef ref, pugi::xml_node node, std::int32_t shapeIndex)
      : ref_(std::move(ref)), node_(node), shapeIndex_(shapeIndex) {}
  std::shared_ptr<Part> controlPart();
  ContainerRef ref_;
  pugi::xml_node node_;  // p:oleObj or p:control
  std::int32_t shapeIndex_;
};

}  // namespace korrin::pptx
