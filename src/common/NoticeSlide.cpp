// Inserting and removing the notice slide around a save.
#include "common/NoticeSlide.h"

#include "common/ErrorHandling.h"
#include "common/DebugLog.h"
#include "common/VisibleSlides.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/Presentation.h"
#include "platform/office/Slide.h"
#include "platform/office/SlideShowView.h"
#include "platform/office/SlideShowWindow.h"
#include "platform/office/Slides.h"
#include "platform/office/Tags.h"
#include "platform/system/Folders.h"

namespace korrin::modGlobalFunctions {

QString ViewerSlideFilePath() {
  return sys::addinFolder() + QLatin1Char('/') + kViewerSlideFileName;
}

void InsertKorrinViewerSlide(const std::shared_ptr<office::Presentation>& presentation) {
  std::int32_t inserted = 0;
  if (!presentation) return;
  IgnoringErrors([&] {
    inserted = presentation->Slides()->InsertFromFile(ViewerSlideFilePath(), 0, 1, -1);
  });
  IgnoringErrors([&] {
    presentation->Slides()->Item(inserted)->Tags()->Add(kViewerSlideTag, QStringLiteral("True"));
  });
}

void RemoveKorrinViewerSlide(const std::shared_ptr<office::Presentation>& presentation) {
  std::shared_ptr<office::Slide> first;
  std::shared_ptr<office::Tags> tags;
  std::int32_t count = 0;
  if (!presentation) return;
  try {
    first = presentation->Slides()->Item(1);
    tags = first->Tags();
    count = tags->Count();
  } catch (...) {
    return;
  }
  for (std::int32_t i = count; i >= 1; --i) {
    QString name;
    try {
      name = tags->Name(i);
    } catch (...) {
      continue;
    }
    if (name != kViewerSlideTag) continue;
    modDebug::WriteLog(2, QStringLiteral("modGlobalFunctions"),
                       QStringLiteral("gotoslide removekorrinviewerslide"));
    IgnoringErrors([&] {
      // A show on the notice slide moves on before the slide goes. A show on any other slide
      // stays on it: moving it there would skip a slide at every save during the show, and
      // past the last one.
      const auto view = presentation->SlideShowWindow()->View();
      if (view->CurrentShowPosition() == 1) view->GotoSlide(GetNextVisibleSlide(presentation, 1), office::msoTrue);
    });
    IgnoringErrors([&] {
      first->Delete();
    });
    return;
  }
}

}  // namespace korrin::modGlobalFunctions
