// The notice slide: a first slide, put into every saved data presentation, that tells a reader
// without the add-in that the presentation needs the product's viewer to show live data. It
// exists in the open presentation only while the file is written.
#pragma once

#include <QLatin1String>
#include <QString>

#include <memory>

namespace korrin::office {
class Presentation;
}

namespace korrin::modGlobalFunctions {

// The slide tag that marks the notice slide; only its name is tested.
inline constexpr QLatin1String kViewerSlideTag("MUNDARIX KORRIN VIEWER SLIDE");
// The notice presentation shipped in the add-in's folder (one slide).
inline constexpr QLatin1String kViewerSlideFileName("KRVNeeded.pptx");

// The add-in's folder followed by "/KRVNeeded.pptx".
QString ViewerSlideFilePath();

// Inserts the slides of the notice file before the first slide and tags the inserted one.
// Reports nothing; a failing step is skipped (a missing file inserts nothing).
void InsertKorrinViewerSlide(const std::shared_ptr<office::Presentation>& presentation);

// Deletes slide 1 when it carries the marker tag, first moving a running show of this
// presentation that stands on it on to the next visible slide. Reports nothing; a failing step
// is skipped.
void RemoveKorrinViewerSlide(const std::shared_ptr<office::Presentation>& presentation);

}  // namespace korrin::modGlobalFunctions
