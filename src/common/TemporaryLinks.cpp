// Forgetting links into the temporary folder before a file leaves the process.
#include "common/TemporaryLinks.h"

#include "common/ErrorHandling.h"
#include "common/SystemUtilities.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/CustomLayout.h"
#include "platform/office/CustomLayouts.h"
#include "platform/office/Design.h"
#include "platform/office/Designs.h"
#include "platform/office/GroupItems.h"
#include "platform/office/LinkFormat.h"
#include "platform/office/Master.h"
#include "platform/office/Presentation.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"

namespace korrin::modGlobalFunctions {
namespace {

// Clears the link source of shapes that point into the process's temporary folder. The entry point
// walks the slides, then each design's master and its layouts, and hands every shape collection to
// a helper that passes the shapes on one by one; groups recurse into their members. Errors are
// swallowed at each level, so one failing shape, slide or design does not stop the rest.
void Forget(const std::shared_ptr<office::Shape>& shape, const QString& folder) {
  const std::int32_t type = shape->Type();
  if (type == office::msoGroup) {
    const auto items = shape->GroupItems();
    for (std::int32_t i = 1; i <= items->Count(); ++i) IgnoringErrors([&] { Forget(items->Item(i), folder); });
    return;
  }
  if (type != office::msoLinkedPicture && type != office::msoLinkedOLEObject && type != office::msoMedia) return;
  const auto link = shape->LinkFormat();
  // The folder ends in "/", so "/tmp/a/" matches "/tmp/a/x.png" but not "/tmp/ab/x.png". The
  // comparison is case-sensitive.
  if (link && link->SourceFullName().startsWith(folder)) link->SetSourceFullName(QString());
}

void ForgetIn(const std::shared_ptr<office::Shapes>& shapes, const QString& folder) {
  for (std::int32_t i = 1; i <= shapes->Count(); ++i) IgnoringErrors([&] { Forget(shapes->Item(i), folder); });
}

}  // namespace

void ForgetTemporaryLinks(const std::shared_ptr<office::Presentation>& presentation) {
  const QString folder = GetTempFolder();
  // An empty temporary path would leave just "/", which every absolute path starts with, and
  // unrelated links would be cleared.
  if (!presentation || folder.size() <= 1) return;
  IgnoringErrors([&] {
    const auto slides = presentation->Slides();
    for (std::int32_t s = 1; s <= slides->Count(); ++s) IgnoringErrors([&] { ForgetIn(slides->Item(s)->Shapes(), folder); });
  });
  // Guarded apart from the slides, so that a failure there still lets the masters and layouts be
  // handled.
  IgnoringErrors([&] {
    const auto designs = presentation->Designs();
    for (std::int32_t d = 1; d <= designs->Count(); ++d) {
      IgnoringErrors([&] {
        const auto master = designs->Item(d)->SlideMaster();
        ForgetIn(master->Shapes(), folder);
        const auto layouts = master->CustomLayouts();
        for (std::int32_t l = 1; l <= layouts->Count(); ++l) IgnoringErrors([&] { ForgetIn(layouts->Item(l)->Shapes(), folder); });
      });
    }
  });
}

}  // namespace korrin::modGlobalFunctions
