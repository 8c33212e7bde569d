// Show settings over presProps.xml.
#include "platform/pptx/PptxSlideShowSettings.h"

#include "platform/office/OfficeConstants.h"
#include "platform/office/OfficeErrors.h"
#include "platform/pptx/XmlNames.h"

namespace korrin::pptx {

pugi::xml_node PptxSlideShowSettings::showPr(bool create) {
  if (doc_->closed) office::throwObjectGone(QStringLiteral("SlideShowSettings"));
  auto part = doc_->presPropsPart(create);
  if (!part) return {};
  pugi::xml_node root = doc_->root(*part);
  pugi::xml_node s = xml::child(root, ns::kP, "showPr");
  if (!s && create) s = xml::insertChild(root, ns::kP, "showPr", "p", {"clrMru", "extLst"});
  if (create) doc_->touch(*part);
  return s;
}

void PptxSlideShowSettings::changed() { doc_->changedPresentation(office::ChangeKind::Settings); }

std::int32_t PptxSlideShowSettings::ShowType() {
  pugi::xml_node s = showPr(false);
  if (xml::child(s, ns::kP, "kiosk")) return office::ppShowTypeKiosk;
  if (xml::child(s, ns::kP, "browse")) return office::ppShowTypeWindow;
  return office::ppShowTypeSpeaker;
}

void PptxSlideShowSettings::SetShowType(std::int32_t type) {
  const char* name = type == office::ppShowTypeKiosk   ? "kiosk"
                     : type == office::ppShowTypeWindow ? "browse"
                     : type == office::ppShowTypeSpeaker ? "present"
                                                         : nullptr;
  if (!name)
    office::throwInvalidRequest(QStringLiteral("SlideShowSettings.ShowType"),
                                QStringLiteral("Unknown show type %1.").arg(type));
  pugi::xml_node s = showPr(true);
  for (const char* old : {"present", "browse", "kiosk"})
    while (pugi::xml_node c = xml::child(s, ns::kP, old)) s.remove_child(c);
  s.prepend_child(xml::qname(s, ns::kP, name, "p").c_str());
  changed();
}

std::int32_t PptxSlideShowSettings::AdvanceMode() {
  pugi::xml_node s = showPr(false);
  return xml::toBool(s.attribute("useTimings").value(), true) ? office::ppSlideShowUseSlideTimings
                                                               : office::ppSlideShowManualAdvance;
}

void PptxSlideShowSettings::SetAdvanceMode(std::int32_t mode) {
  if (mode != office::ppSlideShowManualAdvance && mode != office::ppSlideShowUseSlideTimings)
    office::throwInvalidRequest(QStringLiteral("SlideShowSettings.AdvanceMode"),
                                QStringLiteral("Unknown advance mode %1.").arg(mode));
  pugi::xml_node s = showPr(true);
  s.remove_attribute("useTimings");
  if (mode == office::ppSlideShowManualAdvance) s.append_attribute("useTimings") = "0";
  changed();
}

std::int32_t PptxSlideShowSettings::LoopUntilStopped() {
  pugi::xml_node s = showPr(false);
  // A kiosk show always loops.
  const bool loop = xml::toBool(s.attribute("loop").value(), false) || xml::child(s, ns::kP, "kiosk");
  return loop ? office::msoTrue : office::msoFalse;
}

void PptxSlideShowSettings::SetLoopUntilStopped(std::int32_t value) {
  pugi::xml_node s = showPr(true);
  s.remove_attribute("loop");
  if (value != office::msoFalse) s.append_attribute("loop") = "1";
  changed();
}

}  // namespace korrin::pptx
