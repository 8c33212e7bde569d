// The external source of a linked picture, linked OLE object or linked media clip.
// Reading a package never fetches it.
#pragma once

#include "platform/office/LinkFormat.h"
#include "platform/pptx/ContainerRef.h"
#include "platform/pptx/ShapeTree.h"

#include <string>
#include <vector>

namespace korrin::pptx {

class PptxLinkFormat : public office::LinkFormat {
 public:
  // nullptr when the shape has no external link.
  static std::shared_ptr<PptxLinkFormat> forShape(const ContainerRef& ref, const ShapeNode& s);

  QString SourceFullName() override;
  void SetSourceFullName(const QString& source) override;

  // file:///C:\x.xlsx -> C:\x.xlsx; file:///home/a%20b.png -> /home/a b.png; others as stored.
  static QString targetToPath(const std::string& target);
  static std::string pathToTarget(const QString& path);

 private:
  PptxLinkFormat(ContainerRef ref, std::vector<std::string> relIds, std::int32_t shapeIndex)
      : ref_(std::move(ref)), relIds_(std::move(relIds)), shapeIndex_(shapeIndex) {}
  ContainerRef ref_;
  std::vector<std::string> relIds_;
  std::int32_t shapeIndex_;
};

}  // namespace korrin::pptx
