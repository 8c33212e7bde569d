// Notes pages, created on first use as the presentation program does.
#include "platform/pptx/PptxNotesPage.h"

#include "platform/pptx/PackageError.h"
#include "platform/pptx/XmlNames.h"

namespace korrin::pptx {
namespace {

const char* kNs =
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";

std::string placeholderShapes(bool withPositions) {
  const std::string img = withPositions
      ? "<p:spPr><a:xfrm><a:off x=\"1143000\" y=\"685800\"/><a:ext cx=\"4572000\" cy=\"3429000\"/></a:xfrm>"
        "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></p:spPr>"
      : "<p:spPr/>";
  const std::string body = withPositions
      ? "<p:spPr><a:xfrm><a:off x=\"685800\" y=\"4343400\"/><a:ext cx=\"5486400\" cy=\"4114800\"/></a:xfrm>"
        "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></p:spPr>"
      : "<p:spPr/>";
  return "<p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
         "<p:grpSpPr/>"
         "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Slide Image Placeholder 1\"/>"
         "<p:cNvSpPr><a:spLocks noGrp=\"1\" noRot=\"1\" noChangeAspect=\"1\"/></p:cNvSpPr>"
         "<p:nvPr><p:ph type=\"sldImg\"/></p:nvPr></p:nvSpPr>" + img + "</p:sp>"
         "<p:sp><p:nvSpPr><p:cNvPr id=\"3\" name=\"Notes Placeholder 2\"/>"
         "<p:cNvSpPr><a:spLocks noGrp=\"1\"/></p:cNvSpPr>"
         "<p:nvPr><p:ph type=\"body\" idx=\"1\"/></p:nvPr></p:nvSpPr>" + body +
         "<p:txBody><a:bodyPr/><a:lstStyle/><a:p><a:endParaRPr lang=\"en-US\"/></a:p></p:txBody></p:sp>"
         "</p:spTree>";
}

std::shared_ptr<Part> ensureNotesMaster(Document& doc) {
  if (auto nm = doc.related(*doc.presentationPart(), "notesMaster")) return nm;
  Package& pkg = doc.package();
  const auto masters = doc.masters();
  auto theme = masters.empty() ? nullptr : doc.related(*masters.front(), "theme");
  if (!theme)
    throwPackageError(doc.fileName(), doc.presentationPart()->name(),
                      QStringLiteral("no theme to base a notes master on"));
  // A notes master needs a theme of its own.
  const std::string themeName = pkg.uniqueName("ppt/theme/theme", ".xml");
  pkg.createCopyOf(themeName, pkg, *theme);
  pkg.contentTypes().assign(themeName, pkg.contentTypes().typeOf(theme->name()));
  const std::string name = pkg.uniqueName("ppt/notesMasters/notesMaster", ".xml");
  auto part = pkg.create(
      name, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<p:notesMaster ") + kNs +
                "><p:cSld><p:bg><p:bgRef idx=\"1001\"><a:schemeClr val=\"bg1\"/></p:bgRef></p:bg>" +
                placeholderShapes(true) +
                "</p:cSld><p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\" accent1=\"accent1\" "
                "accent2=\"accent2\" accent3=\"accent3\" accent4=\"accent4\" accent5=\"accent5\" "
                "accent6=\"accent6\" hlink=\"hlink\" folHlink=\"folHlink\"/></p:notesMaster>");
  pkg.contentTypes().setOverride(name, ct::kNotesMaster);
  pkg.rels(name).add(rel::type("theme"), themeName);
  const std::string rid = pkg.rels(doc.presentationPart()->name()).add(rel::type("notesMaster"), name);
  pugi::xml_node pres = doc.presentationRoot();
  pugi::xml_node list = xml::insertChild(pres, ns::kP, "notesMasterIdLst", "p",
                                         {"handoutMasterIdLst", "sldIdLst", "sldSz", "notesSz", "smartTags",
                                          "embeddedFontLst", "custShowLst", "photoAlbum", "custDataLst",
                                          "kinsoku", "defaultTextStyle", "modifyVerifier", "extLst"});
  pugi::xml_node id = list.append_child(xml::qname(list, ns::kP, "notesMasterId", "p").c_str());
  xml::setAttr(id, ns::kR, "id", "r", rid.c_str());
  doc.touch(*doc.presentationPart());
  return part;
}

}  // namespace

std::shared_ptr<Part> PptxNotesPage::ensureNotesSlide(Document& doc, Part& slide) {
  if (auto notes = doc.related(slide, "notesSlide")) return notes;
  Package& pkg = doc.package();
  auto master = ensureNotesMaster(doc);
  const std::string name = pkg.uniqueName("ppt/notesSlides/notesSlide", ".xml");
  auto part = pkg.create(name, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<p:notes ") +
                                   kNs + "><p:cSld>" + placeholderShapes(false) +
                                   "</p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:notes>");
  pkg.contentTypes().setOverride(name, ct::kNotesSlide);
  pkg.rels(name).add(rel::type("notesMaster"), master->name());
  pkg.rels(name).add(rel::type("slide"), slide.name());
  pkg.rels(slide.name()).add(rel::type("notesSlide"), name);
  doc.changed(slide, 0, office::ChangeKind::Text);
  return part;
}

}  // namespace korrin::pptx
