// Tags of a presentation, slide, master, layout or shape, stored in a tags part that
// p:custDataLst/p:tags points at.
#pragma once

#include "platform/office/Tags.h"
#include "platform/pptx/TagPart.h"

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace korrin::pptx {

class Document;
class Part;

class PptxTags : public office::Tags {
 public:
  enum class Holder { Presentation, Container, Shape };
  // holders: p:presentation, p:cSld, or the p:nvPr of each twin of a shape (first read).
  PptxTags(std::shared_ptr<Document> doc, std::shared_ptr<Part> owner,
           std::vector<pugi::xml_node> holders, Holder kind, std::function<void()> changed);

  std::int32_t Count() override;
  QString Name(std::int32_t index) override;
  QString Value(std::int32_t index) override;
  QString Item(const QString& name) override;
  void Add(const QString& name, const QString& value) override;
  void Delete(const QString& name) override;
  void DeleteAll(const QStringList& names) override;

 private:
  void check();
  std::shared_ptr<Part> tagPart(bool create);
  std::shared_ptr<Part> findTagPart(bool create);
  const TagPart::Entry& tagAt(std::int32_t index, const char* member);

  // The tags part as last found (reading tags one by one finds it for every call), kept while
  // the part list, the owner, its relationships and the tags part stay as they were.
  struct Found {
    bool valid = false;
    std::uint64_t partListGeneration = 0;
    std::uint64_t ownerChanges = 0;
    std::shared_ptr<Part> rels;
    std::uint64_t relsChanges = 0;
    std::shared_ptr<Part> part;
    std::uint64_t partChanges = 0;
  };
  bool foundCurrent() const;

  std::shared_ptr<Document> doc_;
  std::shared_ptr<Part> owner_;
  std::vector<pugi::xml_node> holders_;
  Holder kind_;
  std::function<void()> changed_;
  Found found_;
};

}  // namespace korrin::pptx
