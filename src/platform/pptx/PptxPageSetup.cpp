// Page setup over p:presentation.
#include "platform/pptx/PptxPageSetup.h"

#include "platform/office/OfficeErrors.h"
#include "platform/pptx/Geometry.h"
#include "platform/pptx/PptxContainer.h"
#include "platform/pptx/XmlNames.h"

namespace korrin::pptx {

std::int32_t PptxPageSetup::FirstSlideNumber() {
  if (doc_->closed) office::throwObjectGone(QStringLiteral("PageSetup.FirstSlideNumber"));
  return firstSlideNumber(*doc_);
}

void PptxPageSetup::SetFirstSlideNumber(std::int32_t number) {
  if (doc_->closed) office::throwObjectGone(QStringLiteral("PageSetup.FirstSlideNumber"));
  if (number < 0 || number > 9999)
    office::throwInvalidRequest(QStringLiteral("PageSetup.FirstSlideNumber"),
                                QStringLiteral("The number must be between 0 and 9999."));
  pugi::xml_node root = doc_->presentationRoot();
  if (number == 1) {
    root.remove_attribute("firstSlideNum");
  } else {
    if (!root.attribute("firstSlideNum")) root.append_attribute("firstSlideNum");
    root.attribute("firstSlideNum").set_value(number);
  }
  doc_->touch(*doc_->presentationPart());
  doc_->changedPresentation(office::ChangeKind::Settings);
}

double PptxPageSetup::SlideWidth() {
  if (doc_->closed) office::throwObjectGone(QStringLiteral("PageSetup.SlideWidth"));
  pugi::xml_node sz = xml::child(doc_->presentationRoot(), ns::kP, "sldSz");
  return static_cast<double>(xml::toInt64(sz.attribute("cx").value(), 9144000)) / kEmuPerPoint;
}

double PptxPageSetup::SlideHeight() {
  if (doc_->closed) office::throwObjectGone(QStringLiteral("PageSetup.SlideHeight"));
  pugi::xml_node sz = xml::child(doc_->presentationRoot(), ns::kP, "sldSz");
  return static_cast<double>(xml::toInt64(sz.attribute("cy").value(), 6858000)) / kEmuPerPoint;
}

}  // namespace korrin::pptx
