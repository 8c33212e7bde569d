// The relationships of an Office Open XML package: the records of a relationships part and the
// part names they join. The presentation and workbook readers both read them here.
#pragma once

#include "platform/zip/ZipReader.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_node;
}

namespace korrin::zip {

inline constexpr const char* kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";

struct Relationship {
  std::string id;
  std::string type;
  std::string target;  // as written
  bool external = false;
};

struct RelationshipRecords {
  // In document order; an element without Id is none, and an Id names one record (its first).
  std::vector<Relationship> records;
  // Positions, among the root's child elements, of the elements that repeat an Id read before.
  std::vector<std::size_t> repeated;
};

// The Relationship elements directly under the root of a parsed relationships part.
RelationshipRecords readRelationships(const pugi::xml_node& root);
// The same from the part's bytes. Malformed XML or a DOCTYPE calls `fail` (which must throw)
// with the file, the part and what is wrong.
RelationshipRecords readRelationships(std::string_view xml, const QString& file, const std::string& part,
                                      FailFn fail);

// "_rels/.rels" for the package, "ppt/slides/_rels/slide1.xml.rels" for a part.
std::string relsPartName(const std::string& sourcePart);
// The other way: the source of a relationships part ("" for the package's own), nothing for
// a name that is not one.
std::optional<std::string> relsSourceOf(const std::string& relsPart);
// "ppt/slides/slide1.xml" + "../media/a%20b.png" -> "ppt/media/a b.png"; "" when the target
// leaves the package, carries a scheme, or is no plain part name.
std::string resolvePartTarget(const std::string& sourcePart, const std::string& target);
// The relative reference from one part to another ("../tags/tag1.xml"), percent-encoded.
std::string relativeTarget(const std::string& sourcePart, const std::string& targetPart);

}  // namespace korrin::zip
