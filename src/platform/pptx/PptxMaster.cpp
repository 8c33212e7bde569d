// Masters, layouts and designs.
#include "platform/pptx/PptxMaster.h"

#include "platform/office/OfficeErrors.h"
#include "platform/pptx/ShapeTree.h"
#include "platform/pptx/XmlCharMapping.h"
#include "platform/pptx/XmlNames.h"

namespace korrin::pptx {

std::shared_ptr<office::CustomLayouts> PptxMaster::CustomLayouts() {
  ref_.check("Master.CustomLayouts");
  return std::make_shared<PptxCustomLayouts>(ref_.doc, ref_.part);
}

std::shared_ptr<office::Master> PptxCustomLayout::Design() {
  ref_.check("CustomLayout.Design");
  auto master = ref_.doc->masterOf(*ref_.part);
  if (!master)
    office::throwInvalidRequest(QStringLiteral("CustomLayout.Design"),
                                QStringLiteral("The layout has no master."));
  return std::make_shared<PptxMaster>(ContainerRef{ref_.doc, master, office::ContainerKind::Master});
}

QString PptxCustomLayout::PartName() {
  ref_.check("CustomLayout.PartName");
  return QString::fromStdString(ref_.part->name());
}

std::int32_t PptxCustomLayouts::Count() {
  if (doc_->closed) office::throwObjectGone(QStringLiteral("CustomLayouts.Count"));
  return static_cast<std::int32_t>(doc_->layoutsOf(*master_).size());
}

std::shared_ptr<office::CustomLayout> PptxCustomLayouts::Item(std::int32_t index) {
  if (doc_->closed) office::throwObjectGone(QStringLiteral("CustomLayouts.Item"));
  const auto all = doc_->layoutsOf(*master_);
  if (index < 1 || index > static_cast<std::int32_t>(all.size()))
    office::throwOutOfRange(QStringLiteral("CustomLayouts.Item"), index,
                            static_cast<std::int64_t>(all.size()), QStringLiteral("layouts"));
  return std::make_shared<PptxCustomLayout>(
      ContainerRef{doc_, all[static_cast<std::size_t>(index - 1)], office::ContainerKind::CustomLayout});
}

QString PptxDesign::Name() {
  if (doc_->closed) office::throwObjectGone(QStringLiteral("Design.Name"));
  const QString name = decodeXml(shapes::cSld(doc_->root(*master_)).attribute("name").value());
  if (!name.isEmpty()) return name;
  if (auto theme = doc_->related(*master_, "theme"))
    return decodeXml(doc_->root(*theme).attribute("name").value());
  return {};
}

std::shared_ptr<office::Master> PptxDesign::SlideMaster() {
  if (doc_->closed) office::throwObjectGone(QStringLiteral("Design.SlideMaster"));
  return std::make_shared<PptxMaster>(ContainerRef{doc_, master_, office::ContainerKind::Master});
}

std::int32_t PptxDesigns::Count() {
  if (doc_->closed) office::throwObjectGone(QStringLiteral("Designs.Count"));
  return static_cast<std::int32_t>(doc_->masters().size());
}

std::shared_ptr<office::Design> PptxDesigns::Item(std::int32_t index) {
  if (doc_->closed) office::throwObjectGone(QStringLiteral("Designs.Item"));
  const auto all = doc_->masters();
  if (index < 1 || index > static_cast<std::int32_t>(all.size()))
    office::throwOutOfRange(QStringLiteral("Designs.Item"), index,
                            static_cast<std::int64_t>(all.size()), QStringLiteral("designs"));
  return std::make_shared<PptxDesign>(doc_, all[static_cast<std::size_t>(index - 1)], index);
}

}  // namespace korrin::pptx
