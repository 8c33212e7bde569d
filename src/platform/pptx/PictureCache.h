// The copy of a linked picture kept in the package, so the presentation shows the image
// without reaching its source: refreshed from a local image file, read for its native size.
#pragma once

#include "platform/pptx/ContainerRef.h"
#include "platform/pptx/ImageHeader.h"

#include <QString>

#include <optional>
#include <vector>

namespace korrin::pptx::pictureCache {

// Copies the image file at `path` into ppt/media/ and points the blips' r:embed at it; their
// r:link stays as it is. A path that is not a readable local image of a sane size changes
// nothing: false, or with `raise` an error naming the file and what was wrong.
bool refresh(const ContainerRef& ref, const std::vector<pugi::xml_node>& blips, const QString& path,
             bool raise, const QString& source);

// The blips keep no copy: a picture whose link names nothing shows nothing, and its old copy
// goes once nothing else points at it.
void clear(const ContainerRef& ref, const std::vector<pugi::xml_node>& blips);

struct Embedded {
  std::string relId;  // of the image relationship from the container's part
  ImageInfo info;
};
// Copies the image file at `path` into ppt/media/ with a relationship from the container's
// part; nullopt (or with `raise` an error) as for refresh.
std::optional<Embedded> embed(const ContainerRef& ref, const QString& path, bool raise, const QString& source);

// Kind and pixel size of the image a blip embeds; nullopt when it has none that reads.
std::optional<ImageInfo> embedded(const ContainerRef& ref, pugi::xml_node blip);

}  // namespace korrin::pptx::pictureCache
