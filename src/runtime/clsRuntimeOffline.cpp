// Off-line copies: the page count of scrolling slides, the copy's extra pages and their
// values, slides without data removed, visible linked pictures embedded, data tags removed.
#include "runtime/clsRuntime.h"

#include "common/AppErrors.h"
#include "common/DebugLog.h"
#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/SystemUtilities.h"
#include "common/InterfaceTexts.h"
#include "common/PowerPointVersion.h"
#include "common/SplashSink.h"
#include "common/TagNumber.h"
#include "common/TemporaryLinks.h"
#include "connections/ConnectionCollection.h"
#include "connections/clsConnection.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/CustomLayout.h"
#include "platform/office/CustomLayouts.h"
#include "platform/office/Design.h"
#include "platform/office/Designs.h"
#include "platform/office/Effect.h"
#include "platform/office/GroupItems.h"
#include "platform/office/LinkFormat.h"
#include "platform/office/Master.h"
#include "platform/office/Presentation.h"
#include "platform/office/Sequence.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/SlideRange.h"
#include "platform/office/SlideShowSettings.h"
#include "platform/office/SlideShowTransition.h"
#include "platform/office/Slides.h"
#include "platform/office/Tags.h"
#include "platform/office/TimeLine.h"
#include "runtime/RuntimeSupport_p.h"

#include <algorithm>
#include <cmath>

namespace korrin {

using runtime_detail::ConnectionIndex;
using runtime_detail::kObjectName;

namespace {

constexpr QLatin1String kDataTagPrefix("MUNDARIX");

void SetTimedAdvance(const std::shared_ptr<office::SlideShowTransition>& t, double seconds) {
  t->SetAdvanceOnClick(office::msoFalse);
  t->SetAdvanceOnTime(office::msoTrue);
  t->SetAdvanceTime(static_cast<float>(seconds));
}

// Reported as the fillers report a shape they could not fill: to the progress window that
// collects the errors (an automation run's, which hands them to its caller), else in a box.
void Report(const QString& text) {
  modDebug::WriteLog(0, kObjectName, text);
  IgnoringErrors([&] {
    CatchError(AppError(apperr::FillingValues.number(), AddInErrorSource(kObjectName), text));
    ReportCaughtError(reporter::FillRoad);
  });
}

// The list is read once and the data tags go in one edit of it.
void DeleteDataTags(const std::shared_ptr<office::Tags>& tags) {
  QStringList doomed;
  for (std::int32_t i = tags->Count(); i >= 1; --i) {
    const QString name = tags->Name(i);
    if (name.startsWith(kDataTagPrefix)) doomed.append(name);
  }
  if (doomed.isEmpty()) return;
  tags->DeleteAll(doomed);
  modGlobalFunctions::YieldForWindow();
}

// A group's members carry settings of their own.
void DeleteShapeDataTags(const std::shared_ptr<office::Shape>& shape) {
  DeleteDataTags(shape->Tags());
  if (shape->Type() != office::msoGroup) return;
  const auto items = shape->GroupItems();
  for (std::int32_t k = 1; k <= items->Count(); ++k) DeleteShapeDataTags(items->Item(k));
}

void DeleteContainerDataTags(const std::shared_ptr<office::ShapeContainer>& container) {
  DeleteDataTags(container->Tags());
  const auto shapes = container->Shapes();
  for (std::int32_t j = 1; j <= shapes->Count(); ++j) {
    DeleteShapeDataTags(shapes->Item(j));
    modGlobalFunctions::YieldForWindow();
  }
  modGlobalFunctions::YieldForWindow();
}

}  // namespace

// Every counting connection gives its own number of pages and the slide gets the largest, so
// no connection's rows are cut off by another's and the order of the connections does not
// matter. With a step of 1 the last page shows the last record in the shape with the highest
// start row; with a larger step the pages are blocks of that many rows.
void clsRuntime::UseLoadedConnections(std::shared_ptr<ConnectionCollection> loaded) {
  loadedConnections_ = std::move(loaded);
}

std::shared_ptr<clsConnection> clsRuntime::LoadedConnection(const QString& number) const {
  if (!loadedConnections_) return nullptr;
  const QString key = modGlobalFunctions::FormatTagNumber(number);
  return loadedConnections_->Contains(key) ? loadedConnections_->Item(key) : nullptr;
}

const std::vector<clsRuntime::CountedConnection>& clsRuntime::CountedConnections() const {
  if (countedConnections_.size() != static_cast<std::size_t>(connections_->Count())) {
    countedConnections_.clear();
    for (const auto& entry : *connections_)
      countedConnections_.push_back(
          {entry.item, ConnectionIndex(entry.item->ConnectionTagNumber()), entry.item->IsSubQuery()});
  }
  return countedConnections_;
}

clsRuntime::PageCount clsRuntime::CountPages(std::int32_t SlideIndex) const {
  PageCount result;
  for (const CountedConnection& counted : CountedConnections()) {
    const std::int32_t i = counted.index;
    const auto at = static_cast<std::size_t>(i);
    if (!SlideInfoUsedConnections(SlideIndex, i) || !scrollEnabled_[at]) continue;
    const double n = counted.item->RecordCount();
    const std::int32_t step = scrollStep_[at];
    const std::int32_t top = maxScrollRow_[at];
    if (n <= 0 || step <= 0) continue;
    std::int32_t pages = 0;
    if (step == 1)
      pages = n > top ? static_cast<std::int32_t>(n) - top + 1 : 1;
    else
      pages = static_cast<std::int32_t>(std::floor(n / step + 0.9999999));
    if (pages >= result.pages) {
      result.pages = pages;
      result.scrollingConnection = i;
    }
  }
  return result;
}

std::int32_t clsRuntime::SlideCount(bool IncludeScrollSteps) {
  try {
    std::int32_t count = presentation_->Slides()->Count();
    for (std::size_t d = 0; d < slideInfo_.size(); ++d) {
      const auto& record = slideInfo_[d];
      if (!record) continue;
      const auto s = static_cast<std::int32_t>(record->SlideNumber);
      if (record->HideWhenNoData) {
        bool data = false;
        for (const CountedConnection& counted : CountedConnections())
          if (SlideInfoUsedConnections(s, counted.index) && counted.item->RecordCount() > 0) data = true;
        if (!data) --count;
      }
      if (IncludeScrollSteps) {
        LoadSlideScrollSettings(s);
        const std::int32_t pages = CountPages(s).pages;
        if (pages > 0) count += pages - 1;
      }
    }
    return count;
  } catch (...) {
    return 0;
  }
}

void clsRuntime::CreateOfflinePPT(SplashSink* ProgressMeter) {
  if (!connections_ || !modelReady_)
    throw AppError(kErrObjectRequired, AddInErrorSource(kObjectName), QStringLiteral("Object required"));
  for (const auto& entry : *connections_) entry.item->Connections(connections_);

  const auto slides = presentation_->Slides();
  std::int32_t offset = 0;
  std::vector<std::int32_t> deletions;
  for (std::size_t d = 0; d < slideInfo_.size(); ++d) {
    const auto record = slideInfo_[d];
    if (!record || record->SlideNumber == 0) continue;
    const auto s = static_cast<std::int32_t>(record->SlideNumber);

    record->AllDataEOF = true;
    std::int32_t used = 0;
    for (const CountedConnection& counted : CountedConnections()) {
      if (SlideInfoUsedConnections(s, counted.index)) {
        ++used;
        if (counted.item->RecordCount() > 0) record->AllDataEOF = false;
      }
      if (counted.subQuery) counted.item->Requery(true);
      modGlobalFunctions::YieldForWindow();
    }
    if (record->AllDataEOF) {
      if (record->HideWhenNoData && used > 0) deletions.push_back(s + offset);
      continue;
    }

    modDebug::WriteLog(0, kObjectName, QStringLiteral("creatoffppt11"));
    scrollTagsShift_ = offset;
    LoadSlideScrollSettings(s);
    const PageCount count = CountPages(s);
    modDebug::WriteLog(0, kObjectName, QStringLiteral("creatoffppt12") + QStringLiteral(":") + QString::number(count.pages));
    modDebug::WriteLog(0, kObjectName, QStringLiteral("creatoffppt12bis ") + presentation_->FullName());
    if (count.pages == 0) continue;

    std::int32_t b = std::max(1, scrollOverPages_[static_cast<std::size_t>(count.scrollingConnection)]);
    const std::int32_t p = s + offset;
    const std::int32_t total = slides->Count();
    if (p + b > total) b = total - p + 1;

    double scrollTime = 0;
    for (const auto& shape : slideInfoShapes_[static_cast<std::size_t>(s)])
      if (shape->ScrollTime > 0) {
        scrollTime = shape->ScrollTime;
        break;
      }
    const bool manual = presentation_->SlideShowSettings()->AdvanceMode() == office::ppSlideShowManualAdvance;
    for (std::int32_t k = count.pages; k >= 2; --k) {
      std::shared_ptr<office::SlideRange> copy;
      if (b == 1) {
        copy = slides->Item(p)->Duplicate();
      } else {
        std::vector<std::int32_t> run;
        for (std::int32_t j = 0; j < b; ++j) run.push_back(p + j);
        copy = slides->Range(run)->Duplicate();
      }
      offset += b;
      if (!manual && scrollTime > 0) {
        SetTimedAdvance(slides->Item(s + offset - 1)->SlideShowTransition(), scrollTime / 1000);
        SetTimedAdvance(copy->SlideShowTransition(), scrollTime / 1000);
      }
    }

    for (std::int32_t k = 1; k <= count.pages; ++k) {
      for (std::int32_t j = 0; j < b; ++j) {
        FillSlideValues(k, slides->Item(p + (k - 1) * b + j), *slideInfo_[static_cast<std::size_t>(s + j)]);
        if (ProgressMeter) ProgressMeter->ProgressValue(ProgressMeter->ProgressValue() + 1);
        modGlobalFunctions::YieldForWindow();
      }
    }
    d += static_cast<std::size_t>(b - 1);
  }

  // From here on a failing step ends the copy as well: a copy that kept slides, links or tags
  // it should have lost is no success.
  std::sort(deletions.begin(), deletions.end(), std::greater<>());
  for (std::int32_t position : deletions) slides->Item(position)->Delete();

  for (std::int32_t i = 1; i <= slides->Count(); ++i) {
    const auto slide = slides->Item(i);
    const auto shapes = slide->Shapes();
    for (std::int32_t j = 1; j <= shapes->Count(); ++j) {
      const auto shape = shapes->Item(j);
      const std::int32_t type = shape->Type();
      if (type == office::msoLinkedOLEObject || type == office::msoEmbeddedOLEObject)
        IgnoringErrors([&] { shape->LinkFormat()->SetAutoUpdate(office::ppUpdateOptionManual); });
      else if (type == office::msoLinkedPicture && shape->Visible() != office::msoFalse) {
        // An empty value left the picture nothing to show and nothing to embed: the copy hides
        // it, as a show does.
        if (shape->LinkFormat()->SourceFullName().isEmpty())
          shape->SetVisible(office::msoFalse);
        else
          ReinsertLinkedPicture(slide, shape);
      }
    }
  }

  // The copy carries nothing that points at this process's temporary files.
  modGlobalFunctions::ForgetTemporaryLinks(presentation_);

  if (ProgressMeter) ProgressMeter->Message(txtPublishingSlides);

  // The copy is an ordinary presentation: no data setting is left anywhere, on masters, layouts
  // and group members neither.
  DeleteDataTags(presentation_->Tags());
  for (std::int32_t i = 1; i <= slides->Count(); ++i) DeleteContainerDataTags(slides->Item(i));
  const auto designs = presentation_->Designs();
  for (std::int32_t d = 1; d <= designs->Count(); ++d) {
    const auto master = designs->Item(d)->SlideMaster();
    DeleteContainerDataTags(master);
    const auto layouts = master->CustomLayouts();
    for (std::int32_t l = 1; l <= layouts->Count(); ++l) DeleteContainerDataTags(layouts->Item(l));
  }

  if (ProgressMeter) ProgressMeter->ProgressValue(ProgressMeter->ProgressMaxValue());
}

// The embedded picture is in place, in the stacking order and in the animation, before the
// linked one goes, so a picture that cannot be read leaves the linked one as it was.
void clsRuntime::ReinsertLinkedPicture(const std::shared_ptr<office::Slide>& Slide,
                                       const std::shared_ptr<office::Shape>& Shape) {
  try {
    if (Shape->Type() != office::msoLinkedPicture) return;
    const std::int16_t version =
        modGlobalFunctions::GetPowerPointMajorVersion(gPowerPoint ? gPowerPoint : presentation_->Application());
    const QString name = Shape->Name();
    std::vector<std::int32_t> effects;
    std::shared_ptr<office::Sequence> sequence;
    if (version >= 11) {
      sequence = Slide->TimeLine()->MainSequence();
      for (std::int32_t i = 1; i <= sequence->Count(); ++i)
        IgnoringErrors([&] {
          if (sequence->Item(i)->Shape()->Name() == name) effects.push_back(i);
        });
    }
    const QString file = Shape->LinkFormat()->SourceFullName();
    const double height = Shape->Height();
    const double width = Shape->Width();
    const double top = Shape->Top();
    const double left = Shape->Left();
    const std::int32_t position = Shape->ZOrderPosition();
    const auto picture =
        Slide->Shapes()->AddPicture(file, office::msoFalse, office::msoTrue, left, top, width, height);
    for (std::int32_t at = picture->ZOrderPosition(); at > position; at = picture->ZOrderPosition()) {
      picture->ZOrder(office::msoSendBackward);
      if (picture->ZOrderPosition() == at) break;
    }
    for (std::int32_t i : effects) IgnoringErrors([&] { sequence->Item(i)->SetShape(picture); });
    Shape->Delete();
  } catch (...) {
    // The copy would still depend on a file beside it: that is no off-line copy.
    const QString why = CaughtDescription();
    QString name, file;
    IgnoringErrors([&] { name = Shape->Name(); });
    IgnoringErrors([&] { file = Shape->LinkFormat()->SourceFullName(); });
    std::int32_t slide = 0;
    IgnoringErrors([&] { slide = Slide->SlideIndex(); });
    Report(QStringLiteral("The picture \"%1\" on slide %2 cannot be embedded from \"%3\": %4")
               .arg(name)
               .arg(slide)
               .arg(file, why));
  }
}

}  // namespace korrin
