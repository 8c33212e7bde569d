// Slide list, masters and change notification of an open presentation.
#include "platform/pptx/Document.h"

#include "platform/pptx/PackageError.h"
#include "platform/pptx/XmlCharMapping.h"
#include "platform/pptx/XmlNames.h"
#include "platform/zip/PackageRelationships.h"

#include <set>

namespace korrin::pptx {

// Opens a presentation from its package and answers questions about its slides, masters, layouts,
// tags and shapes. Opening checks the main part and then parses the containers reached from it.
// Later lookups go through caches stamped with change counters, so an edit makes the next lookup
// rebuild instead of needing an explicit reset. Edits reported here clear the saved flag and are
// turned into container positions for the listeners.
Document::Document(std::unique_ptr<Package> package) : package_(std::move(package)) {
  const std::string main = package_->mainPart();
  presentation_ = package_->find(main);
  if (!presentation_) throwPackageError(fileName(), main, QStringLiteral("main part is missing"));
  const std::string type = package_->contentTypes().typeOf(main);
  // .pptx, .pptm, .ppsx, .potx and their macro-enabled forms all share this root.
  pugi::xml_node root = package_->xml(*presentation_).document_element();
  if (!xml::is(root, ns::kP, "presentation"))
    throwPackageError(fileName(), main,
                      QStringLiteral("not a presentation (content type \"%1\")")
                          .arg(QString::fromStdString(type)));
  parseReadParts();
}

// Reads the presentation, its masters and layouts, and its slides with their layouts while the
// document is being opened, along with the tag lists they refer to.
void Document::parseReadParts() {
  std::vector<std::shared_ptr<Part>> containers{presentation_};
  for (const auto& m : masters()) {
    containers.push_back(m);
    for (const auto& l : layoutsOf(*m)) containers.push_back(l);
  }
  for (const auto& e : slides()) {
    containers.push_back(e.part);
    if (auto l = layoutOf(*e.part)) containers.push_back(l);
  }
  // A layout is usually reached both from its master and from the slides using it, so parts are
  // handled once, by address.
  std::set<const Part*> done;
  for (const auto& c : containers) {
    if (!done.insert(c.get()).second) continue;
    root(*c);
    Relationships& rels = package_->rels(c->name());
    for (const auto& r : rels.ofType("tags"))
      if (auto tags = package_->find(rels.resolve(r))) tagList(tags);
  }
}

pugi::xml_node Document::presentationRoot() {
  return package_->xml(*presentation_).document_element();
}

pugi::xml_node Document::root(Part& part) { return package_->xml(part).document_element(); }

// The cached list holds only while the set of parts, the presentation part and its relationships
// all keep the counters recorded at the last build. When the presentation had no relationships
// part, that last check is skipped.
bool Document::slideListCurrent() const {
  const SlideList& l = slideList_;
  return l.valid && l.partListGeneration == package_->partListGeneration() &&
         l.presentationChanges == presentation_->changes() && (!l.rels || l.relsChanges == l.rels->changes());
}

// Returns the slides in show order. The reference points into the cache, so its contents can be
// replaced by a later call that finds the list out of date.
const std::vector<Document::SlideEntry>& Document::slides() {
  if (slideListCurrent()) return slideList_.entries;
  SlideList fresh;
  pugi::xml_node list = xml::child(presentationRoot(), ns::kP, "sldIdLst");
  Relationships& rels = package_->rels(presentation_->name());
  for (pugi::xml_node s : xml::children(list, ns::kP, "sldId")) {
    pugi::xml_attribute rid = xml::attr(s, ns::kR, "id");
    if (!rid) continue;
    const Relationship* r = rels.byId(rid.value());
    if (!r || !relTypeIs(r->type, "slide")) continue;
    auto part = package_->find(rels.resolve(*r));
    // Entries whose part is absent are skipped, and a part listed twice keeps its first position.
    if (!part || fresh.indexOf.count(part.get())) continue;
    SlideEntry e;
    e.id = static_cast<std::int32_t>(xml::toInt64(s.attribute("id").value(), 0));
    e.part = part;
    e.sldId = s;
    fresh.entries.push_back(std::move(e));
    // The size is taken after the push, so positions count from 1.
    fresh.indexOf.emplace(part.get(), static_cast<std::int32_t>(fresh.entries.size()));
  }
  // Read after the walk: reading the relationships may mend (and so touch) their part.
  fresh.valid = true;
  fresh.partListGeneration = package_->partListGeneration();
  fresh.presentationChanges = presentation_->changes();
  fresh.rels = package_->find(zip::relsPartName(presentation_->name()));
  fresh.relsChanges = fresh.rels ? fresh.rels->changes() : 0;
  slideList_ = std::move(fresh);
  return slideList_.entries;
}

std::int32_t Document::slideIndexOf(const Part& part) {
  // Refreshes the cache first; the index map read next belongs to it.
  slides();
  const auto it = slideList_.indexOf.find(&part);
  // 0 means the part is not a slide, which is free because positions start at 1.
  return it == slideList_.indexOf.end() ? 0 : it->second;
}

std::vector<std::shared_ptr<Part>> Document::masters() {
  std::vector<std::shared_ptr<Part>> out;
  pugi::xml_node list = xml::child(presentationRoot(), ns::kP, "sldMasterIdLst");
  Relationships& rels = package_->rels(presentation_->name());
  for (pugi::xml_node m : xml::children(list, ns::kP, "sldMasterId")) {
    pugi::xml_attribute rid = xml::attr(m, ns::kR, "id");
    if (!rid) continue;
    if (auto part = package_->find(rels.targetPart(rid.value()))) out.push_back(part);
  }
  return out;
}

std::vector<std::shared_ptr<Part>> Document::layoutsOf(const Part& master) {
  std::vector<std::shared_ptr<Part>> out;
  // Reading the root may parse the part, which needs a non-const reference.
  pugi::xml_node root = this->root(const_cast<Part&>(master));
  pugi::xml_node list = xml::child(root, ns::kP, "sldLayoutIdLst");
  Relationships& rels = package_->rels(master.name());
  for (pugi::xml_node l : xml::children(list, ns::kP, "sldLayoutId")) {
    pugi::xml_attribute rid = xml::attr(l, ns::kR, "id");
    if (!rid) continue;
    if (auto part = package_->find(rels.targetPart(rid.value()))) out.push_back(part);
  }
  return out;
}

// Returns the first relationship target of this type that exists in the package, or null;
// relationships to absent parts are passed over.
std::shared_ptr<Part> Document::related(const Part& from, std::string_view relType) {
  Relationships& rels = package_->rels(from.name());
  for (const auto& r : rels.ofType(relType))
    if (auto part = package_->find(rels.resolve(r))) return part;
  return nullptr;
}

// Finds the part through its relationship. With create set, a part already stored under the usual
// name is linked rather than replaced, and only otherwise is an empty one made.
std::shared_ptr<Part> Document::presPropsPart(bool create) {
  if (auto p = related(*presentation_, "presProps")) return p;
  if (!create) return nullptr;
  const std::string name = "ppt/presProps.xml";
  auto part = package_->find(name);
  if (!part)
    part = package_->create(
        name,
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<p:presentationPr xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
        "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"/>");
  package_->contentTypes().assign(name, ct::kPresProps);
  package_->rels(presentation_->name()).add(rel::type("presProps"), name);
  return part;
}

// Parses a tags part only when its change counter has moved. The cache entry keeps the part alive,
// so its address cannot be reused by another part. A part with a different root gives an empty
// list.
const Document::TagList& Document::tagList(const std::shared_ptr<Part>& tagsPart) {
  TagList& l = tagLists_[tagsPart.get()];
  if (l.part != tagsPart || l.changes != tagsPart->changes()) {
    // Must be asked before the root is read, since that read parses the tree.
    const bool wasParsed = tagsPart->parsed();
    pugi::xml_node r = root(*tagsPart);
    l.isTagList = xml::is(r, ns::kP, "tagLst");
    l.entries = l.isTagList ? TagPart(r).entries() : std::vector<TagPart::Entry>{};
    l.part = tagsPart;
    l.changes = tagsPart->changes();
    // Thousands of small tags parts would each hold a parser's pages for nothing. A tree
    // parsed before may have readers holding its nodes (a relationship can name any part).
    if (!wasParsed) package_->dropTree(*tagsPart);
  }
  return l;
}

Document::ShapeList& Document::shapeList(const std::shared_ptr<Part>& container) {
  // First: reading the tree anew moves the part's tree count on.
  pugi::xml_node r = root(*container);
  // The entry is keyed by address but holds the part weakly, so both the identity and the tree
  // counter are checked before its nodes are used.
  ShapeList& l = shapeLists_[container.get()];
  // A part freed since could have left its address to this one.
  if (l.part.lock() != container || l.treeChanges != container->treeChanges()) {
    ShapeList fresh;
    fresh.part = container;
    fresh.treeChanges = container->treeChanges();
    fresh.top = shapes::top(r);
    l = std::move(fresh);
  }
  return l;
}

const std::vector<ShapeNode>& Document::topShapes(const std::shared_ptr<Part>& container) {
  return shapeList(container).top;
}

std::int32_t Document::topShapeNamed(const std::shared_ptr<Part>& container, const QString& name) {
  ShapeList& l = shapeList(container);
  // Names are decoded on the first search by name and kept until the shape list is rebuilt.
  if (!l.named) {
    l.names.reserve(l.top.size());
    for (const auto& s : l.top) l.names.push_back(decodeXml(shapes::cNvPr(s.node).attribute("name").value()));
    l.named = true;
  }
  // The first match wins, counted from 1; with two shapes of the same name the later one is not
  // found.
  for (std::size_t i = 0; i < l.names.size(); ++i)
    if (l.names[i] == name) return static_cast<std::int32_t>(i + 1);
  return 0;
}

Document::ControlRun& Document::controlRun(const std::shared_ptr<Part>& control) {
  ControlRun& r = controlRuns_[control.get()];
  // A different part under this key starts with a fresh state.
  if (r.part != control) {
    r = ControlRun();
    r.part = control;
  }
  return r;
}

std::int32_t Document::addListener(office::ChangeListener listener) {
  // Handles come from a rising counter, so removing a listener does not free its number for
  // another.
  const std::int32_t h = nextListener_++;
  listeners_[h] = std::move(listener);
  return h;
}

void Document::removeListener(std::int32_t handle) { listeners_.erase(handle); }

void Document::notify(const office::ShapeChange& change) {
  // A copy: a listener may remove itself.
  const auto listeners = listeners_;
  // The copy also means that a listener removed during this round by an earlier one is still
  // called.
  for (const auto& [h, l] : listeners)
    if (l) l(change);
}

void Document::changedPresentation(office::ChangeKind kind) {
  // Cleared before the listener check, so the edit counts as unsaved even when nobody listens.
  saved = 0;
  if (listeners_.empty()) return;
  office::ShapeChange c;
  c.containerIndex = 0;
  c.kind = kind;
  notify(c);
}

// Works out where the container sits by trying the presentation, the slides, then each master and
// its layouts. Indexes count from 1, with 0 for the presentation itself: the third layout of the
// first master is reported as container 1, layout 3.
void Document::changed(const Part& container, std::int32_t shapeIndex, office::ChangeKind kind) {
  saved = 0;
  // Leaves before the search below, which can walk every master and layout.
  if (listeners_.empty()) return;
  office::ShapeChange c;
  c.shapeIndex = shapeIndex;
  c.kind = kind;
  if (container.name() == presentation_->name()) {
    c.containerIndex = 0;
    notify(c);
    return;
  }
  if (const std::int32_t i = slideIndexOf(container)) {
    c.container = office::ContainerKind::Slide;
    c.containerIndex = i;
    notify(c);
    return;
  }
  const auto ms = masters();
  for (std::size_t m = 0; m < ms.size(); ++m) {
    if (ms[m].get() == &container) {
      c.container = office::ContainerKind::Master;
      c.containerIndex = static_cast<std::int32_t>(m + 1);
      notify(c);
      return;
    }
    const auto ls = layoutsOf(*ms[m]);
    for (std::size_t l = 0; l < ls.size(); ++l) {
      if (ls[l].get() == &container) {
        c.container = office::ContainerKind::CustomLayout;
        c.containerIndex = static_cast<std::int32_t>(m + 1);
        c.layoutIndex = static_cast<std::int32_t>(l + 1);
        notify(c);
        return;
      }
    }
  }
  // A notes page: reported against its slide.
  c.container = office::ContainerKind::NotesPage;
  // Without a related slide the container index keeps its initial value, and the change is still
  // reported.
  if (auto slide = related(container, "slide")) c.containerIndex = slideIndexOf(*slide);
  notify(c);
}

}  // namespace korrin::pptx
