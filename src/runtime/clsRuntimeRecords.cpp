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
#include "connections/clsConnection.h"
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
#include "platform/office/SlideShowTransition.h"
#include "platform/office/Slides.h"
#include "platform/office/Tags.h"
#include "runtime/RuntimeSupport_p.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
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
  return ScanShapes(SlideIndex == 0 ? presentation_->SlideMaster()->Shapes()
                                    : presentation_->Slides()->Item(SlideIndex)->Shapes());
}

std::vector<clsRuntime::ScannedShape> clsRuntime::ScanShapes(const std::shared_ptr<office::Shapes>& shapes) {
  std::vector<ScannedShape> out;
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
    const std::shared_ptr<clsRTShapeInfo> record = NewShapeRecord(settings, Shp, ShapeNumber, GroupShapeNumber, Pass);
    if (!record && Pass == 3 && source == clsshape::kClock && !settings.DateFormat().isEmpty()) {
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

std::shared_ptr<clsRTShapeInfo> clsRuntime::NewShapeRecord(const clsshape& settings,
                                                           const std::shared_ptr<office::Shape>& Shp,
                                                           std::int32_t ShapeNumber, std::int32_t GroupShapeNumber,
                                                           int Pass) {
  const std::int32_t source = settings.SourceType();
  std::shared_ptr<clsRTShapeInfo> record;
  const auto fresh = [&](std::int32_t sourceType) {
    record = std::make_shared<clsRTShapeInfo>();
    record->SourceType = sourceType;
    record->ShapeNumber = ShapeNumber;
    record->GroupShapeNumber = GroupShapeNumber;
    record->ConnectionTagNumber = settings.ConnectionTagNumber();
  };
  const bool valueShape =
      !settings.ConnectionTagNumber().isEmpty() && !settings.columnname().isEmpty() && settings.Row() > 0;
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
  }
  return record;
}

// The design-time fill fills layouts, and a slide shows its layout's shapes: the data shapes of
// the layouts the slides use are recorded, so the show keeps them current too. A layout is
// known by its part: two designs often have layouts of the same name, and their names too.
void clsRuntime::BuildLayoutInfo() {
  layoutInfo_.clear();
  const std::int32_t slides = presentation_->Slides()->Count();
  slideLayouts_.assign(static_cast<std::size_t>(slides) + 1, -1);
  std::vector<QString> keys;
  std::vector<std::int32_t> entries;  // per key: the index in layoutInfo_, -1 without data shapes
  const auto keyOf = [](const std::shared_ptr<office::CustomLayout>& layout) { return layout->PartName(); };
  for (std::int32_t i = 1; i <= slides; ++i) {
    std::shared_ptr<office::CustomLayout> layout;
    QString key;
    IgnoringErrors([&] {
      layout = presentation_->Slides()->Item(i)->CustomLayout();
      key = keyOf(layout);
    });
    if (!layout) continue;
    const auto known = std::find(keys.begin(), keys.end(), key);
    if (known != keys.end()) {
      slideLayouts_[static_cast<std::size_t>(i)] = entries[static_cast<std::size_t>(known - keys.begin())];
      continue;
    }
    auto info = std::make_shared<clsRTLayoutInfo>();
    info->Layout = layout;
    info->UsedConnections.assign(kConnectionSlots, false);
    IgnoringErrors([&] {
      std::vector<ScannedShape> shapes = ScanShapes(layout->Shapes());
      for (int pass = 2; pass <= 3; ++pass)
        for (ScannedShape& scanned : shapes) {
          if (!scanned.settings) {
            clsshape read;
            read.ShapeItem(scanned.shape);
            scanned.settings = std::move(read);
          }
          if (!scanned.settings->KorrinEnabled()) continue;
          const auto record = NewShapeRecord(*scanned.settings, scanned.shape, scanned.number, scanned.groupItem, pass);
          if (!record) continue;
          const auto n = static_cast<std::size_t>(ConnectionIndex(record->ConnectionTagNumber));
          info->Shapes.push_back(record);
          info->UsedConnections[n] = true;
        }
    });
    std::int32_t entry = -1;
    if (!info->Shapes.empty()) {
      // Named as the design-time fill names its BLOB files.
      IgnoringErrors([&] {
        const auto designs = presentation_->Designs();
        for (std::int32_t d = 1; d <= designs->Count() && info->BlobContainer.isEmpty(); ++d) {
          const auto layouts = designs->Item(d)->SlideMaster()->CustomLayouts();
          for (std::int32_t l = 1; l <= layouts->Count(); ++l)
            if (keyOf(layouts->Item(l)) == key) {
              info->BlobContainer = BlobPlace::Layout(d, l);
              break;
            }
        }
      });
      for (std::size_t n = 0; n < info->UsedConnections.size(); ++n)
        if (info->UsedConnections[n]) slideInfoConnections_[n] = true;
      entry = static_cast<std::int32_t>(layoutInfo_.size());
      layoutInfo_.push_back(info);
    }
    keys.push_back(key);
    entries.push_back(entry);
    slideLayouts_[static_cast<std::size_t>(i)] = entry;
  }
}

}  // namespace korrin
