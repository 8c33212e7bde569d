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
  void ClearSource() override;
  std::int32_t AutoUpdate() override;
  void SetAutoUpdate(std::int32_t option) override;
  void Update() override;

  // file:///C:\x.xlsx -> C:\x.xlsx; file:///home/a%20b.png -> /home/a b.png; others as stored.
  static QString targetToPath(const std::string& target);
  static std::string pathToTarget(const QString& path);

 private:
  PptxLinkFormat(ContainerRef ref, std::vector<std::string> relIds, ShapeNode shape)
      : ref_(std::move(ref)), relIds_(std::move(relIds)), s_(std::move(shape)) {}
  // The a:blip of every twin of a linked picture; empty for other links.
  std::vector<pugi::xml_node> pictureBlips();
  ContainerRef ref_;
  std::vector<std::string> relIds_;
  ShapeNode s_;
};

}  // namespace korrin::pptx
