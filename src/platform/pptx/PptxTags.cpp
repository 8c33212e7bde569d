// Tags through tags parts, with the schema's element order kept where the link is placed.
#include "platform/pptx/PptxTags.h"

#include "platform/office/OfficeErrors.h"
#include "platform/pptx/Document.h"
#include "platform/pptx/SafeXml.h"
#include "platform/pptx/TagPart.h"
#include "platform/pptx/XmlNames.h"
#include "platform/zip/PackageRelationships.h"

namespace korrin::pptx {
namespace {

pugi::xml_node tagsElement(pugi::xml_node holder) {
  return xml::child(xml::child(holder, ns::kP, "custDataLst"), ns::kP, "tags");
}

}  // namespace

PptxTags::PptxTags(std::shared_ptr<Document> doc, std::shared_ptr<Part> owner,
                   std::vector<pugi::xml_node> holders, Holder kind, std::function<void()> changed)
    : doc_(std::move(doc)), owner_(std::move(owner)), holders_(std::move(holders)), kind_(kind),
      changed_(std::move(changed)) {}

void PptxTags::check() {
  if (doc_->closed || owner_->removed()) office::throwObjectGone(QStringLiteral("Tags"));
}

bool PptxTags::foundCurrent() const {
  const Found& f = found_;
  // An edit of the tags part keeps it the part found, as long as it is still a tag list.
  return f.valid && f.partListGeneration == doc_->package().partListGeneration() &&
         f.ownerChanges == owner_->changes() && (!f.rels || f.relsChanges == f.rels->changes()) &&
         (!f.part || f.partChanges == f.part->changes() || doc_->tagList(f.part).isTagList);
}

std::shared_ptr<Part> PptxTags::findTagPart(bool create) {
  Package& pkg = doc_->package();
  Relationships& rels = pkg.rels(owner_->name());
  if (holders_.empty()) return nullptr;
  pugi::xml_node t = tagsElement(holders_.front());
  if (!t) return nullptr;
  pugi::xml_attribute rid = xml::attr(t, ns::kR, "id");
  const Relationship* r = rid ? rels.byId(rid.value()) : nullptr;
  if (!r || !relTypeIs(r->type, "tags")) return nullptr;
  auto part = pkg.find(rels.resolve(*r));
  if (!part) return nullptr;
  // A tags part that is not a tag list is damage: treated as no tags, never rewritten.
  if (doc_->tagList(part).isTagList) return part;
  if (!create) return nullptr;
  office::throwInvalidRequest(QStringLiteral("Tags.Add"),
                              QStringLiteral("%1: %2 is not a tag list.")
                                  .arg(doc_->fileName(), QString::fromStdString(part->name())));
}

std::shared_ptr<Part> PptxTags::tagPart(bool create) {
  if (!create && foundCurrent()) return found_.part;
  Package& pkg = doc_->package();
  if (!create) {
    // What is found is read after the lookup: reading relationships may mend their part.
    std::shared_ptr<Part> part = findTagPart(false);
    found_.partListGeneration = pkg.partListGeneration();
    found_.ownerChanges = owner_->changes();
    found_.rels = pkg.find(zip::relsPartName(owner_->name()));
    found_.relsChanges = found_.rels ? found_.rels->changes() : 0;
    found_.part = part;
    found_.partChanges = part ? part->changes() : 0;
    found_.valid = true;
    return part;
  }
  found_.valid = false;
  if (auto part = findTagPart(true)) return part;
  if (holders_.empty()) office::throwInvalidRequest(QStringLiteral("Tags.Add"),
                                                    QStringLiteral("This object cannot hold tags."));
  Relationships& rels = pkg.rels(owner_->name());
  const std::string name = pkg.uniqueName("ppt/tags/tag", ".xml");
  auto part = pkg.create(name, TagPart::emptyXml());
  pkg.contentTypes().setOverride(name, ct::kTags);
  const std::string rid = rels.add(rel::type("tags"), name);
  for (pugi::xml_node holder : holders_) {
    pugi::xml_node list = xml::child(holder, ns::kP, "custDataLst");
    if (!list) {
      switch (kind_) {
        case Holder::Presentation:
          list = xml::insertChild(holder, ns::kP, "custDataLst", "p",
                                  {"kinsoku", "defaultTextStyle", "modifyVerifier", "extLst"});
          break;
        case Holder::Container:
          list = xml::insertChild(holder, ns::kP, "custDataLst", "p", {"controls", "extLst"});
          break;
        case Holder::Shape:
          list = xml::insertChild(holder, ns::kP, "custDataLst", "p", {"extLst"});
          break;
      }
    }
    pugi::xml_node tags = xml::child(list, ns::kP, "tags");
    if (!tags) tags = list.append_child(xml::qname(list, ns::kP, "tags", "p").c_str());
    xml::setAttr(tags, ns::kR, "id", "r", rid.c_str());
  }
  doc_->touch(*owner_);
  return part;
}

std::int32_t PptxTags::Count() {
  check();
  auto part = tagPart(false);
  return part ? static_cast<std::int32_t>(doc_->tagEntries(part).size()) : 0;
}

const TagPart::Entry& PptxTags::tagAt(std::int32_t index, const char* member) {
  check();
  auto part = tagPart(false);
  static const std::vector<TagPart::Entry> none;
  const auto& tags = part ? doc_->tagEntries(part) : none;
  if (index < 1 || index > static_cast<std::int32_t>(tags.size()))
    office::throwOutOfRange(QString::fromLatin1(member), index, static_cast<std::int64_t>(tags.size()),
                            QStringLiteral("tags"));
  return tags[static_cast<std::size_t>(index - 1)];
}

QString PptxTags::Name(std::int32_t index) { return tagAt(index, "Tags.Name").name; }

QString PptxTags::Value(std::int32_t index) { return tagAt(index, "Tags.Value").value; }

QString PptxTags::Item(const QString& name) {
  check();
  auto part = tagPart(false);
  if (!part) return {};
  for (const auto& t : doc_->tagEntries(part))
    if (t.name.compare(name, Qt::CaseInsensitive) == 0) return t.value;
  return {};
}

void PptxTags::Add(const QString& name, const QString& value) {
  check();
  if (name.trimmed().isEmpty())
    office::throwInvalidRequest(QStringLiteral("Tags.Add"), QStringLiteral("A tag needs a name."));
  auto part = tagPart(true);
  if (TagPart(doc_->root(*part)).set(name.toUpper(), value)) {
    doc_->touch(*part);
    if (changed_) changed_();
  }
}

void PptxTags::Delete(const QString& name) { DeleteAll(QStringList{name}); }

void PptxTags::DeleteAll(const QStringList& names) {
  check();
  if (names.isEmpty()) return;
  auto part = tagPart(false);
  if (!part) return;
  const bool wasParsed = part->parsed();
  Package& pkg = doc_->package();
  const bool removed = TagPart(doc_->root(*part)).remove(names);
  // A tree parsed for this edit alone goes back to the bytes the save would write from it:
  // the data tags of thousands of shapes would each hold a parser's pages until the save.
  if (!wasParsed && removed)
    pkg.replaceBytes(*part, serializeXml(pkg.xml(*part)));
  else if (!wasParsed)
    pkg.dropTree(*part);
  else if (removed)
    doc_->touch(*part);
  if (removed && changed_) changed_();
}

}  // namespace korrin::pptx
