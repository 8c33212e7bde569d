// Placeholder types.
#include "platform/pptx/PptxPlaceholderFormat.h"

#include "platform/office/OfficeConstants.h"
#include "platform/pptx/PlaceholderLookup.h"

namespace korrin::pptx {

// Turns a placeholder's XML type word into Office's number. Type() checks its reference, takes the
// word from the placeholder lookup and hands it with the orientation to officeType, where only
// title, body and obj have vertical variants: ("tbl", true) still gives ppPlaceholderTable.
std::int32_t PptxPlaceholderFormat::officeType(const std::string& t, bool vertical) {
  using namespace office;
  if (t == "title") return vertical ? ppPlaceholderVerticalTitle : ppPlaceholderTitle;
  if (t == "body") return vertical ? ppPlaceholderVerticalBody : ppPlaceholderBody;
  if (t == "ctrTitle") return ppPlaceholderCenterTitle;
  if (t == "subTitle") return ppPlaceholderSubtitle;
  if (t == "obj") return vertical ? ppPlaceholderVerticalObject : ppPlaceholderObject;
  if (t == "chart") return ppPlaceholderChart;
  if (t == "clipArt") return ppPlaceholderBitmap;
  if (t == "media") return ppPlaceholderMediaClip;
  if (t == "dgm") return ppPlaceholderOrgChart;
  if (t == "tbl") return ppPlaceholderTable;
  if (t == "sldNum") return ppPlaceholderSlideNumber;
  if (t == "hdr") return ppPlaceholderHeader;
  if (t == "ftr") return ppPlaceholderFooter;
  if (t == "dt") return ppPlaceholderDate;
  if (t == "pic") return ppPlaceholderPicture;
  // An unknown word counts as a plain object, even when vertical.
  return ppPlaceholderObject;
}

std::int32_t PptxPlaceholderFormat::Type() {
  ref_.check("PlaceholderFormat.Type");
  // A missing orient attribute reads as an empty string in pugixml, so it counts as horizontal.
  return officeType(placeholders::typeOf(ph_), std::string_view(ph_.attribute("orient").value()) == "vert");
}

}  // namespace korrin::pptx
