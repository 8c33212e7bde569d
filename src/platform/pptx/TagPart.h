// A tags part (ppt/tags/tagN.xml): p:tagLst with p:tag name/val pairs, edited in place.
#pragma once

#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include <cstdint>
#include <vector>

namespace korrin::pptx {

class TagPart {
 public:
  explicit TagPart(pugi::xml_node tagLst) : root_(tagLst) {}

  static const char* emptyXml();

  struct Entry {
    QString name;
    QString value;
  };

  std::vector<pugi::xml_node> tags() const;
  // Every tag with its name and value read.
  std::vector<Entry> entries() const;
  std::int32_t count() const { return static_cast<std::int32_t>(tags().size()); }
  QString name(pugi::xml_node tag) const;
  QString value(pugi::xml_node tag) const;
  // The first tag whose name matches without regard to case.
  pugi::xml_node find(const QString& name) const;
  // Returns true when the part changed.
  bool set(const QString& upperName, const QString& value);
  // Every tag whose name matches one of names without regard to case, in one pass.
  bool remove(const QStringList& names);

 private:
  pugi::xml_node root_;
};

}  // namespace korrin::pptx
