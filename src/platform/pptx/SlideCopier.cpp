// The slide copier and the slide remover.
#include "platform/pptx/SlideCopier.h"

#include "platform/AppError.h"
#include "platform/office/OfficeErrors.h"
#include "platform/pptx/PackageError.h"
#include "platform/pptx/PartRelease.h"
#include "platform/pptx/ShapeTree.h"
#include "platform/pptx/XmlCharMapping.h"
#include "platform/pptx/XmlNames.h"
#include "platform/zip/PackageRelationships.h"

#include <algorithm>
#include <map>
#include <set>

namespace korrin::pptx::slidecopy {
namespace {

// For a type ending in "/relationships/image" the result is "image"; a type without a slash is
// returned whole.
std::string segmentOf(const std::string& type) {
  const std::size_t slash = type.rfind('/');
  return slash == std::string::npos ? type : type.substr(slash + 1);
}

// Parts a copy within one package shares with the original.
bool shared(const std::string& seg) {
  // map() asks this only for copies within one package; between packages even an image is copied.
  return seg == "image" || seg == "media" || seg == "video" || seg == "audio" ||
         seg == "slideLayout" || seg == "slideMaster" || seg == "notesMaster" || seg == "theme" ||
         seg == "slide" || seg == "font";
}

// Splits a part name around its trailing number: "ppt/slides/slide12.xml" gives "ppt/slides/slide"
// and ".xml". A dot in a folder name is not taken for the start of an extension, and digits are
// stripped no further back than the last slash.
std::pair<std::string, std::string> stemOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = name.size();
  std::size_t end = dot;
  while (end > 0 && end > (slash == std::string::npos ? 0 : slash + 1) && std::isdigit(static_cast<unsigned char>(name[end - 1])))
    --end;
  return {name.substr(0, end), name.substr(dot)};
}

// Blanks every relationship reference to `id` in a part (a link that could not be kept).
void blankReferences(pugi::xml_node root, const std::string& id) {
  // The attribute stays, with an empty value.
  for (pugi::xml_attribute a : partRelease::relAttributes(root))
    if (id == a.value()) a.set_value("");
}

// Masters and layouts draw their ids from one range that starts at 2147483648, so both lists are
// scanned. With nothing above the starting value the result is 2147483648; with 2147483660 as the
// highest id it is 2147483661.
std::uint32_t nextLayoutId(Document& doc) {
  std::uint32_t maxId = 2147483647u;
  for (pugi::xml_node m : xml::children(xml::child(doc.presentationRoot(), ns::kP, "sldMasterIdLst"), ns::kP, "sldMasterId"))
    maxId = std::max<std::uint32_t>(maxId, static_cast<std::uint32_t>(xml::toInt64(m.attribute("id").value(), 0)));
  for (const auto& master : doc.masters())
    for (pugi::xml_node l : xml::children(xml::child(doc.root(*master), ns::kP, "sldLayoutIdLst"), ns::kP, "sldLayoutId"))
      maxId = std::max<std::uint32_t>(maxId, static_cast<std::uint32_t>(xml::toInt64(l.attribute("id").value(), 0)));
  return maxId + 1;
}

// Copies parts depth first: copyPart() creates a part and copies its relationships, map() picks
// the target of each internal one and may call copyPart() again. A name enters copied_ before its
// part is copied, so a loop such as slide to notes page and back ends at the copy.
class Copier {
 public:
  Copier(Document& to, Document& from) : to_(to), from_(from), same_(&to == &from) {}

  std::vector<std::shared_ptr<Part>> run(const std::vector<std::shared_ptr<Part>>& slides, std::int32_t after) {
    Package& pkg = to_.package();
    // Names first, so that links between the copied slides point at the copies.
    std::vector<std::string> names;
    for (const auto& s : slides) {
      // Takes the lowest free number: with slide1.xml and slide3.xml present, the first copy
      // becomes slide2.xml and the next slide4.xml. The name is reserved at once because its part
      // does not exist yet.
      std::string name = uniqueLike("ppt/slides/slide1.xml");
      reserved_.insert(name);
      copied_[s->name()] = name;
      names.push_back(name);
    }
    for (std::size_t i = 0; i < slides.size(); ++i) copyPart(*slides[i], names[i]);
    insertIntoList(names, after);
    std::vector<std::shared_ptr<Part>> out;
    for (const auto& n : names) out.push_back(pkg.require(n));
    to_.changedPresentation(office::ChangeKind::Slides);
    return out;
  }

 private:
  std::string uniqueLike(const std::string& name) {
    const auto [stem, ext] = stemOf(name);
    for (int i = 1;; ++i) {
      std::string candidate = stem + std::to_string(i) + ext;
      if (!to_.package().find(candidate) && !reserved_.count(candidate)) return candidate;
    }
  }

  void copyPart(Part& source, const std::string& name) {
    Package& pkg = to_.package();
    pkg.createCopyOf(name, from_.package(), source);
    std::string type = from_.package().contentTypes().typeOf(source.name());
    if (!type.empty()) pkg.contentTypes().assign(name, type);
    copyRelationships(source, name);
  }

  void copyRelationships(Part& source, const std::string& name) {
    // Both references are held while map() recurses and calls rels() for further parts, so rels()
    // must hand out references that survive the adding of others.
    Relationships& src = from_.package().rels(source.name());
    Relationships& dst = to_.package().rels(name);
    std::vector<std::string> dropped;
    // Relationship ids are kept, so the r:id references in the copied XML still fit without being
    // edited; only the targets change.
    for (const Relationship& r : src.all()) {
      if (r.external) {
        dst.addWithId(r);
        continue;
      }
      auto target = from_.package().find(src.resolve(r));
      if (!target) {
        dst.addWithId(r);  // dangling in the source already; kept as it was
        continue;
      }
      const std::string mapped = map(segmentOf(r.type), *target);
      if (mapped.empty()) {
        dropped.push_back(r.id);
        continue;
      }
      dst.addWithId({r.id, r.type, zip::relativeTarget(name, mapped), false});
    }
    // A dropped relationship was not added to dst, so the references to its id are blanked in the
    // copy. A part that lost no link is not opened as a tree here.
    if (!dropped.empty()) {
      auto part = to_.package().require(name);
      pugi::xml_node root = to_.root(*part);
      for (const auto& id : dropped) blankReferences(root, id);
      to_.touch(*part);
    }
  }

  // Returns the name of the part to link to in the target package, or an empty string when the
  // link cannot be kept. The lookup in copied_ comes ahead of the rules by kind, so a link to a
  // slide being copied goes to its copy even within one package.
  std::string map(const std::string& seg, Part& target) {
    auto it = copied_.find(target.name());
    if (it != copied_.end()) return it->second;
    // A slide that is not among the copied ones stays the target within one package; from another
    // package the link is dropped rather than pulling that slide in.
    if (seg == "slide") return same_ ? target.name() : std::string();
    if (seg == "slideLayout") return mapLayout(target);
    if (seg == "slideMaster") return same_ ? target.name() : targetMaster()->name();
    if (seg == "notesMaster") {
      if (same_) return target.name();
      auto nm = to_.related(*to_.presentationPart(), "notesMaster");
      return nm ? nm->name() : std::string();
    }
    if (same_ && shared(seg)) return target.name();
    const std::string name = uniqueLike(target.name());
    // Recorded before copyPart(), which may come back to this part through its relationships, and
    // so that a second slide using the part gets the same copy.
    copied_[target.name()] = name;
    reserved_.insert(name);
    copyPart(target, name);
    return name;
  }

  std::shared_ptr<Part> targetMaster() {
    const auto masters = to_.masters();
    if (masters.empty())
      throwPackageError(to_.fileName(), to_.presentationPart()->name(),
                        QStringLiteral("the presentation has no slide master"));
    return masters.front();
  }

  // Between packages, layouts are matched by name, ignoring case, and the first match over the
  // masters wins; their contents are not compared. A layout without a name matches none and is
  // copied.
  std::string mapLayout(Part& layout) {
    if (same_) return layout.name();
    const QString name = decodeXml(shapes::cSld(from_.root(layout)).attribute("name").value());
    for (const auto& master : to_.masters())
      for (const auto& l : to_.layoutsOf(*master))
        if (!name.isEmpty() &&
            decodeXml(shapes::cSld(to_.root(*l)).attribute("name").value()).compare(name, Qt::CaseInsensitive) == 0)
          return l->name();
    // No layout of that name: the layout comes along, under the first master.
    auto master = targetMaster();
    const std::string copy = uniqueLike(layout.name());
    copied_[layout.name()] = copy;
    reserved_.insert(copy);
    copyPart(layout, copy);
    Package& pkg = to_.package();
    // Master and layout refer to each other: copyPart() has already mapped the layout's
    // slideMaster relationship to targetMaster(), this adds the one from that master, and the
    // sldLayoutIdLst entry below names it.
    const std::string rid = pkg.rels(master->name()).add(rel::type("slideLayout"), copy);
    pugi::xml_node root = to_.root(*master);
    pugi::xml_node list = xml::child(root, ns::kP, "sldLayoutIdLst");
    if (!list)
      list = xml::insertChild(root, ns::kP, "sldLayoutIdLst", "p", {"transition", "timing", "hf", "txStyles", "extLst"});
    pugi::xml_node id = list.append_child(xml::qname(list, ns::kP, "sldLayoutId", "p").c_str());
    id.append_attribute("id") = std::to_string(nextLayoutId(to_)).c_str();
    xml::setAttr(id, ns::kR, "id", "r", rid.c_str());
    to_.touch(*master);
    return copy;
  }

  void insertIntoList(const std::vector<std::string>& names, std::int32_t after) {
    pugi::xml_node pres = to_.presentationRoot();
    pugi::xml_node list = xml::child(pres, ns::kP, "sldIdLst");
    if (!list)
      list = xml::insertChild(pres, ns::kP, "sldIdLst", "p",
                              {"sldSz", "notesSz", "smartTags", "embeddedFontLst", "custShowLst", "photoAlbum",
                               "custDataLst", "kinsoku", "defaultTextStyle", "modifyVerifier", "extLst"});
    // Taken before the insertion, so `after` counts the slides as they were.
    const auto entries = to_.slides();
    std::set<long long> used;
    // New ids start at 256 and go one past the highest: 256 and 258 give 259, leaving 257 unused.
    // Once that would pass 2147483647, the lowest unused id from 256 up is taken.
    long long maxId = 255;
    for (pugi::xml_node s : xml::children(list, ns::kP, "sldId")) {
      const long long id = xml::toInt64(s.attribute("id").value(), 0);
      used.insert(id);
      maxId = std::max(maxId, id);
    }
    // A value outside 1 to the number of slides leaves the anchor null, which puts the copies
    // before the first slide.
    pugi::xml_node anchor = after > 0 && after <= static_cast<std::int32_t>(entries.size())
                                ? entries[static_cast<std::size_t>(after - 1)].sldId
                                : pugi::xml_node();
    const long long prevId = anchor ? xml::toInt64(anchor.attribute("id").value(), 0) : -1;
    std::vector<long long> newIds;
    const std::string name = xml::qname(list, ns::kP, "sldId", "p");
    Relationships& rels = to_.package().rels(to_.presentationPart()->name());
    for (const auto& n : names) {
      long long id = maxId + 1;
      if (id > 2147483647LL) {
        id = 256;
        while (used.count(id)) ++id;
      }
      used.insert(id);
      maxId = std::max(maxId, id);
      pugi::xml_node s = anchor ? list.insert_child_after(name.c_str(), anchor)
                                : (entries.empty() ? list.append_child(name.c_str())
                                                   : list.insert_child_before(name.c_str(), entries.front().sldId));
      s.append_attribute("id") = std::to_string(id).c_str();
      xml::setAttr(s, ns::kR, "id", "r", rels.add(rel::type("slide"), n).c_str());
      // Moving the anchor on keeps the copies in order: A and B after slide 2 give 1, 2, A, B, 3.
      anchor = s;
      newIds.push_back(id);
    }
    addToSection(pres, prevId, newIds);
    to_.touch(*to_.presentationPart());
  }

  // Slides of a presentation with sections belong to one: the copies join the section of
  // the slide before them (the first section when they come first).
  void addToSection(pugi::xml_node pres, long long prevId, const std::vector<long long>& ids) {
    for (pugi::xml_node ext : xml::children(xml::child(pres, ns::kP, "extLst"), ns::kP, "ext")) {
      pugi::xml_node sections;
      for (pugi::xml_node c = ext.first_child(); c; c = c.next_sibling())
        if (xml::localName(c) == "sectionLst") sections = c;
      if (!sections) continue;
      pugi::xml_node firstList, anchor, anchorList;
      for (pugi::xml_node sec = sections.first_child(); sec; sec = sec.next_sibling()) {
        if (xml::localName(sec) != "section") continue;
        pugi::xml_node list;
        for (pugi::xml_node c = sec.first_child(); c; c = c.next_sibling())
          if (xml::localName(c) == "sldIdLst") list = c;
        if (!list) continue;
        if (!firstList) firstList = list;
        // The fallback of -2 keeps an entry without an id from matching a prevId of -1, which
        // stands for no preceding slide.
        for (pugi::xml_node s = list.first_child(); s; s = s.next_sibling())
          if (xml::localName(s) == "sldId" && xml::toInt64(s.attribute("id").value(), -2) == prevId) {
            anchor = s;
            anchorList = list;
          }
      }
      pugi::xml_node list = anchorList ? anchorList : firstList;
      if (!list) continue;
      // The new entries take the prefix of their list: "p14:sldIdLst" gives "p14:sldId".
      std::string name = list.name();
      const std::size_t colon = name.find(':');
      name = (colon == std::string::npos ? std::string() : name.substr(0, colon + 1)) + "sldId";
      for (long long id : ids) {
        pugi::xml_node s = anchor ? list.insert_child_after(name.c_str(), anchor) : list.prepend_child(name.c_str());
        s.append_attribute("id") = std::to_string(id).c_str();
        anchor = s;
      }
    }
  }

  Document& to_;
  Document& from_;
  // Compares the Document objects, so two of them opened on one file count as different packages.
  bool same_;
  // Maps a source part's name to the name of its copy in the target package.
  std::map<std::string, std::string> copied_;
  std::set<std::string> reserved_;
};

}  // namespace

std::vector<std::shared_ptr<Part>> copySlides(Document& to, Document& from,
                                              const std::vector<std::shared_ptr<Part>>& slides,
                                              std::int32_t after) {
  return Copier(to, from).run(slides, after);
}

void deleteSlide(Document& doc, Part& slide) {
  Package& pkg = doc.package();
  pugi::xml_node pres = doc.presentationRoot();
  Relationships& presRels = pkg.rels(doc.presentationPart()->name());
  long long slideId = -1;
  std::string relId;
  const auto entries = doc.slides();  // a copy: the loop edits the list
  for (const auto& e : entries) {
    if (e.part.get() != &slide) continue;
    slideId = e.id;
    relId = xml::attr(e.sldId, ns::kR, "id").value();
    e.sldId.parent().remove_child(e.sldId);
  }
  // Raised when no list entry gave a relationship id, before any relationship or part is removed.
  if (relId.empty()) office::throwObjectGone(QStringLiteral("Slide.Delete"));
  presRels.remove(relId);
  // Custom shows and sections must not name a slide that is gone.
  for (pugi::xml_node show : xml::children(xml::child(pres, ns::kP, "custShowLst"), ns::kP, "custShow"))
    for (pugi::xml_node s : xml::children(xml::child(show, ns::kP, "sldLst"), ns::kP, "sld"))
      if (relId == xml::attr(s, ns::kR, "id").value()) s.parent().remove_child(s);
  for (pugi::xml_node ext : xml::children(xml::child(pres, ns::kP, "extLst"), ns::kP, "ext")) {
    // Custom shows name the slide by relationship id, sections by its numeric id. The matches are
    // gathered first, so that walk() does not run over nodes being removed.
    std::vector<pugi::xml_node> doomed;
    xml::walk(ext, [&](pugi::xml_node n) {
      if (xml::localName(n) == "sldId" && xml::toInt64(n.attribute("id").value(), -2) == slideId &&
          xml::localName(n.parent()) == "sldIdLst" && xml::localName(n.parent().parent()) == "section")
        doomed.push_back(n);
    });
    for (pugi::xml_node d : doomed) d.parent().remove_child(d);
  }
  doc.touch(*doc.presentationPart());

  // The parts only this slide used go with it.
  std::set<std::string> candidates = partRelease::ownedParts(pkg, slide.name());
  // The candidates had to be gathered while the slide and its relationships were still in the
  // package; they are checked once it is gone, so that its own references no longer count.
  pkg.contentTypes().removeOverride(slide.name());
  pkg.remove(slide.name());
  partRelease::dropUnreferenced(pkg, std::move(candidates));
  // The entry is keyed by the part's address; left behind, it could later be taken for another
  // part at the same address.
  doc.pendingAdvanceTime.erase(&slide);
  doc.changedPresentation(office::ChangeKind::Slides);
}

}  // namespace korrin::pptx::slidecopy
