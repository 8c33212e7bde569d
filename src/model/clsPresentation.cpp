// The presentation model: its lifetime, the open road and the reading of its tags.
#include "model/clsPresentation.h"

#include "common/DebugLog.h"
#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/InterfaceTexts.h"
#include "common/Message.h"
#include "common/PowerPointVersion.h"
#include "common/ProductPresentation.h"
#include "common/Settings.h"
#include "common/SplashSink.h"
#include "common/SystemUtilities.h"
#include "common/TagSeparator.h"
#include "common/modOEM.h"
#include "connections/ConnectionCollection.h"
#include "connections/clsConnection.h"
#include "model/SplashFactory.h"
#include "model/TagMigration.h"
#include "platform/format/Conversions.h"
#include "platform/format/DateSerial.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/Presentation.h"
#include "platform/office/Slides.h"
#include "platform/office/Tags.h"
#include "platform/ui/MessageBox.h"

#include <utility>

namespace korrin {

namespace {

// Opening a presentation happens in the ActivePresentation setter, which runs a chain of steps
// that each report their own failure and let the next one go on. The chain sets up progress,
// migrates old tags, reads the tags in two passes, fills the shapes and finally marks the
// presentation as saved. ReadPresentationTags sends connection tags to LoadConnectionTag, which
// puts the loaded objects into connections_ for the fill to use. Connections with a filter wait
// for the second pass, when the ones they may refer to are already there. Two scope objects keep
// the refresh answer and the shared progress slot gSplash tied to the length of one run.
const QString kObjectName = QStringLiteral("clsPresentation");

QString prefix(const char16_t* text) { return QString::fromUtf16(text); }

// One step of the open road: a failure is reported and the road goes on with the next step.
template <class Fn>
void RoadStep(Fn&& fn) {
  // After a failure, variables captured by the step keep whatever they held when it stopped.
  // Callers therefore give them a usable default before the step.
  ReportingErrors(reporter::OpenRoad, nullptr, std::forward<Fn>(fn));
}

QDateTime ZeroDateTime() { return QDateTime(fmt::zeroDate(), QTime(0, 0)); }

// If the conversion throws, the caller's assignment is never reached and the previous date stays.
QDateTime DateFromTagText(const QString& text) {
  return fmt::dateTimeFromSerial(fmt::CDate(fmt::Value(text)));
}

// Marks the road as running for the refresh question and forgets the answer when it ends.
class OpenRoadScope {
 public:
  // The answer is cleared on entry as well as on exit, so a new run cannot start with an old one.
  OpenRoadScope(bool& running, std::optional<std::int32_t>& answer)
      : running_(running), answer_(answer) {
    running_ = true;
    answer_.reset();
  }
  ~OpenRoadScope() {
    running_ = false;
    answer_.reset();
  }
  // A copy's destructor would clear the running flag while the road is still under way.
  OpenRoadScope(const OpenRoadScope&) = delete;
  OpenRoadScope& operator=(const OpenRoadScope&) = delete;

 private:
  bool& running_;
  std::optional<std::int32_t>& answer_;
};

// The progress window this road created, in the shared slot while the road runs. A window
// another road put there before is put back afterwards, and this road never completes or
// releases a window it did not create.
class SplashSlot {
 public:
  // The earlier window has to be captured here, before install() overwrites the shared slot.
  SplashSlot() : previous_(gSplash) {}
  ~SplashSlot() { gSplash = previous_; }
  SplashSlot(const SplashSlot&) = delete;
  SplashSlot& operator=(const SplashSlot&) = delete;

  void install(std::shared_ptr<SplashSink> window) {
    own_ = std::move(window);
    gSplash = own_;
  }
  const std::shared_ptr<SplashSink>& own() const { return own_; }
  void release() {
    // The slot is given back only if it still holds this road's window; one put there in the
    // meantime stays until the destructor restores previous_.
    if (gSplash == own_) gSplash = previous_;
    own_.reset();
  }

 private:
  std::shared_ptr<SplashSink> previous_;
  std::shared_ptr<SplashSink> own_;
};

}  // namespace

clsPresentation::clsPresentation()
    : connections_(std::make_shared<ConnectionCollection>()),
      presentationStart_(ZeroDateTime()),
      presentationStop_(ZeroDateTime()) {}

clsPresentation::~clsPresentation() {
  myActivePresentation.reset();
  // This drops one share of the collection; whoever obtained it through Connections() keeps it
  // alive.
  connections_.reset();
  distributionList_.clear();
}

std::shared_ptr<office::Presentation> clsPresentation::ActivePresentation() const {
  return myActivePresentation;
}

void clsPresentation::ActivePresentation(const std::shared_ptr<office::Presentation>& value) {
  myActivePresentation = value;
  // Nothing to open: every later step would need the presentation.
  if (!value) return;
  if (gOfflineGenerationRunning) return;
  // A missing setting yields the empty default and so counts as enabled; just the exact text "1"
  // stops the road here.
  if (modGlobalFunctions::GetSettingValue(QStringLiteral("Disabled"), QString()) ==
      QLatin1String("1"))
    return;

  // Locals are destroyed in reverse order, so the progress slot is restored before the road stops
  // counting as running.
  OpenRoadScope road(openRoadRunning_, refreshAnswer_);
  SplashSlot splash;
  const std::shared_ptr<office::Presentation> presentation = myActivePresentation;

  RoadStep([&] { gDisplayType = 1; });

  // Progress: one unit per slide and one per connection tag.
  bool productPresentation = false;
  RoadStep([&] {
    productPresentation = modGlobalFunctions::IsProductPresentation(presentation);
  });
  if (showProgressMeter_ && productPresentation) {
    RoadStep([&] { splash.install(CreateSplash()); });
    if (splash.own()) {
      RoadStep([&] {
        const QString connectionPrefix = prefix(kConnectionTagPrefix);
        const std::shared_ptr<office::Tags> tags = presentation->Tags();
        const std::int32_t count = tags->Count();
        // Tags are numbered from 1, so the count itself is a valid index.
        for (std::int32_t i = 1; i <= count; ++i)
          if (tags->Name(i).startsWith(connectionPrefix)) ++myConnectionTagCount;
      });
      RoadStep([&] { mySlideCount = presentation->Slides()->Count(); });
      // With at most one slide and one connection tag the window exists but is not shown; it still
      // receives messages and progress.
      if (mySlideCount > 1 || myConnectionTagCount > 1) {
        RoadStep([&] {
          // Adding as double keeps the sum from overflowing 32 bits. 12 slides and 3 connection
          // tags give a maximum of 15.
          const fmt::Value total(static_cast<double>(mySlideCount) + myConnectionTagCount);
          splash.own()->ProgressMaxValue(fmt::CInt(total));
        });
        RoadStep([&] { splash.own()->Show(); });
      }
    }
  }

  // Tags written by older versions; the stored version is read afresh before every row.
  bool migrated = false;
  // Version 0 means no usable version, and each row below excludes it, so such a presentation is
  // not migrated. The new version is stamped after the last row, so an old file passes through all
  // rows that apply: stored version 9 skips the rows up to "< 8" and meets those for 10, 11 and
  // 12.
  const auto version = [&] { return KorrinVersion(); };
  const auto majorVersion = [] {
    return modGlobalFunctions::GetPowerPointMajorVersion(gPowerPoint);
  };
  const auto migrate = [&](void (*step)(const std::shared_ptr<office::Presentation>&)) {
    RoadStep([&] {
      step(presentation);
      // Set once the step has returned, whether or not it found a tag to change.
      migrated = true;
    });
  };
  {
    std::int16_t v = version();
    if (v != 0 && v < 3) migrate(modGlobalFunctions::UpgradeExcelConnectionTags);
    v = version();
    RoadStep([&] {
      modDebug::WriteLog(2, kObjectName,
                         QStringLiteral("clsPresentation:Set:Version=") + QString::number(v));
    });
    v = version();
    if (v != 0 && v < 4) migrate(modGlobalFunctions::UpgradeShapeSourceTags);
    v = version();
    // This row and the next two run the same conversion for different version limits. Version 4
    // meets all three, version 7 just the last; a repeat finds no tabs left to convert.
    if (v != 0 && v < 5 && majorVersion() >= 12)
      migrate(modGlobalFunctions::ConvertTabSeparatedTags);
    v = version();
    if (v != 0 && v < 6 && majorVersion() >= 12)
      migrate(modGlobalFunctions::ConvertTabSeparatedTags);
    v = version();
    if (v != 0 && v < 8 && majorVersion() >= 12)
      migrate(modGlobalFunctions::ConvertTabSeparatedTags);
    v = version();
    if (v != 0 && v < 10) {
      // Unlike the tab rows above, this one does not depend on the PowerPoint version. An unset
      // setting counts like "0"; any other value skips both the conversion and the message.
      const QString format2000 =
          modGlobalFunctions::GetSettingValue(QStringLiteral("2000FileFormat"), QString());
      if (format2000.isEmpty() || format2000 == QLatin1String("0")) {
        migrate(modGlobalFunctions::ConvertTabSeparatedTagsIfLineFeedFormat);
        RoadStep([&] {
          modGlobalFunctions::ShowMessage(
              QStringLiteral("When you save this presentation it will not be compatible with "
                             "older ") +
                  gProductLongName +
                  QStringLiteral(" versions! Make sure other installations are using the most "
                                 "recent version of ") +
                  gProductLongName + QStringLiteral(". Minimum version is 1.1.500."),
              48, gProductLongName);
        });
      }
    }
    v = version();
    if (v != 0 && v < 11) migrate(modGlobalFunctions::SplitStartFillingTags);
    v = version();
    if (v != 0 && v < 12) migrate(modGlobalFunctions::RemoveStrayStartFillingColumnTags);
    if (migrated) {
      RoadStep([&] { modGlobalFunctions::StampPresentationVersion(presentation); });
      // Marks the migrated tags as no unsaved change, so they alone do not make PowerPoint ask to
      // save on closing. They reach the file when it is next saved.
      RoadStep([&] { presentation->SetSaved(office::msoTrue); });
    }
  }

  if (!gAutomationRunning) {
    // The order matters: unfiltered connections are loaded first, then each gets the collection,
    // and the filtered ones follow. An automation run skips all three steps and the fill below.
    RoadStep([&] { ReadPresentationTags(false); });
    RoadStep([&] {
      for (const auto& entry : ConnectionsOrRaise()) entry.item->Connections(connections_);
    });
    RoadStep([&] { ReadPresentationTags(true); });
  }

  RoadStep([&] { modDebug::WriteLog(2, kObjectName, QStringLiteral("Start fill values")); });
  RoadStep([&] {
    // False means no requery: the fill uses the data read during the two passes.
    if (modGlobalFunctions::IsProductPresentation(presentation) && !gAutomationRunning)
      FillValues(false);
  });
  RoadStep([&] { modDebug::WriteLog(2, kObjectName, QStringLiteral("End fill values")); });

  if (const std::shared_ptr<SplashSink> window = splash.own()) {
    RoadStep([&] {
      // A cancelled window keeps its position instead of jumping to full.
      if (!window->IsCancelled()) window->ProgressValue(window->ProgressMaxValue());
    });
    RoadStep([&] {
      if (window->HasError()) {
        // The window was shown without blocking; it is hidden first so that it can come back
        // modally and hold the road until the user closes it.
        window->Hide();
        window->ShowModal();
      }
    });
    RoadStep([&] { window->Hide(); });
    splash.release();
  }

  // Filling alters shapes too, so the mark is set again here, also when nothing was migrated.
  RoadStep([&] { presentation->SetSaved(office::msoTrue); });
}

// Without the setting, or during a fill for an off-line copy, the answer is yes without a
// question. No and Cancel both give false.
bool clsPresentation::RefreshConfirmed() {
  if (fillingForCopy_ ||
      modGlobalFunctions::GetSettingValue(QStringLiteral("AskRefreshConfirmation"), QString()) != QLatin1String("1"))
    return true;
  std::int32_t answer = 0;
  // Within one road the first answer holds, whatever it was: after No (7) in the first tag pass,
  // the second pass stops as well without a second message box. Outside the road each call asks
  // anew.
  if (openRoadRunning_ && refreshAnswer_) {
    answer = *refreshAnswer_;
  } else {
    answer = ui::MsgBox(QStringLiteral("Do you want to refresh the content?"),
                        ui::vbYesNoCancel | ui::vbQuestion, gProductLongName);
    if (openRoadRunning_) refreshAnswer_ = answer;
  }
  return answer == ui::vbYes;
}

void clsPresentation::ReadPresentationTags(bool FilteredPass) {
  QString separator;
  RoadStep([&] { separator = modGlobalFunctions::GetTagSeparator(); });
  // If asking fails, the pass goes on as if confirmed. A refusal leaves before any tag is read,
  // the display type and distribution settings included.
  bool goOn = true;
  RoadStep([&] { goOn = RefreshConfirmed(); });
  if (!goOn) return;

  std::shared_ptr<office::Tags> tags;
  // Stays 0 when the tags cannot be reached, so the loop does not run and tags is not
  // dereferenced.
  std::int32_t count = 0;
  RoadStep([&] {
    tags = Bound().Tags();
    count = tags->Count();
  });
  for (std::int32_t i = 1; i <= count; ++i) {
    // Declared inside the loop so that a failed read leaves an empty name, which matches no
    // prefix, rather than the previous tag's.
    QString name;
    QString value;
    RoadStep([&] {
      name = tags->Name(i);
      value = tags->Value(i);
    });
    // Settings are taken in the first pass alone; otherwise the distribution list would receive
    // its names twice.
    if (!FilteredPass) {
      if (name.startsWith(prefix(kDisplayTypeTag))) {
        // Writes the field directly, because the DisplayType setter would refill every data shape
        // before the connections are loaded.
        RoadStep([&] { myDisplayType = fmt::CLng(fmt::Value(value)); });
      } else if (name.startsWith(prefix(kDistributionStartTag))) {
        RoadStep([&] { presentationStart_ = DateFromTagText(value); });
      } else if (name.startsWith(prefix(kDistributionStopTag))) {
        RoadStep([&] { presentationStop_ = DateFromTagText(value); });
      } else if (name.startsWith(prefix(kDistributionComputerTag))) {
        RoadStep([&] {
          if (value.isEmpty()) return;
          // Each name is followed by the separator; what follows the last one is dropped.
          const QStringList names = modGlobalFunctions::SplitTagRecord(
              value, [](const QStringList& pieces) { return pieces.size() > 1; });
          // Two names, each followed by the separator, split into three pieces, the last one
          // empty; indexes 0 and 1 are appended. A single piece adds nothing.
          for (qsizetype n = 0; n + 1 < names.size(); ++n) distributionList_.append(names[n]);
        });
      }
    }
    // Both passes hand over every connection tag; LoadConnectionTag decides which pass it belongs
    // to.
    if (name.startsWith(prefix(kConnectionTagPrefix))) LoadConnectionTag(name, value, FilteredPass);
  }
}

void clsPresentation::LoadConnectionTag(const QString& Name, const QString& Value,
                                        bool FilteredPass) {
  const auto connection = std::make_shared<clsConnection>();
  RoadStep([&] { connection->ActivePresentationName(Bound().FullName()); });
  // The key is what follows the prefix: "MUNDARIX CONNECTION001" gives "001".
  RoadStep([&] { connection->ConnectionTagNumber(Name.mid(prefix(kConnectionTagPrefix).size())); });
  RoadStep([&] { connection->TagString(Value); });
  RoadStep([&] { connection->DesignMode(true); });

  // The query text is known only after the tag has been parsed, so the object is built in both
  // passes and dropped in the wrong one. If the check fails, the connection counts as unfiltered
  // and is loaded in the first pass.
  bool filtered = false;
  RoadStep([&] {
    filtered = connection->RecordsetSQL().toUpper().contains(QLatin1String("##FILTER="));
  });
  if (filtered != FilteredPass) return;

  bool cancelled = false;
  // Looks at the shared slot, so cancelling a window from another road counts too. Connections
  // loaded before that stay in the collection; this one and the later ones are not added.
  RoadStep([&] { cancelled = gSplash && gSplash->IsCancelled(); });
  if (cancelled) return;
  RoadStep([&] {
    if (gSplash)
      gSplash->Message(QString(txtOpeningConnection)
                           .replace(QLatin1String("%s"), connection->ConnectionDescription()));
  });

  RoadStep([&] { connection->Connections(connections_); });
  // A connection that does not open has been reported; its recordset would open it again and
  // report the same failure a second time.
  bool opened = false;
  RoadStep([&] {
    connection->OpenConnection();
    opened = true;
  });
  if (opened) RoadStep([&] { connection->OpenRecordset(); });
  // Runs after a failed opening as well.
  RoadStep([&] { connection->CloseConnection(); });

  RoadStep([&] {
    // A connection that failed to open is added too, so ConnectionExists still finds it under its
    // number.
    ConnectionsOrRaise().AddInDescriptionOrder(connection, connection->ConnectionTagNumber());
  });

  RoadStep([&] {
    // Connections that belong to the other pass have returned earlier, so a tag advances the
    // progress once over both passes, not twice.
    if (gSplash) gSplash->ProgressValue(gSplash->ProgressValue() + 1);
  });
  RoadStep([] { modGlobalFunctions::YieldForWindow(); });
}

office::Presentation& clsPresentation::Bound() const {
  if (!myActivePresentation)
    throw AppError(kErrObjectRequired, kObjectName, QStringLiteral("Object required"));
  return *myActivePresentation;
}

ConnectionCollection& clsPresentation::ConnectionsOrRaise() const {
  if (!connections_)
    throw AppError(kErrObjectRequired, kObjectName, QStringLiteral("Object required"));
  return *connections_;
}

bool clsPresentation::ConnectionExists(const QString& Key) const {
  try {
    // A missing collection, an unknown key and a null entry all give false; Contains comes first
    // so that Item is asked only for a key that is there.
    return connections_ && connections_->Contains(Key) && connections_->Item(Key) != nullptr;
  } catch (...) {
    return false;
  }
}

bool clsPresentation::HasSubQueries() const {
  try {
    // Stops at the first match and passes over null entries. A missing collection raises inside
    // the try and so ends as false.
    for (const auto& entry : ConnectionsOrRaise())
      if (entry.item && entry.item->IsSubQuery()) return true;
  } catch (...) {
  }
  return false;
}

}  // namespace korrin
