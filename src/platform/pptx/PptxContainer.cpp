// Shared container members, and the factory that gives a part its model object.
#include "platform/pptx/PptxContainer.h"

#include "platform/office/OfficeErrors.h"
#include "platform/pptx/PptxMaster.h"
#include "platform/pptx/PptxNotesPage.h"
#include "platform/pptx/PptxShapes.h"
#include "platform/pptx/PptxSlide.h"
#include "platform/pptx/PptxTags.h"
#include "platform/pptx/ShapeTree.h"
#include "platform/pptx/XmlCharMapping.h"
#include "platform/pptx/XmlNames.h"

namespace korrin::pptx {

// Implements what slides, masters, layouts and notes pages have in common as free functions over a
// ContainerRef, and chooses the model class for a part from its kind. The container functions
// start with check, which throws when the document is missing or closed, or the part is missing or
// removed, so the code after it can dereference both. makeContainer and firstSlideNumber work
// without that test.
void ContainerRef::check(const char* source) const {
  if (!doc || doc->closed || !part || part->removed())
    office::throwObjectGone(QString::fromLatin1(source));
}

std::shared_ptr<office::ShapeContainer> makeContainer(const ContainerRef& ref) {
  switch (ref.kind) {
    case office::ContainerKind::Slide: return std::make_shared<PptxSlide>(ref);
    case office::ContainerKind::Master: return std::make_shared<PptxMaster>(ref);
    case office::ContainerKind::CustomLayout: return std::make_shared<PptxCustomLayout>(ref);
    case office::ContainerKind::NotesPage: return std::make_shared<PptxNotesPage>(ref);
  }
  // Reached only when kind is none of the four above.
  return nullptr;
}

std::shared_ptr<office::Shapes> containerShapes(const ContainerRef& ref) {
  ref.check("Shapes");
  return std::make_shared<PptxShapes>(ref);
}

std::shared_ptr<office::Tags> containerTags(const ContainerRef& ref) {
  ref.check("Tags");
  std::vector<pugi::xml_node> holders;
  // Without this node the holder list stays empty, and the tags object is still created.
  if (pugi::xml_node c = shapes::cSld(ref.root())) holders.push_back(c);
  // The callback captures ref by value because it outlives this call.
  return std::make_shared<PptxTags>(ref.doc, ref.part, std::move(holders), PptxTags::Holder::Container,
                                    [ref] { ref.changed(0, office::ChangeKind::Tags); });
}

QString containerName(const ContainerRef& ref) {
  ref.check("Name");
  const QString name = decodeXml(shapes::cSld(ref.root()).attribute("name").value());
  // A stored name wins for every kind. Only a slide gets a made-up one: unnamed at index 3 it is
  // "Slide3", while an unnamed master returns an empty string.
  if (!name.isEmpty() || ref.kind != office::ContainerKind::Slide) return name;
  return QStringLiteral("Slide%1").arg(ref.doc->slideIndexOf(*ref.part));
}

std::shared_ptr<office::Presentation> containerParent(const ContainerRef& ref) {
  ref.check("Parent");
  auto p = ref.doc->owner.lock();
  if (!p) office::throwObjectGone(QStringLiteral("Parent"));
  return p;
}

std::int32_t containerSlideIndex(const ContainerRef& ref, const char* member) {
  ref.check(member);
  const QString source = QStringLiteral("Slide.") + QString::fromLatin1(member);
  if (ref.kind != office::ContainerKind::Slide)
    office::throwInvalidRequest(source, QStringLiteral("Only a slide has this member."));
  const std::int32_t i = ref.doc->slideIndexOf(*ref.part);
  // Index 0 means the part is not among the slides, so real indexes start at 1.
  if (i == 0) office::throwObjectGone(source);
  return i;
}

std::int32_t firstSlideNumber(Document& doc) {
  return static_cast<std::int32_t>(
      xml::toInt64(doc.presentationRoot().attribute("firstSlideNum").value(), 1));
}

}  // namespace korrin::pptx
