// Matching placeholders by index, then by type.
#include "platform/pptx/PlaceholderLookup.h"

#include "platform/pptx/Document.h"
#include "platform/pptx/ShapeTree.h"
#include "platform/pptx/XmlNames.h"

namespace korrin::pptx::placeholders {
namespace {

// Types that share one master placeholder.
std::string family(const std::string& type) {
  if (type == "title" || type == "ctrTitle") return "title";
  if (type == "body" || type == "subTitle" || type == "obj" || type == "tbl" || type == "chart" ||
      type == "dgm" || type == "media" || type == "clipArt" || type == "pic")
    return "body";
  return type;
}

pugi::xml_node find(Document& doc, const std::shared_ptr<Part>& part, pugi::xml_node ph, bool byIndex) {
  const pugi::xml_attribute idx = ph.attribute("idx");
  const std::string type = typeOf(ph);
  const auto& all = doc.topShapes(part);
  if (byIndex && idx) {
    for (const auto& s : all) {
      pugi::xml_node p = shapes::placeholder(s.node);
      if (p && std::string_view(p.attribute("idx").value()) == idx.value()) return s.node;
    }
  }
  for (const auto& s : all) {
    pugi::xml_node p = shapes::placeholder(s.node);
    if (p && typeOf(p) == type) return s.node;
  }
  for (const auto& s : all) {
    pugi::xml_node p = shapes::placeholder(s.node);
    if (p && family(typeOf(p)) == family(type)) return s.node;
  }
  return {};
}

}  // namespace

std::string typeOf(pugi::xml_node ph) {
  const char* t = ph.attribute("type").value();
  return *t ? std::string(t) : std::string("obj");
}

std::shared_ptr<Part> masterOf(Document& doc, const Part& container, office::ContainerKind kind) {
  switch (kind) {
    case office::ContainerKind::Master:
      return doc.package().find(container.name());
    case office::ContainerKind::CustomLayout:
      return doc.masterOf(container);
    case office::ContainerKind::Slide: {
      auto layout = doc.layoutOf(container);
      return layout ? doc.masterOf(*layout) : nullptr;
    }
    case office::ContainerKind::NotesPage:
      return doc.related(container, "notesMaster");
  }
  return nullptr;
}

std::vector<InheritedShape> inherited(Document& doc, const Part& container,
                                      office::ContainerKind kind, pugi::xml_node shape) {
  std::vector<InheritedShape> out;
  pugi::xml_node ph = shapes::placeholder(shape);
  if (!ph) return out;
  std::shared_ptr<Part> layout;
  std::shared_ptr<Part> master;
  if (kind == office::ContainerKind::Slide) {
    layout = doc.layoutOf(container);
    if (layout) master = doc.masterOf(*layout);
  } else if (kind == office::ContainerKind::CustomLayout) {
    master = doc.masterOf(container);
  } else if (kind == office::ContainerKind::NotesPage) {
    master = doc.related(container, "notesMaster");
  }
  pugi::xml_node current = ph;
  if (layout) {
    if (pugi::xml_node s = find(doc, layout, ph, true)) {
      out.push_back({layout, s});
      current = shapes::placeholder(s);
    }
  }
  if (master) {
    // Masters hold one placeholder per type; indexes do not carry over to them.
    if (pugi::xml_node s = find(doc, master, current, false)) out.push_back({master, s});
  }
  return out;
}

}  // namespace korrin::pptx::placeholders
