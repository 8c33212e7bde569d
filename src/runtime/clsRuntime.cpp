// Building the runtime model: tag upgrades, the records, the connections, the scroll settings
// and the refresh interval; and the runtime's construction and end.
#include "runtime/clsRuntime.h"

#include "common/AppErrors.h"
#include "common/DebugLog.h"
#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/InterfaceTexts.h"
#include "common/Message.h"
#include "common/modOEM.h"
#include "common/PowerPointVersion.h"
#include "common/ProductPresentation.h"
#include "common/Settings.h"
#include "common/SplashSink.h"
#include "common/TagNumber.h"
#include "common/TagSeparator.h"
#include "connections/ConnectionCollection.h"
#include "connections/QueryPlaceholders.h"
#include "connections/clsConnection.h"
#include "model/SplashFactory.h"
#include "model/TagMigration.h"
#include "model/clsSlide.h"
#include "platform/AppError.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/Presentation.h"
#include "platform/office/Slide.h"
#include "platform/office/SlideShowTransition.h"
#include "platform/office/Slides.h"
#include "platform/office/Tags.h"
#include "platform/system/Clock.h"
#include "runtime/RuntimeSupport_p.h"

#include <cmath>
#include <cstdlib>

namespace korrin {

using runtime_detail::ConnectionIndex;
using runtime_detail::kObjectName;

namespace {

constexpr QLatin1String kConnectionPrefix("MUNDARIX CONNECTION");
constexpr QLatin1String kScrollPrefix("MUNDARIX SCROLLSTEP");
constexpr double kAdvanceTimeCap = 86399;

void HideAndDropSplash() {
  if (gSplash) IgnoringErrors([] { gSplash->Hide(); });
  gSplash.reset();
}

}  // namespace

clsRuntime::clsRuntime() = default;

clsRuntime::~clsRuntime() {
  IgnoringErrors(HideAndDropSplash);
  IgnoringErrors([&] { EndShowEngine(); });
  presentation_.reset();
  IgnoringErrors([&] {
    if (connections_) connections_->Clear();
  });
  connections_.reset();
  IgnoringErrors(HideAndDropSplash);
}

std::int16_t clsRuntime::KorrinVersion() const {
  try {
    const auto tags = presentation_->Tags();
    for (std::int32_t i = tags->Count(); i >= 1; --i) {
      if (!tags->Name(i).startsWith(modGlobalFunctions::kVersionTag)) continue;
      bool ok = false;
      const double v = tags->Value(i).trimmed().toDouble(&ok);
      if (!ok || std::abs(v) > 32767) return 0;
      return static_cast<std::int16_t>(std::lround(v));
    }
  } catch (...) {
  }
  return 0;
}

bool clsRuntime::SlideInfoConnections(std::int32_t connection) const {
  return connection >= 0 && connection < static_cast<std::int32_t>(slideInfoConnections_.size()) &&
         slideInfoConnections_[static_cast<std::size_t>(connection)];
}

bool clsRuntime::SlideInfoUsedConnections(std::int32_t slide, std::int32_t connection) const {
  if (slide < 0 || slide >= static_cast<std::int32_t>(slideInfoUsedConnections_.size())) return false;
  const auto& row = slideInfoUsedConnections_[static_cast<std::size_t>(slide)];
  return connection >= 0 && connection < static_cast<std::int32_t>(row.size()) &&
         row[static_cast<std::size_t>(connection)];
}

std::vector<bool>& clsRuntime::UsedRow(std::int32_t slide) {
  return slideInfoUsedConnections_.at(static_cast<std::size_t>(slide));
}

std::shared_ptr<clsConnection> clsRuntime::ConnectionOf(const QString& tagNumber) const {
  if (!connections_)
    throw AppError(kErrObjectRequired, AddInErrorSource(kObjectName), QStringLiteral("Object required"));
  return connections_->Item(modGlobalFunctions::FormatTagNumber(tagNumber));
}

void clsRuntime::ActivePresentation(const std::shared_ptr<office::Presentation>& value) {
  try {
    presentation_ = value;
    if (!ForOfflineGeneration) RememberShowStart();
    minScrollTime_ = -1;
    hasDynamicMaster_ = false;
    Build();
  } catch (...) {
    CatchError();
    RaiseOwnError(apperr::OpeningPresentation, QString(), {gErrDescription});
  }
}

void clsRuntime::Build() {
  const bool product = modGlobalFunctions::IsProductPresentation(presentation_);
  // Only a window of its own is closed at the end: a caller's window (an automation run's
  // collector) must go on receiving what the copy reports.
  bool ownSplash = false;
  if (ShowProgressMeter && product) {
    gSplash = CreateSplash();
    ownSplash = true;
    sys::yield();
    const auto tags = presentation_->Tags();
    for (std::int32_t i = 1; i <= tags->Count(); ++i)
      if (tags->Name(i).startsWith(kConnectionPrefix)) ++connectionTagCount_;
    if (connectionTagCount_ > 0 && gSplash) {
      gSplash->ProgressMaxValue(static_cast<int>(std::min<std::int32_t>(connectionTagCount_, 32767)));
      gSplash->Show();
    }
  }
  if (!product) return;

  RunTagUpgrades();

  const std::int32_t slides = presentation_->Slides()->Count();
  const auto count = static_cast<std::size_t>(slides) + 1;
  slideInfo_.assign(count, nullptr);
  slideInfoShapes_.assign(count, {});
  slideInfoClocks_.assign(count, {});
  slideInfoConnections_.assign(kConnectionSlots, false);
  slideInfoUsedConnections_.assign(count, std::vector<bool>(kConnectionSlots, false));
  linkedOLEObjects_ = QStringList{QString()};

  for (std::int32_t i = 0; i <= slides; ++i) BuildSlideInfo(i);
  if (!ForOfflineGeneration) BuildLayoutInfo();
  MarkFilterSources();

  connections_ = std::make_shared<ConnectionCollection>();
  bool hasFileConnections = false;
  // An off-line copy fails when a connection cannot be read, and names every one that cannot.
  QStringList unread;
  LoadConnections(false, hasFileConnections, unread);
  LoadConnections(true, hasFileConnections, unread);
  if (!unread.isEmpty())
    throw AppError(apperr::OpeningPresentation.number(), AddInErrorSource(kObjectName),
                   unread.join(QStringLiteral("\r\n")));

  LoadSlideScrollSettings(0);
  for (const auto& record : slideInfoShapes_[0]) CopyScrollSettings(*record);

  if (connections_->Count() > 0) {
    for (const auto& record : slideInfoShapes_[0])
      if (record->SourceType == 5) ConvertTableFormats(*record);
    for (std::int32_t i = 1; i <= slides; ++i) {
      LoadSlideScrollSettings(i);
      slideInfo_[static_cast<std::size_t>(i)]->MasterScrollingConnection = masterScrollingConnection_;
      for (const auto& record : slideInfoShapes_[static_cast<std::size_t>(i)]) {
        CopyScrollSettings(*record);
        if (record->SourceType == 5) ConvertTableFormats(*record);
      }
      if (!ForOfflineGeneration) ChangeScrollingSlideAdvance(i);
    }
  }

  // A database rate of 0 means "not set" and lowers nothing, so it ends at the 1000 ms every
  // other unset interval gets.
  if (hasFileConnections)
    refreshInterval_ = 1000;
  else
    refreshInterval_ = std::abs(refreshInterval_);
  if (refreshInterval_ == kNoRefreshInterval) refreshInterval_ = 1000;
  if (refreshInterval_ > 60000) refreshInterval_ = 60000;

  modelReady_ = true;

  if (!ownSplash) return;
  if (gSplash) {
    gSplash->ProgressValue(gSplash->ProgressMaxValue());
    gSplash->Hide();
    sys::yield();
  }
  gSplash.reset();
}

void clsRuntime::RunTagUpgrades() {
  bool ran = false;
  const auto run = [&](void (*step)(const std::shared_ptr<office::Presentation>&)) {
    step(presentation_);
    ran = true;
  };
  const auto due = [&](int bound) {
    const std::int16_t v = KorrinVersion();
    return v != 0 && v < bound;
  };
  const auto major = [] { return modGlobalFunctions::GetPowerPointMajorVersion(gPowerPoint); };
  if (due(3)) run(modGlobalFunctions::UpgradeExcelConnectionTags);
  if (due(4)) run(modGlobalFunctions::UpgradeShapeSourceTags);
  for (int bound : {5, 6, 8})
    if (due(bound) && major() >= 12) run(modGlobalFunctions::ConvertTabSeparatedTags);
  if (due(10)) {
    const QString format2000 = modGlobalFunctions::GetSettingValue(QStringLiteral("2000FileFormat"), QString());
    if (format2000.isEmpty() || format2000 == QLatin1String("0")) {
      run(modGlobalFunctions::ConvertTabSeparatedTagsIfLineFeedFormat);
      modGlobalFunctions::ShowMessage(
          QStringLiteral("When you save this presentation it will not be compatible with older ") +
              gProductLongName +
              QStringLiteral(" versions! Make sure other installations are using the most recent version of ") +
              gProductLongName + QStringLiteral(". Minimum version is 1.1.500."),
          48, gProductLongName);
    }
  }
  if (due(11)) run(modGlobalFunctions::SplitStartFillingTags);
  if (due(12)) run(modGlobalFunctions::RemoveStrayStartFillingColumnTags);
  if (ran) modGlobalFunctions::StampPresentationVersion(presentation_);
}

void clsRuntime::LoadConnections(bool IncludeFiltered, bool& HasFileConnections, QStringList& Unread) {
  try {
    const auto tags = presentation_->Tags();
    const std::int32_t count = tags->Count();
    for (std::int32_t i = 1; i <= count; ++i) {
      const QString name = tags->Name(i);
      if (!name.startsWith(kConnectionPrefix)) continue;
      const QString number = name.mid(kConnectionPrefix.size());
      if (!slideInfoConnections_[static_cast<std::size_t>(ConnectionIndex(number))]) continue;

      std::shared_ptr<clsConnection> connection = LoadedConnection(number);
      const bool loaded = connection != nullptr;
      if (!loaded) {
        connection = std::make_shared<clsConnection>();
        connection->ActivePresentationName(presentation_->FullName());
        connection->ConnectionTagNumber(number);
        connection->TagString(tags->Value(i));
      }
      const bool filtered = connection->RecordsetSQL().toUpper().contains(QLatin1String("##FILTER="));
      if (filtered != IncludeFiltered) continue;

      if (!loaded) {
        if (gSplash)
          gSplash->Message(QString(txtOpeningConnection).replace(QLatin1String("%s"), connection->ConnectionDescription()));
        try {
          connection->OpenConnection();
          connection->OpenRecordset();
          connection->CloseConnection();
        } catch (...) {
          CatchError();
          IgnoringErrors([&] { connection->CloseConnection(); });
          // An off-line copy must not hold empty data: it names every source it could not read.
          // A show starts whatever its sources do, shows what it could read and takes this source
          // up when it answers again.
          if (ForOfflineGeneration) {
            Unread << gErrDescription;
            continue;
          }
          connection->ReportOutage();
        }
      }
      connections_->Add(connection, connection->ConnectionTagNumber());
      const std::int32_t type = connection->ConnectionType();
      if (type == clsConnection::kTextFile || type == clsConnection::kWorkbook) HasFileConnections = true;
      const double rate = connection->RecordsetRefreshRate();
      if (rate != 0 && rate < refreshInterval_) refreshInterval_ = rate;
      if (gSplash) gSplash->ProgressValue(gSplash->ProgressValue() + 1);
    }
  } catch (...) {
    CatchError();
    RaiseOwnError(apperr::OpeningPresentation, QString(), {gErrDescription});
  }
}

// A connection the records do not use may still be needed: a "##FILTER=<connection>.<column>##"
// placeholder of a needed one reads its current value, and without it the placeholder reads "0"
// and the dependent shapes stay empty. Those named are needed too, and so on.
void clsRuntime::MarkFilterSources() {
  filterSources_.assign(kConnectionSlots, false);
  struct Stored {
    std::size_t index = 0;
    QString description;
    QStringList named;  // the connections its placeholders name, upper-cased
  };
  std::vector<Stored> stored;
  const auto tags = presentation_->Tags();
  const std::int32_t count = tags->Count();
  for (std::int32_t i = 1; i <= count; ++i) {
    IgnoringErrors([&] {
      const QString name = tags->Name(i);
      if (!name.startsWith(kConnectionPrefix)) return;
      Stored entry;
      entry.index = static_cast<std::size_t>(ConnectionIndex(name.mid(kConnectionPrefix.size())));
      clsConnection connection;
      connection.TagString(tags->Value(i));
      entry.description = connection.ConnectionDescription().toUpper();
      for (const QString& named : modGlobalFunctions::FilterConnectionNames(connection.RecordsetSQL()))
        entry.named << named.toUpper();
      stored.push_back(std::move(entry));
    });
  }
  for (bool grew = true; grew;) {
    grew = false;
    for (const Stored& dependent : stored) {
      if (!slideInfoConnections_[dependent.index]) continue;
      for (const QString& named : dependent.named)
        for (const Stored& source : stored) {
          if (source.description != named) continue;
          filterSources_[source.index] = true;
          if (!slideInfoConnections_[source.index]) {
            slideInfoConnections_[source.index] = true;
            grew = true;
          }
        }
    }
  }
}

void clsRuntime::LoadSlideScrollSettings(std::int32_t SlideIndex) {
  clsSlide slide;
  scrollEnabled_.fill(false);
  scrollStep_.fill(0);
  scrollTime_.fill(0);
  scrollOverPages_.fill(0);
  masterScrollingConnection_.clear();

  // The user's presentation keeps the scroll settings by its own slide numbers while its copy
  // gains and loses slides.
  const std::shared_ptr<office::Presentation> source = gOfflinePresentation ? gOfflinePresentation : presentation_;
  const std::int32_t at = source == presentation_ ? SlideIndex + scrollTagsShift_ : SlideIndex;
  const auto tags = SlideIndex == 0 ? source->Tags() : source->Slides()->Item(at)->Tags();
  for (std::int32_t i = 1; i <= tags->Count(); ++i) {
    const QString name = tags->Name(i);
    if (name.startsWith(kScrollPrefix)) slide.AddScrollInfo(name.mid(kScrollPrefix.size()), tags->Value(i));
  }

  bool someEnabled = false;
  std::int32_t lastUsed = 0;
  for (std::int32_t i = 1; i < kConnectionSlots; ++i) {
    if (!slide.HasScrollSettings(i)) continue;  // the defaults the arrays were filled with
    const QString key = QString::number(i);
    const auto at = static_cast<std::size_t>(i);
    scrollEnabled_[at] = slide.ScrollEnabled(key);
    if (scrollEnabled_[at]) someEnabled = true;
    scrollStep_[at] = slide.ScrollStep(key);
    scrollTime_[at] = slide.ScrollTime(key);
    if (scrollEnabled_[at] && SlideInfoUsedConnections(SlideIndex, i)) {
      lastUsed = i;
      if (slide.MasterScroll(key)) masterScrollingConnection_ = modGlobalFunctions::FormatTagNumber(key);
      scrollOverPages_[at] = slide.ScrollOverPages(key);
    }
  }
  if (masterScrollingConnection_.isEmpty() && someEnabled)
    masterScrollingConnection_ = modGlobalFunctions::FormatTagNumber(QString::number(lastUsed));
}

void clsRuntime::CopyScrollSettings(clsRTShapeInfo& record) {
  const auto n = static_cast<std::size_t>(ConnectionIndex(record.ConnectionTagNumber));
  record.IsScrolling = scrollEnabled_[n];
  record.ScrollStep = scrollStep_[n];
  record.ScrollTime = scrollTime_[n];
  if (record.IsScrolling && record.ScrollTime > 0) {
    if (minScrollTime_ == -1 || minScrollTime_ > record.ScrollTime) minScrollTime_ = record.ScrollTime;
  }
  if (record.ScrollRow > maxScrollRow_[n]) maxScrollRow_[n] = static_cast<std::int32_t>(std::lround(record.ScrollRow));
}

void clsRuntime::ConvertTableFormats(clsRTShapeInfo& record) {
  const auto connection = ConnectionOf(record.ConnectionTagNumber);
  const std::vector<QString> columns = connection->Columns();
  QStringList converted;
  converted.append(QString());
  for (std::size_t c = 1; c < columns.size(); ++c) converted.append(columns[c]);
  const QString separator = modGlobalFunctions::GetTagSeparator();
  for (qsizetype j = 1; j < record.TableFormats.size(); ++j) {
    const QString& entry = record.TableFormats[j];
    if (entry.isEmpty()) continue;
    const QString key = entry.section(separator, 0, 0);
    for (QString& element : converted) {
      if (element.toUpper() == key) {
        element = entry;
        break;
      }
    }
  }
  record.TableFormats = converted;
}

void clsRuntime::ChangeScrollingSlideAdvance(std::int32_t SlideIndex) {
  const bool manualOnly = modGlobalFunctions::GetManualAdvanceOnly();
  CountSlideConnections(SlideIndex);
  bool scrolls = false;
  for (const auto& record : slideInfoShapes_[static_cast<std::size_t>(SlideIndex)])
    if (scrollEnabled_[static_cast<std::size_t>(ConnectionIndex(record->ConnectionTagNumber))]) {
      scrolls = true;
      break;
    }
  if (!scrolls) return;
  modDebug::WriteLog(0, kObjectName, QStringLiteral("Advance on time 2a"));
  const auto transition = presentation_->Slides()->Item(SlideIndex)->SlideShowTransition();
  if (!manualOnly && transition->AdvanceOnClick() != office::msoFalse) {
    modDebug::WriteLog(0, kObjectName, QStringLiteral("Advance on time 2b"));
    transition->SetAdvanceOnClick(office::msoFalse);
  }
  modDebug::WriteLog(0, kObjectName, QStringLiteral("Advance on time 2c"));
  if (transition->AdvanceOnTime() != office::msoFalse) {
    modDebug::WriteLog(0, kObjectName, QStringLiteral("Advance on time 2d"));
    transition->SetAdvanceOnTime(office::msoFalse);
  }
  modDebug::WriteLog(0, kObjectName, QStringLiteral("Advance on time 2e"));
  if (transition->AdvanceTime() != kAdvanceTimeCap) transition->SetAdvanceTime(kAdvanceTimeCap);
}

std::int32_t clsRuntime::CountSlideConnections(std::int32_t SlideIndex) const {
  std::int32_t n = 0;
  for (std::int32_t c = 1; c < kConnectionSlots && n < 2; ++c)
    if (SlideInfoUsedConnections(SlideIndex, c)) ++n;
  return n;
}

}  // namespace korrin
