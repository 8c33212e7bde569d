// The state behind one open presentation: its package, the slide list, masters and
// layouts, the Saved flag and the change listeners. Model objects are light views on it.
#pragma once

#include "platform/office/ChangeNotification.h"
#include "platform/office/OLEObject.h"
#include "platform/pptx/Package.h"
#include "platform/pptx/ShapeTree.h"
#include "platform/pptx/TagPart.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace korrin::office {
class Application;
class Presentation;
}  // namespace korrin::office

namespace korrin::pptx {

class Document : public std::enable_shared_from_this<Document> {
 public:
  // Checks that the package is a presentation whose slides, layouts, masters and tags all
  // parse; throws a package error naming the part otherwise.
  explicit Document(std::unique_ptr<Package> package);

  Package& package() { return *package_; }
  const QString& fileName() const { return package_->fileName(); }
  std::shared_ptr<Part> presentationPart() const { return presentation_; }
  pugi::xml_node presentationRoot();
  pugi::xml_node root(Part& part);

  struct SlideEntry {
    std::int32_t id = 0;
    std::shared_ptr<Part> part;
    pugi::xml_node sldId;
  };
  // Entries whose relationship or part is missing are left out (a damaged list still opens).
  // Kept until the presentation part, its relationships or the part list change; a caller
  // that changes them must not hold on to the list.
  const std::vector<SlideEntry>& slides();
  // 1-based, 0 when the part is not a slide of the list.
  std::int32_t slideIndexOf(const Part& part);
  std::vector<std::shared_ptr<Part>> masters();
  std::vector<std::shared_ptr<Part>> layoutsOf(const Part& master);
  // The first part a relationship of this type points at, nullptr when none.
  std::shared_ptr<Part> related(const Part& from, std::string_view relType);
  std::shared_ptr<Part> layoutOf(const Part& slide) { return related(slide, "slideLayout"); }
  std::shared_ptr<Part> masterOf(const Part& layout) { return related(layout, "slideMaster"); }
  std::shared_ptr<Part> presPropsPart(bool create);
  // The tags of a tags part, kept until the part changes. A tags part nobody changed is kept
  // as this list alone: its tree is read again when it is edited.
  struct TagList {
    std::shared_ptr<Part> part;  // held, so that its address names no other part
    std::uint64_t changes = 0;
    bool isTagList = false;  // false: the part holds something else (damage), read as no tags
    std::vector<TagPart::Entry> entries;
  };
  const TagList& tagList(const std::shared_ptr<Part>& tagsPart);
  const std::vector<TagPart::Entry>& tagEntries(const std::shared_ptr<Part>& tagsPart) {
    return tagList(tagsPart).entries;
  }

  // The top-level shapes of a slide, master, layout or notes page in z-order, kept until the
  // part's tree changes (touchInsideShape keeps it) or is read anew. A caller that changes
  // the part must not hold on to the list.
  const std::vector<ShapeNode>& topShapes(const std::shared_ptr<Part>& container);
  // 1-based position of the first top-level shape of that name, 0 when none.
  std::int32_t topShapeNamed(const std::shared_ptr<Part>& container, const QString& name);

  // Marks the presentation changed and tells the listeners.
  void changed(const Part& container, std::int32_t shapeIndex, office::ChangeKind kind);
  void changedPresentation(office::ChangeKind kind);
  void touch(Part& part) { package_->touch(part); }
  // For an edit inside one shape's element only (see Package::touchInsideShape).
  void touchInsideShape(Part& part) { package_->touchInsideShape(part); }

  std::int32_t saved = -1;
  QString path;        // "" for a presentation that has no file
  QString windowName;  // "Presentation1" when path is empty
  bool readOnly = false;
  bool closed = false;
  std::weak_ptr<office::Application> application;
  std::weak_ptr<office::Presentation> owner;
  // AdvanceTime set while AdvanceOnTime is off has no place in the file.
  std::map<const Part*, double> pendingAdvanceTime;

  std::int32_t addListener(office::ChangeListener listener);
  void removeListener(std::int32_t handle);

  // What a control does while the presentation is open: a player's play state and modes, and
  // the handlers advised on its events. None of it is saved.
  struct ControlRun {
    std::shared_ptr<Part> part;  // held, so that its address names no other part
    std::int32_t playState = 0;
    QString uiMode;
    std::map<QString, bool> modes;  // by lower-case name
    std::vector<std::weak_ptr<office::OLEObject::EventHandler>> handlers;
  };
  ControlRun& controlRun(const std::shared_ptr<Part>& control);

  // What the last fill of each chart part wrote; the chart code defines it. Kept with the
  // presentation, so it goes when the presentation closes.
  struct ChartFill;
  std::unordered_map<const Part*, std::shared_ptr<ChartFill>>& chartFills() { return chartFills_; }

 private:
  // Parses every part that reading the presentation's shapes and tags needs (slides, layouts,
  // masters, their relationships and tags), so that a damaged one is an error naming it at
  // open instead of a slide or shape that quietly reads as empty.
  void parseReadParts();
  void notify(const office::ShapeChange& change);
  bool slideListCurrent() const;

  // The slide list as last read, and what it was read from.
  struct SlideList {
    bool valid = false;
    std::uint64_t partListGeneration = 0;
    std::uint64_t presentationChanges = 0;
    std::shared_ptr<Part> rels;  // the presentation's relationships part, if any
    std::uint64_t relsChanges = 0;
    std::vector<SlideEntry> entries;
    std::unordered_map<const Part*, std::int32_t> indexOf;  // 1-based
  };

  // The top-level shapes of one part as last read, and the tree they were read from.
  struct ShapeList {
    std::weak_ptr<Part> part;  // not held: the list keeps no part alive
    std::uint64_t treeChanges = 0;
    std::vector<ShapeNode> top;
    bool named = false;
    std::vector<QString> names;  // decoded, by position; read on the first look-up by name
  };
  ShapeList& shapeList(const std::shared_ptr<Part>& container);

  std::unique_ptr<Package> package_;
  std::shared_ptr<Part> presentation_;
  std::map<std::int32_t, office::ChangeListener> listeners_;
  std::int32_t nextListener_ = 1;
  SlideList slideList_;
  std::unordered_map<const Part*, TagList> tagLists_;
  std::unordered_map<const Part*, ShapeList> shapeLists_;
  std::unordered_map<const Part*, ControlRun> controlRuns_;
  std::unordered_map<const Part*, std::shared_ptr<ChartFill>> chartFills_;
};

}  // namespace korrin::pptx
