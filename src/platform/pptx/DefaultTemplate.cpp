// The built-in template of new presentations.
#include "platform/pptx/DefaultTemplate.h"

namespace korrin::pptx {
namespace {

// Builds the XML text of a new presentation's parts by joining strings, with no XML library
// involved. Small helpers produce the repeated pieces: relationship lists, text levels,
// placeholder shapes and layouts. The part list then combines them into pairs of part name and
// content. Parts refer to each other by relationship ids that come from list positions, so the
// order of entries in a relationship list must agree with the ids written in the matching part.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
const std::string kNs =
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";
// Prefix for relationship types that are given by their short name only.
const std::string kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Numbers the relationships rId1, rId2 and so on in list order, so inserting an entry shifts the
// ids of those after it. Values are written without escaping and must already be valid in an
// attribute.
std::string rels(const std::vector<std::pair<std::string, std::string>>& items) {
  std::string s = kDecl + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  int i = 1;
  // A type containing "://" is a full URI and is kept; "theme" becomes the office relationship
  // prefix followed by "theme".
  for (const auto& [type, target] : items)
    s += "<Relationship Id=\"rId" + std::to_string(i++) + "\" Type=\"" +
         (type.find("://") == std::string::npos ? kRelNs + type : type) + "\" Target=\"" + target + "\"/>";
  return s + "</Relationships>";
}

// Writes the properties of one text level, with n counted from 1 as in the element names lvl1pPr,
// lvl2pPr. The size is in hundredths of a point, so 2800 is 28 pt.
std::string level(int n, bool bullet, int sizeHundredths) {
  const int indent = 228600;
  const std::string l = std::to_string(n);
  // The left margin grows by 228600 per level, and a bullet hangs one step back from it: level 2
  // has its text at 457200 and its bullet at 228600. The indent literal repeats the step, so both
  // must change together.
  std::string s = "<a:lvl" + l + "pPr marL=\"" + std::to_string(indent * n) + "\"" +
                  (bullet ? " indent=\"-228600\"" : "") + " algn=\"l\" defTabSz=\"914400\" rtl=\"0\" eaLnBrk=\"1\" latinLnBrk=\"0\" hangingPunct=\"1\">";
  // The schema fixes the order of these children: line spacing, space before, bullet font, bullet,
  // and only then the default run properties added below.
  if (bullet) s += "<a:lnSpc><a:spcPct val=\"90000\"/></a:lnSpc><a:spcBef><a:spcPts val=\"1000\"/></a:spcBef><a:buFont typeface=\"Arial\"/><a:buChar char=\"&#8226;\"/>";
  else s += "<a:buNone/>";
  // The "+mn" typefaces point at the theme's minor font, so text follows the theme rather than a
  // named font.
  s += "<a:defRPr sz=\"" + std::to_string(sizeHundredths) + "\" kern=\"1200\"><a:solidFill><a:schemeClr val=\"tx1\"/></a:solidFill>"
       "<a:latin typeface=\"+mn-lt\"/><a:ea typeface=\"+mn-ea\"/><a:cs typeface=\"+mn-cs\"/></a:defRPr></a:lvl" + l + "pPr>";
  return s;
}

// Writes one placeholder shape. The ph argument is ready-made XML for the placeholder element, and
// name and text are inserted unescaped, so callers must pass XML-safe strings. Ids must be unique
// within the part.
std::string shape(int id, const std::string& name, const std::string& ph, long x, long y, long cx, long cy,
                  const std::string& text) {
  std::string s = "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"" + name +
                  "\"/><p:cNvSpPr><a:spLocks noGrp=\"1\"/></p:cNvSpPr><p:nvPr>" + ph + "</p:nvPr></p:nvSpPr><p:spPr>";
  // A width of 0 leaves the shape properties empty, so the placeholder takes its position and size
  // from the one it inherits from.
  if (cx > 0)
    s += "<a:xfrm><a:off x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"/><a:ext cx=\"" +
         std::to_string(cx) + "\" cy=\"" + std::to_string(cy) + "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>";
  s += "</p:spPr><p:txBody><a:bodyPr/><a:lstStyle/><a:p>";
  // Empty text writes no run; the paragraph then holds only its end properties, which keeps the
  // text body valid.
  if (!text.empty()) s += "<a:r><a:rPr lang=\"en-US\"/><a:t>" + text + "</a:t></a:r>";
  s += "<a:endParaRPr lang=\"en-US\"/></a:p></p:txBody></p:sp>";
  return s;
}

// The shape tree's own group properties, which must come first in the tree. They use id 1, which
// is why the shapes below start at id 2.
const std::string kGroup =
    "<p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr><a:xfrm>"
    "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/><a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr>";

// Wraps shapes in a layout part that keeps the master's colour mapping. An empty shapes string is
// valid and leaves a tree with only its group properties.
std::string layout(const std::string& name, const std::string& type, const std::string& shapes) {
  return kDecl + "<p:sldLayout " + kNs + " type=\"" + type + "\" preserve=\"1\"><p:cSld name=\"" + name +
         "\"><p:spTree>" + kGroup + shapes + "</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>";
}

}  // namespace

// Builds the theme from a colour scheme, a font scheme and a format scheme. The colour names
// defined here are what the master's colour map points to.
std::string defaultThemeXml() {
  // Writes one colour slot of the scheme as a fixed RGB value.
  auto sys = [](const char* n, const char* v) {
    return std::string("<a:") + n + "><a:srgbClr val=\"" + v + "\"/></a:" + n + ">";
  };
  // The colour phClr stands for whatever colour the referring shape supplies, and mod adds a tint
  // or shade to it; an empty mod gives the plain colour.
  auto fill = [](const char* mod) {
    return std::string("<a:solidFill><a:schemeClr val=\"phClr\">") + mod + "</a:schemeClr></a:solidFill>";
  };
  // The format scheme needs at least three entries in each of its lists of fills, lines, effects
  // and background fills, which is why even the empty effect style is repeated. Dropping one makes
  // the theme invalid.
  std::string s = kDecl +
      "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Office Theme\"><a:themeElements>"
      "<a:clrScheme name=\"Office\">" + sys("dk1", "000000") + sys("lt1", "FFFFFF") + sys("dk2", "44546A") +
      sys("lt2", "E7E6E6") + sys("accent1", "4472C4") + sys("accent2", "ED7D31") + sys("accent3", "A5A5A5") +
      sys("accent4", "FFC000") + sys("accent5", "5B9BD5") + sys("accent6", "70AD47") + sys("hlink", "0563C1") +
      sys("folHlink", "954F72") + "</a:clrScheme>"
      "<a:fontScheme name=\"Office\"><a:majorFont><a:latin typeface=\"Calibri Light\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:majorFont>"
      "<a:minorFont><a:latin typeface=\"Calibri\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:minorFont></a:fontScheme>"
      "<a:fmtScheme name=\"Office\"><a:fillStyleLst>" + fill("") + fill("<a:tint val=\"50000\"/>") + fill("<a:shade val=\"80000\"/>") +
      "</a:fillStyleLst><a:lnStyleLst>"
      "<a:ln w=\"6350\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln>"
      "<a:ln w=\"12700\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln>"
      "<a:ln w=\"19050\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln>"
      "</a:lnStyleLst><a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle>"
      "<a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst><a:bgFillStyleLst>" + fill("") +
      fill("<a:tint val=\"95000\"/>") + fill("<a:shade val=\"90000\"/>") +
      "</a:bgFillStyleLst></a:fmtScheme></a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/></a:theme>";
  return s;
}

// Returns part names without a leading slash, each with its content. A part added here also needs
// a content type and, to be reachable, a relationship from another part.
std::vector<std::pair<std::string, std::string>> defaultTemplateParts() {
  const std::string pml = "application/vnd.openxmlformats-officedocument.presentationml.";
  std::vector<std::pair<std::string, std::string>> parts;
  // Parts with their own type need an override, since the xml default gives them only the generic
  // application/xml. The relationship parts are covered by the rels default. The png and jpeg
  // defaults name no part of the template but cover such images once they are added.
  parts.emplace_back(
      "[Content_Types].xml",
      kDecl + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
              "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
              "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
              "<Default Extension=\"png\" ContentType=\"image/png\"/>"
              "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>"
              "<Override PartName=\"/ppt/presentation.xml\" ContentType=\"" + pml + "presentation.main+xml\"/>"
              "<Override PartName=\"/ppt/slideMasters/slideMaster1.xml\" ContentType=\"" + pml + "slideMaster+xml\"/>"
              "<Override PartName=\"/ppt/slideLayouts/slideLayout1.xml\" ContentType=\"" + pml + "slideLayout+xml\"/>"
              "<Override PartName=\"/ppt/slideLayouts/slideLayout2.xml\" ContentType=\"" + pml + "slideLayout+xml\"/>"
              "<Override PartName=\"/ppt/slideLayouts/slideLayout3.xml\" ContentType=\"" + pml + "slideLayout+xml\"/>"
              "<Override PartName=\"/ppt/theme/theme1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>"
              "<Override PartName=\"/ppt/presProps.xml\" ContentType=\"" + pml + "presProps+xml\"/>"
              "<Override PartName=\"/ppt/viewProps.xml\" ContentType=\"" + pml + "viewProps+xml\"/>"
              "<Override PartName=\"/ppt/tableStyles.xml\" ContentType=\"" + pml + "tableStyles+xml\"/>"
              "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
              "<Override PartName=\"/docProps/app.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
              "</Types>");
  // Targets are relative to the package root here, whereas those in the other relationship parts
  // are relative to the folder of the part they belong to.
  parts.emplace_back("_rels/.rels",
                     rels({{"officeDocument", "ppt/presentation.xml"},
                           {"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties", "docProps/core.xml"},
                           {"extended-properties", "docProps/app.xml"}}));
  parts.emplace_back("docProps/core.xml",
                     kDecl + "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                             "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Presentation</dc:title></cp:coreProperties>");
  parts.emplace_back("docProps/app.xml",
                     kDecl + "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
                             "<Application>Korrin</Application></Properties>");
  // There is no slide list, so the presentation starts with no slides. The master's rId1 is the
  // first entry of the relationship list that follows. The slide size of 12192000 by 6858000 has a
  // ratio of 16 to 9, and the placeholder positions below are laid out for it.
  parts.emplace_back("ppt/presentation.xml",
                     kDecl + "<p:presentation " + kNs + " saveSubsetFonts=\"1\"><p:sldMasterIdLst>"
                             "<p:sldMasterId id=\"2147483648\" r:id=\"rId1\"/></p:sldMasterIdLst>"
                             "<p:sldSz cx=\"12192000\" cy=\"6858000\"/><p:notesSz cx=\"6858000\" cy=\"9144000\"/>"
                             "<p:defaultTextStyle>" + level(1, false, 1800) + "</p:defaultTextStyle></p:presentation>");
  // The master must stay first, because the presentation refers to it as rId1.
  parts.emplace_back("ppt/_rels/presentation.xml.rels",
                     rels({{"slideMaster", "slideMasters/slideMaster1.xml"},
                           {"theme", "theme/theme1.xml"},
                           {"presProps", "presProps.xml"},
                           {"viewProps", "viewProps.xml"},
                           {"tableStyles", "tableStyles.xml"}}));
  parts.emplace_back("ppt/presProps.xml", kDecl + "<p:presentationPr " + kNs + "/>");
  parts.emplace_back("ppt/viewProps.xml", kDecl + "<p:viewPr " + kNs + "><p:normalViewPr/><p:gridSpacing cx=\"76200\" cy=\"76200\"/></p:viewPr>");
  // The list names a default style id but defines no styles itself.
  parts.emplace_back("ppt/tableStyles.xml",
                     kDecl + "<a:tblStyleLst xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                             "def=\"{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}\"/>");
  parts.emplace_back("ppt/theme/theme1.xml", defaultThemeXml());

  // The master gives the geometry and text that layouts inherit. Title and body start at 838200
  // and are 10515600 wide, which leaves 838200 on the right of a 12192000 wide slide. The layout
  // ids continue after the master's 2147483648, since masters and layouts share one range in which
  // ids must not repeat. Body text has three bulleted levels of 28, 24 and 20 pt, while title and
  // other text have one level without a bullet.
  std::string master = kDecl + "<p:sldMaster " + kNs + "><p:cSld><p:bg><p:bgRef idx=\"1001\"><a:schemeClr val=\"bg1\"/></p:bgRef></p:bg><p:spTree>" + kGroup +
      shape(2, "Title Placeholder 1", "<p:ph type=\"title\"/>", 838200, 365125, 10515600, 1325563, "Click to edit Master title style") +
      shape(3, "Text Placeholder 2", "<p:ph type=\"body\" idx=\"1\"/>", 838200, 1825625, 10515600, 4351338, "Click to edit Master text styles") +
      shape(4, "Date Placeholder 3", "<p:ph type=\"dt\" sz=\"half\" idx=\"2\"/>", 838200, 6356350, 2743200, 365125, "") +
      shape(5, "Footer Placeholder 4", "<p:ph type=\"ftr\" sz=\"quarter\" idx=\"3\"/>", 4038600, 6356350, 4114800, 365125, "") +
      shape(6, "Slide Number Placeholder 5", "<p:ph type=\"sldNum\" sz=\"quarter\" idx=\"4\"/>", 8610600, 6356350, 2743200, 365125, "") +
      "</p:spTree></p:cSld><p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\" accent1=\"accent1\" accent2=\"accent2\" "
      "accent3=\"accent3\" accent4=\"accent4\" accent5=\"accent5\" accent6=\"accent6\" hlink=\"hlink\" folHlink=\"folHlink\"/>"
      "<p:sldLayoutIdLst><p:sldLayoutId id=\"2147483649\" r:id=\"rId1\"/><p:sldLayoutId id=\"2147483650\" r:id=\"rId2\"/>"
      "<p:sldLayoutId id=\"2147483651\" r:id=\"rId3\"/></p:sldLayoutIdLst>"
      "<p:txStyles><p:titleStyle>" + level(1, false, 4400) + "</p:titleStyle><p:bodyStyle>" + level(1, true, 2800) +
      level(2, true, 2400) + level(3, true, 2000) + "</p:bodyStyle><p:otherStyle>" + level(1, false, 1800) +
      "</p:otherStyle></p:txStyles></p:sldMaster>";
  parts.emplace_back("ppt/slideMasters/slideMaster1.xml", master);
  // The three layouts must come first and in this order, since the master lists them as rId1 to
  // rId3; the theme becomes rId4.
  parts.emplace_back("ppt/slideMasters/_rels/slideMaster1.xml.rels",
                     rels({{"slideLayout", "../slideLayouts/slideLayout1.xml"},
                           {"slideLayout", "../slideLayouts/slideLayout2.xml"},
                           {"slideLayout", "../slideLayouts/slideLayout3.xml"},
                           {"theme", "../theme/theme1.xml"}}));
  // Both boxes carry their own geometry, centred across the slide: 1524000 on the left plus
  // 9144000 of width leaves 1524000 on the right.
  parts.emplace_back("ppt/slideLayouts/slideLayout1.xml",
                     layout("Title Slide", "title",
                            shape(2, "Title 1", "<p:ph type=\"ctrTitle\"/>", 1524000, 1122363, 9144000, 2387600, "") +
                                shape(3, "Subtitle 2", "<p:ph type=\"subTitle\" idx=\"1\"/>", 1524000, 3602038, 9144000, 1655762, "")));
  // Zero sizes make both placeholders inherit their place from the master: the title by its type,
  // the content by idx 1, the index of the master's body.
  parts.emplace_back("ppt/slideLayouts/slideLayout2.xml",
                     layout("Title and Content", "obj",
                            shape(2, "Title 1", "<p:ph type=\"title\"/>", 0, 0, 0, 0, "") +
                                shape(3, "Content Placeholder 2", "<p:ph idx=\"1\"/>", 0, 0, 0, 0, "")));
  parts.emplace_back("ppt/slideLayouts/slideLayout3.xml", layout("Blank", "blank", ""));
  // Each layout points back to the master, the other half of the link that the master's own
  // relationships make. The bound must match the number of layouts above.
  for (int i = 1; i <= 3; ++i)
    parts.emplace_back("ppt/slideLayouts/_rels/slideLayout" + std::to_string(i) + ".xml.rels",
                       rels({{"slideMaster", "../slideMasters/slideMaster1.xml"}}));
  return parts;
}

}  // namespace korrin::pptx
