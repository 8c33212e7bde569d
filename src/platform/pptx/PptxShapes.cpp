// Shape collections as views on the shape tree.
#include "platform/pptx/PptxShapes.h"

#include "platform/office/OfficeConstants.h"
#include "platform/office/OfficeErrors.h"
#include "platform/pptx/PictureCache.h"
#include "platform/pptx/PptxLinkFormat.h"
#include "platform/pptx/XmlNames.h"
#include "platform/pptx/PptxShape.h"
#include "platform/pptx/XmlCharMapping.h"

#include <algorithm>
#include <cmath>

namespace korrin::pptx {

std::int32_t PptxShapes::Count() {
  ref_.check("Shapes.Count");
  return static_cast<std::int32_t>(ref_.doc->topShapes(ref_.part).size());
}

std::shared_ptr<office::Shape> PptxShapes::Item(std::int32_t index) {
  ref_.check("Shapes.Item");
  const auto& all = ref_.doc->topShapes(ref_.part);
  if (index < 1 || index > static_cast<std::int32_t>(all.size()))
    office::throwOutOfRange(QStringLiteral("Shapes.Item"), index,
                            static_cast<std::int64_t>(all.size()), QStringLiteral("shapes"));
  return std::make_shared<PptxShape>(ref_, all[static_cast<std::size_t>(index - 1)]);
}

std::shared_ptr<office::Shape> PptxShapes::Item(const QString& name) {
  ref_.check("Shapes.Item");
  if (const std::int32_t i = ref_.doc->topShapeNamed(ref_.part, name))
    return std::make_shared<PptxShape>(ref_, ref_.doc->topShapes(ref_.part)[static_cast<std::size_t>(i - 1)]);
  office::throwInvalidRequest(QStringLiteral("Shapes.Item"),
                              QStringLiteral("There is no shape named \"%1\".").arg(name));
}

std::shared_ptr<office::Shape> PptxShapes::AddPicture(const QString& fileName, std::int32_t linkToFile,
                                                      std::int32_t saveWithDocument, double left, double top,
                                                      double width, double height) {
  ref_.check("Shapes.AddPicture");
  const QString source = QStringLiteral("Shapes.AddPicture");
  if (linkToFile != office::msoTrue && saveWithDocument != office::msoTrue)
    office::throwInvalidRequest(source, QStringLiteral("A picture must be linked or saved with the presentation."));
  pugi::xml_node root = ref_.root();
  pugi::xml_node tree = shapes::spTree(root);
  if (!tree) office::throwInvalidRequest(source, QStringLiteral("The container has no shape tree."));
  auto made = pictureCache::embed(ref_, fileName, true, source);
  const double w = width < 0 ? static_cast<double>(made->info.width) * 0.75 : width;
  const double h = height < 0 ? static_cast<double>(made->info.height) * 0.75 : height;
  std::string link;
  if (linkToFile == office::msoTrue)
    link = ref_.doc->package().rels(ref_.part->name()).addExternal(rel::type("image"),
                                                                   PptxLinkFormat::pathToTarget(fileName));

  long long id = 1;
  for (pugi::xml_node n = root; n;) {
    if (xml::localName(n) == "cNvPr") id = std::max(id, xml::toInt64(n.attribute("id").value(), 0) + 1);
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && !n.next_sibling()) n = n.parent();
    if (n) n = n.next_sibling();
  }
  auto emu = [](double points) { return std::to_string(std::llround(points * 12700.0)); };
  const std::string name = encodeXml(QStringLiteral("Picture %1").arg(id - 1));
  const std::string xmlText =
      "<p:pic xmlns:p=\"" + std::string(ns::kP) + "\" xmlns:a=\"" + ns::kA + "\" xmlns:r=\"" + ns::kR +
      "\"><p:nvPicPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"\"/><p:cNvPicPr><a:picLocks noChangeAspect=\"1\"/>"
      "</p:cNvPicPr><p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed=\"" + made->relId + "\"" +
      (link.empty() ? std::string() : " r:link=\"" + link + "\"") +
      "/><a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr><a:xfrm><a:off x=\"" + emu(left) + "\" y=\"" + emu(top) +
      "\"/><a:ext cx=\"" + emu(w) + "\" cy=\"" + emu(h) + "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"
      "</p:spPr></p:pic>";
  pugi::xml_document fragment;
  fragment.load_string(xmlText.c_str());
  // Written with the prefixes the part already uses for these namespaces.
  const std::string p = xml::prefixFor(tree, ns::kP, "p");
  const std::string a = xml::prefixFor(tree, ns::kA, "a");
  const std::string r = xml::prefixFor(tree, ns::kR, "r");
  std::vector<pugi::xml_node> stack{fragment.document_element()};
  while (!stack.empty()) {
    pugi::xml_node n = stack.back();
    stack.pop_back();
    const std::string_view qn = n.name();
    const std::string local(xml::localName(n));
    const std::string& prefix = qn.starts_with("p:") ? p : a;
    n.set_name((prefix.empty() ? local : prefix + ":" + local).c_str());
    if (pugi::xml_attribute e = n.attribute("r:embed")) e.set_name((r + ":embed").c_str());
    if (pugi::xml_attribute l = n.attribute("r:link")) l.set_name((r + ":link").c_str());
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
      if (c.type() == pugi::node_element) stack.push_back(c);
  }
  pugi::xml_node fresh = fragment.document_element();
  for (const char* d : {"xmlns:p", "xmlns:a", "xmlns:r"}) fresh.remove_attribute(d);
  pugi::xml_node ext = xml::child(tree, ns::kP, "extLst");
  pugi::xml_node pic = ext ? tree.insert_copy_before(fresh, ext) : tree.append_copy(fresh);
  shapes::cNvPr(pic).attribute("name").set_value(name.c_str());
  ref_.doc->touch(*ref_.part);
  ref_.changed(0, office::ChangeKind::Slides);
  for (const auto& s : ref_.doc->topShapes(ref_.part))
    if (s.node == pic) return std::make_shared<PptxShape>(ref_, s);
  office::throwInvalidRequest(source, QStringLiteral("The new picture cannot be found."));
}

std::int32_t PptxGroupItems::Count() {
  ref_.check("GroupItems.Count");
  return static_cast<std::int32_t>(shapes::members(group_).size());
}

std::shared_ptr<office::Shape> PptxGroupItems::Item(std::int32_t index) {
  ref_.check("GroupItems.Item");
  auto all = shapes::members(group_);
  if (index < 1 || index > static_cast<std::int32_t>(all.size()))
    office::throwOutOfRange(QStringLiteral("GroupItems.Item"), index,
                            static_cast<std::int64_t>(all.size()), QStringLiteral("shapes"));
  return std::make_shared<PptxShape>(ref_, all[static_cast<std::size_t>(index - 1)]);
}

std::shared_ptr<office::Shape> PptxShapeRange::Item(std::int32_t index) {
  if (index < 1 || index > Count())
    office::throwOutOfRange(QStringLiteral("ShapeRange.Item"), index, Count(), QStringLiteral("shapes"));
  return shapes_[static_cast<std::size_t>(index - 1)];
}

}  // namespace korrin::pptx
