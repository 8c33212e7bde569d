// Finding the parts behind a model container.
#include "platform/pptx/RenderSource.h"

#include "platform/pptx/Document.h"
#include "platform/pptx/PackageLimits.h"
#include "platform/pptx/PptxMaster.h"
#include "platform/pptx/PptxNotesPage.h"
#include "platform/pptx/PptxSlide.h"
#include "platform/pptx/Relationships.h"
#include "platform/pptx/XmlNames.h"

namespace korrin::pptx {

std::optional<RenderSource> RenderSource::of(office::ShapeContainer& container) {
  if (auto* s = dynamic_cast<PptxSlide*>(&container)) return of(s->ref().doc, s->ref().part, s->ref().kind);
  if (auto* l = dynamic_cast<PptxCustomLayout*>(&container)) return of(l->ref().doc, l->ref().part, l->ref().kind);
  if (auto* m = dynamic_cast<PptxMaster*>(&container)) return of(m->ref().doc, m->ref().part, m->ref().kind);
  return std::nullopt;
}

RenderSource RenderSource::of(std::shared_ptr<Document> doc, std::shared_ptr<Part> part, office::ContainerKind kind) {
  RenderSource r;
  r.doc = std::move(doc);
  r.part = std::move(part);
  r.kind = kind;
  switch (kind) {
    case office::ContainerKind::Slide:
      r.layout = r.doc->layoutOf(*r.part);
      if (r.layout) r.master = r.doc->masterOf(*r.layout);
      break;
    case office::ContainerKind::CustomLayout:
      r.master = r.doc->masterOf(*r.part);
      break;
    case office::ContainerKind::Master:
      r.master = r.part;
      break;
    case office::ContainerKind::NotesPage:
      r.master = r.doc->related(*r.part, "notesMaster");
      break;
  }
  if (r.master) r.theme = r.doc->related(*r.master, "theme");
  return r;
}

pugi::xml_node RenderSource::root(const std::shared_ptr<Part>& p) const {
  if (!p) return {};
  try {
    return doc->root(*p);
  } catch (...) {
    return {};
  }
}

pugi::xml_node RenderSource::presentationRoot() const { return doc->presentationRoot(); }

long long RenderSource::slideWidth() const {
  const long long v = xml::toInt64(xml::child(presentationRoot(), ns::kP, "sldSz").attribute("cx").value(), 9144000);
  return v > 0 ? v : 9144000;
}

long long RenderSource::slideHeight() const {
  const long long v = xml::toInt64(xml::child(presentationRoot(), ns::kP, "sldSz").attribute("cy").value(), 6858000);
  return v > 0 ? v : 6858000;
}

std::shared_ptr<Part> RenderSource::related(const Part& from, const std::string& relId) const {
  if (relId.empty()) return nullptr;
  Package& pkg = doc->package();
  const std::string target = pkg.rels(from.name()).targetPart(relId);
  return target.empty() ? nullptr : pkg.find(target);
}

std::optional<std::string> RenderSource::relatedBytes(const Part& from, const std::string& relId,
                                                      std::uint64_t maxBytes) const {
  auto p = related(from, relId);
  if (!p) return std::nullopt;
  Package& pkg = doc->package();
  if (pkg.sizeOf(*p) > maxBytes || pkg.sizeOf(*p) > kMaxPartBytes) return std::nullopt;
  try {
    return pkg.bytes(*p);
  } catch (...) {
    return std::nullopt;
  }
}

pugi::xml_node RenderSource::relatedRoot(const Part& from, const std::string& relId) const {
  auto p = related(from, relId);
  if (!p) return {};
  try {
    return doc->root(*p);
  } catch (...) {
    return {};
  }
}

std::optional<RenderSource::PartLink> RenderSource::legacyPicture(const Part& from, const std::string& spid) const {
  if (spid.empty()) return std::nullopt;
  auto named = [](pugi::xml_node n, std::string_view local) { return n.type() == pugi::node_element && xml::localName(n) == local; };
  try {
    Package& pkg = doc->package();
    Relationships& rels = pkg.rels(from.name());
    for (const Relationship& r : rels.ofType("vmlDrawing")) {
      auto vml = pkg.find(rels.resolve(r));
      if (!vml) continue;
      // A shape names itself by its id, or by o:spid where the id is its name.
      pugi::xml_node shape = doc->root(*vml).find_node([&](pugi::xml_node n) {
        if (!named(n, "shape")) return false;
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
          const std::string_view l = xml::localName(a.name());
          if ((l == "id" || l == "spid") && spid == a.value()) return true;
        }
        return false;
      });
      pugi::xml_node image = shape.find_node([&](pugi::xml_node n) { return named(n, "imagedata"); });
      for (pugi::xml_attribute a = image.first_attribute(); a; a = a.next_attribute()) {
        const std::string_view l = xml::localName(a.name());
        if ((l == "relid" || a == xml::attr(image, ns::kR, "id")) && *a.value()) return PartLink{vml, a.value()};
      }
    }
  } catch (...) {
  }
  return std::nullopt;
}

}  // namespace korrin::pptx
