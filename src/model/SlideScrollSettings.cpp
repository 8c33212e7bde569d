// Scroll settings of a slide, looked up per connection.
#include "model/SlideScrollSettings.h"

#include "model/clsSlide.h"
#include "platform/office/ShapeContainer.h"
#include "platform/office/Tags.h"

#include <stdexcept>

namespace korrin::modGlobalFunctions {
namespace {

// A clsSlide loaded with every scroll record of the slide; raises when the tags cannot be read.
clsSlide LoadScrollRecords(const std::shared_ptr<office::ShapeContainer>& slide) {
  clsSlide settings;
  if (!slide) throw std::invalid_argument("no slide");
  const auto tags = slide->Tags();
  const QString prefix = QString::fromUtf16(clsSlide::kScrollRecordPrefix);
  const std::int32_t count = tags->Count();
  for (std::int32_t i = 1; i <= count; ++i) {
    const QString name = tags->Name(i);
    if (name.startsWith(prefix)) settings.AddScrollInfo(name.mid(prefix.size()), tags->Value(i));
  }
  return settings;
}

}  // namespace

bool GetSlideScrollEnabled(const std::shared_ptr<office::ShapeContainer>& slide,
                           const QString& TagNumber) {
  try {
    return LoadScrollRecords(slide).ScrollEnabled(TagNumber);
  } catch (...) {
    return false;
  }
}

std::int32_t GetSlideScrollStep(const std::shared_ptr<office::ShapeContainer>& slide,
                                const QString& TagNumber) {
  try {
    return LoadScrollRecords(slide).ScrollStep(TagNumber);
  } catch (...) {
    return 0;
  }
}

}  // namespace korrin::modGlobalFunctions
