// A read-only view of the parts a drawing of one slide needs: the slide, its layout, master
// and theme, the slide size, and the bytes behind relationships (pictures, charts).
#pragma once

#include "platform/office/ShapeContainer.h"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace korrin::pptx {

class Document;
class Part;

struct RenderSource {
  std::shared_ptr<Document> doc;
  office::ContainerKind kind = office::ContainerKind::Slide;
  std::shared_ptr<Part> part;    // the container drawn
  std::shared_ptr<Part> layout;  // null for a master, or a slide without one
  std::shared_ptr<Part> master;
  std::shared_ptr<Part> theme;

  // nullopt when the container does not come from a .pptx package.
  static std::optional<RenderSource> of(office::ShapeContainer& container);
  static RenderSource of(std::shared_ptr<Document> doc, std::shared_ptr<Part> part, office::ContainerKind kind);

  pugi::xml_node root(const std::shared_ptr<Part>& p) const;
  pugi::xml_node presentationRoot() const;
  // EMU; 9144000 x 6858000 when the file does not say.
  long long slideWidth() const;
  long long slideHeight() const;
  // The part a relationship of `from` points at, null when missing or external.
  std::shared_ptr<Part> related(const Part& from, const std::string& relId) const;
  // The bytes of that part; nullopt above maxBytes.
  std::optional<std::string> relatedBytes(const Part& from, const std::string& relId, std::uint64_t maxBytes) const;
  pugi::xml_node relatedRoot(const Part& from, const std::string& relId) const;

  // Where a relationship of some part points.
  struct PartLink {
    std::shared_ptr<Part> from;
    std::string relId;
  };
  // The picture that a drawing of legacy shapes of `from` gives its shape `spid`: older files
  // keep an embedded object's picture only there. Nullopt when none of them does.
  std::optional<PartLink> legacyPicture(const Part& from, const std::string& spid) const;
};

}  // namespace korrin::pptx
