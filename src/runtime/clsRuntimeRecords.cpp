// The slide, shape and clock records of the runtime model, and the linked sources a show
// watches. Shapes are taken from the last to the first, the items of a group in the group's
// order at the group's place; graphs first (pass 2), then text, object, table and clock
// records (pass 3); pass 1 collects linked sources.
#include "runtime/clsRuntime.h"

#include "common/DebugLog.h"
#include "common/ErrorHandling.h"
#include "common/InterfaceLanguage.h"
#include "common/TagNumber.h"
#include "common/TagSeparator.h"
#include "filling/ControlShapes.h"
#include "model/clsSlide.h"
#include "model/clsshape.h"
#include "platform/office/Constants.h"
#include "platform/office/GroupItems.h"
#include "platform/office/LinkFormat.h"
#include "platform/office/Master.h"
#include "platform/office/Presentation.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/SlideShowTransition.h"
#include "platform/office/Slides.h"
#include "platform/office/Tags.h"
#include "runtime/RuntimeSupport_p.h"

#include <QDate>
#include <QLocale>

#include <optional>

namespace korrin {

using runtime_detail::ConnectionIndex;
using runtime_detail::kObjectName;

namespace {

bool IsLinkable(std::int32_t type) {
  return type == office::msoLinkedPicture || type == office::msoLinkedOLEObject ||
         type == office::msoEmbeddedOLEObject;
}

// Every file source counts as changed at its first check.
QString LinkedSourceStamp() { return QDate(2000, 1, 1).toString(Qt::ISODate); }

}  // namespace

void clsRuntime::AddLinkedSource(const QString& source) {
  const qsizetype bang = source.indexOf(QLatin1Char('!'));
  const QString file = bang >= 0 ? source.left(bang) : source;
  linkedOLEObjects_.append(file + modGlobalFunctions::GetTagSeparator() + LinkedSourceStamp());
}

struct clsRuntime::ScannedShape {
  std::shared_ptr<office::Shape> shape;
  std::int32_t number = 0;
  std::int32_t groupItem = 0;
  std::optional<std::int32_t> type;
  std::optional<clsshape> settings;
};

void clsRuntime::BuildSlideInfo(std::int32_t SlideIndex) {
  auto record = std::make_shared<clsRTSlideInfo>();
  record->SlideNumber = SlideIndex;
  record->HideWhenNoData = false;
  clsSlide properties;

  std::shared_ptr<office::Slide> slide;
  if (SlideIndex > 0) slide = presentation_->Slides()->Item(SlideIndex);
  const auto tags = SlideIndex == 0 ? presentation_->Tags() : slide->Tags();
  const QString prefix = QString::fromUtf16(SlideIndex == 0 ? clsSlide::kMasterRecordTag : clsSlide::kSlideRecordTag);
  if (SlideIndex > 0 && tags->Count() == 0) hasLinkedObjectRefresh_ = true;
  for (std::int32_t i = 1; i <= tags->Count(); ++i) {
    if (!tags->Name(i).startsWith(prefix)) continue;
    if (SlideIndex == 0) hasDynamicMaster_ = true;
    properties.TagString(tags->Value(i));
    record->HideWhenNoData = properties.HideWhenNoData() != 0;
    record->RefreshLinkedObjects = properties.RefreshLinkedObjects() != 0;
    record->AllDataEOF = false;
    record->HasDataDefinitions = false;
    if (properties.RefreshLinkedObjects() != 0) hasLinkedObjectRefresh_ = true;
  }

  if (SlideIndex > 0 && !ForOfflineGeneration) {
    modDebug::WriteLog(0, kObjectName, QStringLiteral("Advance on time 3"));
    const auto transition = slide->SlideShowTransition();
    record->AdvanceOnClick = transition->AdvanceOnClick();
    record->AdvanceOnTime = transition->AdvanceOnTime();
    record->AdvanceTime = static_cast<float>(transition->AdvanceTime());
  }

  slideInfo_[static_cast<std::size_t>(SlideIndex)] = record;
  slideInfoShapes_[static_cast<std::size_t>(SlideIndex)].clear();
  slideInfoClocks_[static_cast<std::size_t>(SlideIndex)].clear();

  std::vector<ScannedShape> shapes = ScanSlideShapes(SlideIndex);
  for (int pass = 1; pass <= 3; ++pass)
    for (ScannedShape& shape : shapes) BuildShapeInfo(shape, SlideIndex, pass);

  if (SlideIndex > 0) {
    const auto transition = slide->SlideShowTransition();
    if (record->HasDataDefinitions && record->HideWhenNoData) {
      record->IsHiddenAtStartUp = false;
      transition->SetHidden(office::msoFalse);
    } else {
      record->IsHiddenAtStartUp = transition->Hidden() != 0;
    }
  }
}

// The passes change no shape list, no shape's type and no tags, so one walk and one read of
// each shape's type and settings serve all three.
std::vector<clsRuntime::ScannedShape> clsRuntime::ScanSlideShapes(std::int32_t SlideIndex) const {
  std::vector<ScannedShape> out;
  const auto shapes = SlideIndex == 0 ? presentation_->SlideMaster()->Shapes()
                                      : presentation_->Slides()->Item(SlideIndex)->Shapes();
  for (std::int32_t i = shapes->Count(); i >= 1; --i) {
    const auto shape = shapes->Item(i);
    if (shape->Type() == office::msoGroup) {
      const auto items = shape->GroupItems();
      for (std::int32_t k = 1; k <= items->Count(); ++k) out.push_back({items->Item(k), i, k, std::nullopt, std::nullopt});
    } else {
      out.push_back({shape, i, 0, std::nullopt, std::nullopt});
    }
  }
  return out;
}

void clsRuntime::BuildShapeInfo(ScannedShape& Scanned, std::int32_t SlideIndex, int Pass) {
  const std::shared_ptr<office::Shape>& Shp = Scanned.shape;
  const std::int32_t ShapeNumber = Scanned.number;
  const std::int32_t GroupShapeNumber = Scanned.groupItem;
  if (!Scanned.type) Scanned.type = Shp->Type();
  const std::int32_t type = *Scanned.type;
  if (IsLinkable(type)) IgnoringErrors([&] { Shp->LinkFormat()->SetAutoUpdate(office::ppUpdateOptionAutomatic); });

  clsRTSlideInfo& slide = *slideInfo_[static_cast<std::size_t>(SlideIndex)];
  if (!Scanned.settings) {
    clsshape read;
    read.ShapeItem(Shp);
    Scanned.settings = std::move(read);
  }
  const clsshape& settings = *Scanned.settings;
  if (settings.KorrinEnabled()) {
    const std::int32_t source = settings.SourceType();
    std::shared_ptr<clsRTShapeInfo> record;
    const auto fresh = [&](std::int32_t sourceType) {
      record = std::make_shared<clsRTShapeInfo>();
      record->SourceType = sourceType;
      record->ShapeNumber = ShapeNumber;
      record->GroupShapeNumber = GroupShapeNumber;
      record->ConnectionTagNumber = settings.ConnectionTagNumber();
    };
    const bool valueShape = !settings.ConnectionTagNumber().isEmpty() && !settings.columnname().isEmpty() &&
                            settings.Row() > 0;
    if (Pass == 3 && (source == clsshape::kTextField || source == clsshape::kLinkedObject) && valueShape) {
      fresh(source);
      record->Column = settings.columnname();
      record->Row = settings.Row();
      record->HasTextFrame = Shp->HasTextFrame() != 0;
      modDebug::WriteLog(2, kObjectName,
                         source == clsshape::kTextField ? QStringLiteral("Scrollrow 4 ") : QStringLiteral("Scrollrow 5 "));
      record->ScrollRow = record->Row;
      if (source == clsshape::kTextField) {
        record->Format = settings.Format();
      } else {
        record->Folder = settings.ObjectFolder();
        record->Extension = settings.ObjectExtension();
      }
    } else if (Pass == 2 && source == clsshape::kGraph && !settings.ConnectionTagNumber().isEmpty()) {
      fresh(source);
      record->Row = 1;
      modDebug::WriteLog(2, kObjectName, QStringLiteral("Scrollrow 6 "));
      record->ScrollRow = 1;
      record->CopyColumnNames = settings.CopyFieldNames();
      record->ExpandColumns = settings.ExpandColumns();
    } else if (Pass == 3 && source == clsshape::kTable && !settings.ConnectionTagNumber().isEmpty()) {
      fresh(source);
      record->Row = 1;
      modDebug::WriteLog(2, kObjectName, QStringLiteral("Scrollrow 7 "));
      record->ScrollRow = 1;
      record->CopyColumnNames = settings.CopyFieldNames();
      record->StartFillingRowAt = settings.StartFillingRowAt();
      record->StartFillingColumnAt = settings.StartFillingColumnAt();
      record->ExpandRows = settings.ExpandRows();
      record->ExpandColumns = settings.ExpandColumns();
      std::vector<QString> formats;
      settings.GetTableformats(formats);
      record->TableFormats = QStringList(formats.begin(), formats.end());
    } else if (Pass == 3 && source == clsshape::kClock && !settings.DateFormat().isEmpty()) {
      auto clock = std::make_shared<clsRTClockInfo>();
      clock->ShapeNumber = ShapeNumber;
      clock->SourceType = 1;
      clock->DateFormat = settings.DateFormat();
      slide.HasClocks = true;
      hasClockShapes_ = true;
      if (clock->DateFormat == gFmtGeneralDate || clock->DateFormat == gFmtLongTime) hasFastClock_ = true;
      slideInfoClocks_[static_cast<std::size_t>(SlideIndex)].push_back(clock);
    }

    if (record) {
      const auto n = static_cast<std::size_t>(ConnectionIndex(record->ConnectionTagNumber));
      slideInfoConnections_[n] = true;
      slideInfoShapes_[static_cast<std::size_t>(SlideIndex)].push_back(record);
      UsedRow(SlideIndex)[n] = true;
      slide.HasDataDefinitions = true;
      if (record->SourceType == clsshape::kLinkedObject) {
        if (!modGlobalFunctions::IsWebBrowserShape(Shp) && !modGlobalFunctions::IsMediaPlayerShape(Shp)) {
          // A data object that is no link (an embedded picture) has no source to watch; it
          // must not end the build.
          IgnoringErrors([&] { AddLinkedSource(Shp->LinkFormat()->SourceFullName()); });
        } else if (modGlobalFunctions::IsMediaPlayerShape(Shp)) {
          slide.HasMediaPlayer = true;
        }
      }
    }
  }

  if (Pass == 1 && slide.RefreshLinkedObjects && IsLinkable(type)) {
    QString source;
    bool read = true;
    try {
      source = Shp->LinkFormat()->SourceFullName();
    } catch (...) {
      read = false;
    }
    // A read that fails counts as a source: an embedded object gives an entry without one.
    if (!read || !source.isEmpty()) IgnoringErrors([&] { AddLinkedSource(source); });
    if (type == office::msoLinkedPicture)
      IgnoringErrors([&] { Shp->LinkFormat()->SetAutoUpdate(office::ppUpdateOptionManual); });
    IgnoringErrors([&] { Shp->LinkFormat()->SetAutoUpdate(office::ppUpdateOptionAutomatic); });
  }
}

}  // namespace korrin
