// Copying slides with everything they point at (within a package or from another one),
// and deleting a slide with the parts only it used.
#pragma once

#include "platform/pptx/Document.h"

#include <memory>
#include <vector>

namespace korrin::pptx::slidecopy {

// Inserts copies of `slides` (parts of `from`) after slide `after` of `to` (0: first).
// Within one package images, media and the layout are shared; tags, notes, charts,
// embeddings and controls are copied. From another package everything is copied except
// the layout, which maps to a layout of the same name or is copied under the first master.
std::vector<std::shared_ptr<Part>> copySlides(Document& to, Document& from,
                                              const std::vector<std::shared_ptr<Part>>& slides,
                                              std::int32_t after);
void deleteSlide(Document& doc, Part& slide);

}  // namespace korrin::pptx::slidecopy
