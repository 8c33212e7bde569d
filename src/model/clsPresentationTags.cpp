// The presentation model's writers, readers and deleters of the presentation and slide tags.
#include "model/clsPresentation.h"

#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/InterfaceTexts.h"
#include "common/ProductPresentation.h"
#include "common/TagDeletion.h"
#include "common/TagNumber.h"
#include "common/TagSeparator.h"
#include "connections/ConnectionCollection.h"
#include "connections/clsConnection.h"
#include "model/clsSlide.h"
#include "model/clsshape.h"
#include "platform/format/Conversions.h"
#include "platform/format/DateSerial.h"
#include "platform/office/OfficeApplication.h"
#include "platform/office/CommandBars.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/CustomLayout.h"
#include "platform/office/CustomLayouts.h"
#include "platform/office/Design.h"
#include "platform/office/Designs.h"
#include "platform/office/GroupItems.h"
#include "platform/office/Master.h"
#include "platform/office/Presentation.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/office/Tags.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "platform/ui/Hourglass.h"


#include <algorithm>
#include <initializer_list>
#include <vector>

namespace korrin {

namespace {

QString text(const char16_t* value) { return QString::fromUtf16(value); }


// The value of the last tag whose name begins with the prefix; nullopt when there is none.
std::optional<QString> LastTagValue(const std::shared_ptr<office::Tags>& tags,
                                    const QString& prefix) {
  // Walks down from the last tag, so the first match is the one wanted; Office counts tags from 1.
  // The optional lets the caller tell a tag with an empty value from no tag at all.
  const std::int32_t count = tags->Count();
  for (std::int32_t i = count; i >= 1; --i)
    if (tags->Name(i).startsWith(prefix)) return tags->Value(i);
  return std::nullopt;
}

// Goes into groups by calling itself on each item and then treats the group shape as well, so
// settings at any depth are reached. A null shape is accepted and ignored.
void RemoveShapeSettings(const std::shared_ptr<office::Shape>& shape) {
  if (!shape) return;
  IgnoringErrors([&] {
    if (shape->Type() == office::msoGroup) {
      const auto items = shape->GroupItems();
      for (std::int32_t i = 1; i <= items->Count(); ++i) RemoveShapeSettings(items->Item(i));
    }
  });
  // Loading and removing are guarded apart, so removal is still tried when loading raised.
  clsshape settings;
  IgnoringErrors([&] { settings.ShapeItem(shape); });
  IgnoringErrors([&] { settings.RemoveKorrin(); });
}

// Takes the common container type, so that slides, masters and layouts can all be passed through
// the same walk.
void RemoveShapesSettings(const std::shared_ptr<office::ShapeContainer>& container) {
  IgnoringErrors([&] {
    const auto shapes = container->Shapes();
    for (std::int32_t i = 1; i <= shapes->Count(); ++i) RemoveShapeSettings(shapes->Item(i));
  });
}

}  // namespace

// Applies the value to the open session: the member, the add-in's controls and the global are set,
// then the presentation is filled again. No tag is written here; SetDisplayType stores the value.
void clsPresentation::DisplayType(std::int32_t value) {
  myDisplayType = value;
  // The add-in's controls, found by their captions: the "&Display" buttons of its menu popup
  // (pressed where the position is the value) and the "&Display" list of its toolbar.
  IgnoringErrors([&] {
    const auto popup = gPowerPoint->CommandBars()
                           ->Item(QStringLiteral("Menu Bar"))
                           ->Controls()
                           ->Item(txtProductNameAmpersand)
                           ->Controls()
                           ->Item(txtDisplay);
    for (const auto& button : popup->Controls()->All()) {
      IgnoringErrors([&] {
        // With value 2, the button at position 2 is shown pressed and the others released. The
        // guard around each button lets the rest be updated when one raises.
        button->State(button->Index() == value ? office::msoButtonDown : office::msoButtonUp);
      });
    }
  });
  // Guarded apart from the menu, so that a missing menu or toolbar stops neither the other nor the
  // refill.
  IgnoringErrors([&] {
    gPowerPoint->CommandBars()->Item(txtProductName)->Controls()->Item(txtDisplay)->ListIndex(value);
  });
  // Must come before FillValues, so that the member and the global agree on the new value while
  // the fill runs.
  gDisplayType = value;
  IgnoringErrors([&] { FillValues(false); });
}

// Stores the present member as decimal text. The old tags go first, so only one display type
// remains to be read back.
void clsPresentation::SetDisplayType() {
  DeleteDisplayTypeTags();
  IgnoringErrors([&] {
    Bound().Tags()->Add(text(kDisplayTypeTag), QString::number(myDisplayType));
  });
}

// Gives 0 when the tag is missing, cannot be read or does not convert to a 16-bit number, so a
// caller cannot tell these cases apart.
std::int16_t clsPresentation::KorrinVersion() const {
  std::int16_t version = 0;
  IgnoringErrors([&] {
    if (const auto value = LastTagValue(Bound().Tags(),
                                        QString(modGlobalFunctions::kVersionTag)))
      version = fmt::CInt(fmt::Value(*value));
  });
  return version;
}

// An empty result means that the tag is missing, is empty or could not be read.
QString clsPresentation::ProductNameTag() const {
  QString name;
  IgnoringErrors([&] {
    if (const auto value = LastTagValue(Bound().Tags(),
                                        QString(modGlobalFunctions::kProductNameTag)))
      name = *value;
  });
  return name;
}

// Takes one more than the highest number in use and does not fill gaps: connections 001 and 003
// lead to 4, which FormatTagNumber then brings into tag form. With no connections the result comes
// from 1.
QString clsPresentation::NewConnectionTagNumber() const {
  std::int32_t highest = 0;
  IgnoringErrors([&] {
    for (const auto& entry : ConnectionsOrRaise()) {
      IgnoringErrors([&] {
        // Only the last three characters are read as the number. An entry that is null or does not
        // convert is skipped by the inner guard's failure or by the conversion, without ending the
        // search.
        const std::int32_t n = fmt::CLng(fmt::Value(entry.item->ConnectionTagNumber().right(3)));
        highest = std::max(highest, n);
      });
    }
  });
  return modGlobalFunctions::FormatTagNumber(QString::number(highest + 1));
}

// Replaces the whole set of connections: old tags out, new tags and a new collection in, then the
// data is loaded, and last the slide shapes are checked against the new set. The steps are guarded
// one by one, so a connection that fails does not stop the others.
void clsPresentation::SetConnectionTags(const ConnectionCollection& Value) {
  ui::Hourglass hourglass;
  // Value may be Connections itself, which is emptied below.
  const std::vector<ConnectionCollection::Entry> given(Value.begin(), Value.end());

  IgnoringErrors([&] { modGlobalFunctions::StampPresentationVersion(myActivePresentation); });
  // This empties the present collection as well as the tags. The connections survive because the
  // copied entries in given share ownership of them.
  DeleteConnectionTags();
  connections_ = std::make_shared<ConnectionCollection>();

  for (const auto& entry : given) {
    const std::shared_ptr<clsConnection>& connection = entry.item;
    if (!connection) continue;
    IgnoringErrors([&] {
      Bound().Tags()->Add(
          text(kConnectionTagPrefix) + connection->ConnectionTagNumber(), connection->TagString());
    });
    // In the order the open road keeps them, so that every page lists them alike.
    IgnoringErrors([&] { connections_->AddInDescriptionOrder(connection, connection->ConnectionTagNumber()); });
    // Every connection is handed the same new collection while it is still being filled. Opening
    // therefore waits for the loops below, when all the others can be found in it.
    IgnoringErrors([&] {
      connection->Connections(connections_);
      connection->DesignMode(true);
    });
  }
  // Loaded as at opening: the connections that filter on others after those others.
  for (const bool filteredPass : {false, true}) {
    // The list is walked twice, first for connections without the filter mark and then for those
    // with it. Given A with a filter and B and C without, the order of loading is B, C, A.
    for (const auto& entry : given) {
      const std::shared_ptr<clsConnection>& connection = entry.item;
      if (!connection) continue;
      // If the query text cannot be read this stays false, and the connection is loaded in the
      // first pass.
      bool filtered = false;
      IgnoringErrors([&] {
        filtered = connection->RecordsetSQL().toUpper().contains(QLatin1String("##FILTER="));
      });
      if (filtered != filteredPass) continue;
      // Three separate guards, so that closing is still tried after opening or reading has raised.
      IgnoringErrors([&] { connection->OpenConnection(); });
      IgnoringErrors([&] { connection->OpenRecordset(); });
      IgnoringErrors([&] { connection->CloseConnection(); });
    }
  }

  // Slide shapes whose connection has gone lose their data settings and their text.
  IgnoringErrors([&] {
    const auto slides = Bound().Slides();
    const std::int32_t slideCount = slides->Count();
    for (std::int32_t s = 1; s <= slideCount; ++s) {
      IgnoringErrors([&] {
        const auto shapes = slides->Item(s)->Shapes();
        for (std::int32_t i = 1; i <= shapes->Count(); ++i) {
          IgnoringErrors([&] {
            const std::shared_ptr<office::Shape> shape = shapes->Item(i);
            clsshape settings;
            IgnoringErrors([&] { settings.ShapeItem(shape); });
            const QString number = settings.ConnectionTagNumber();
            if (number.isEmpty()) return;
            // The connection's number is brought into tag form before it is compared with the one
            // the shape holds. The search uses given and not connections_, so a connection that
            // could not be added to the collection still protects its shapes.
            const bool kept = std::any_of(given.begin(), given.end(), [&](const auto& entry) {
              return entry.item && modGlobalFunctions::FormatTagNumber(
                                       entry.item->ConnectionTagNumber()) == number;
            });
            if (kept) return;
            IgnoringErrors([&] { settings.RemoveKorrin(); });
            IgnoringErrors([&] {
              if (shape->HasTextFrame() == office::msoTrue)
                shape->TextFrame()->TextRange()->SetText(QString());
            });
          });
        }
      });
    }
  });
}

// Writes the slide record and the scroll records as tags. Index 0 means the slide master, whose
// records are kept in the presentation's own tags under a different record name.
void clsPresentation::SetSlideTags(const clsSlide& SlideProp, std::int16_t SlideIndex) {
  try {
    const QString separator = modGlobalFunctions::GetTagSeparator();
    // Everything is built before the old tags go, so a failure leaves them as they were.
    const QString record = SlideProp.TagString();
    std::vector<std::pair<QString, QString>> scrollTags;
    for (int n = 1; n <= 999; ++n) {
      const QString t = QString::number(n);
      // A number without a positive scroll time gets no tag, and since the old tags are deleted
      // below, its earlier record disappears. With | for the separator, an enabled entry with step
      // 2, time 30, no master scroll and 1 page is stored as -1|2|30|False|1.
      if (SlideProp.ScrollTime(t) <= 0) continue;
      scrollTags.emplace_back(
          text(kScrollStepTagPrefix) + t,
          (SlideProp.ScrollEnabled(t) ? QStringLiteral("-1") : QStringLiteral("0")) + separator +
              QString::number(SlideProp.ScrollStep(t)) + separator +
              QString::number(SlideProp.ScrollTime(t)) + separator +
              (SlideProp.MasterScroll(t) ? QStringLiteral("True") : QStringLiteral("False")) +
              separator + QString::number(SlideProp.ScrollOverPages(t)));
    }
    // Fetched before anything is deleted, so a slide index that does not exist raises while the
    // old tags are still there.
    const std::shared_ptr<office::Tags> target =
        SlideIndex == 0 ? Bound().Tags()
                        : Bound().Slides()->Item(SlideIndex)->Tags();

    modGlobalFunctions::StampPresentationVersion(myActivePresentation);
    // Must stand before the adds: it deletes by the same names and prefix, and would otherwise
    // take the new tags away again.
    DeleteSlideTags(SlideIndex);
    target->Add(text(SlideIndex == 0 ? kSlideMasterPropertiesTag : kSlidePropertiesTag), record);
    for (const auto& [name, value] : scrollTags) target->Add(name, value);
  } catch (...) {
    CatchError();
    ReportCaughtError(reporter::SetSlideTags);
  }
}

// Converts the times and names to text before the old tags are deleted, so a conversion that
// raises leaves the stored list as it was.
void clsPresentation::SetDistributionListTags(const QDateTime& TimeStart,
                                              const QDateTime& TimeStop,
                                              const QStringList& Value) {
  try {
    const QString separator = modGlobalFunctions::GetTagSeparator();
    const QString start = fmt::CStr(fmt::Value(TimeStart));
    const QString stop = fmt::CStr(fmt::Value(TimeStop));
    QString computers;
    // Each name is followed by the separator, the last one too: names A and B give A|B| with | for
    // the separator.
    for (const QString& name : Value) computers += modGlobalFunctions::TagField(name) + separator;

    const std::shared_ptr<office::Tags> tags = Bound().Tags();
    modGlobalFunctions::StampPresentationVersion(myActivePresentation);
    DeleteDistributionListTags();
    tags->Add(text(kDistributionStartTag), start);
    tags->Add(text(kDistributionStopTag), stop);
    // An empty list writes no computer tag; with the old one deleted, no computers are stored any
    // more.
    if (!computers.isEmpty()) tags->Add(text(kDistributionComputerTag), computers);
    // The members change only after the tags have been written, so a failed write does not leave
    // them ahead of the stored times.
    presentationStart_ = TimeStart;
    presentationStop_ = TimeStop;
  } catch (...) {
    CatchError();
    ReportCaughtError(reporter::SetDistributionListTags);
  }
}

// Each step has its own guard, so that as much as possible is removed even when one part cannot be
// reached.
void clsPresentation::RemoveKorrin() {
  IgnoringErrors([&] { modGlobalFunctions::RemoveVersionTags(myActivePresentation); });
  DeleteConnectionTags();
  DeleteDistributionListTags();
  DeleteDisplayTypeTags();
  // Every place a data shape can sit: the slides, the slide master, each design's master and
  // its layouts, and the items of groups.
  IgnoringErrors([&] {
    const auto slides = Bound().Slides();
    for (std::int32_t s = 1; s <= slides->Count(); ++s) RemoveShapesSettings(slides->Item(s));
  });
  // The first design's master is this same master, so its shapes are visited again in the loop
  // below. Removing the settings must therefore work on a shape that has already lost them.
  IgnoringErrors([&] { RemoveShapesSettings(Bound().SlideMaster()); });
  IgnoringErrors([&] {
    const auto designs = Bound().Designs();
    for (std::int32_t d = 1; d <= designs->Count(); ++d) {
      IgnoringErrors([&] {
        const auto master = designs->Item(d)->SlideMaster();
        RemoveShapesSettings(master);
        const auto layouts = master->CustomLayouts();
        for (std::int32_t l = 1; l <= layouts->Count(); ++l) RemoveShapesSettings(layouts->Item(l));
      });
    }
  });
}

void clsPresentation::DeleteDisplayTypeTags() {
  IgnoringErrors([&] { modGlobalFunctions::DeleteTagsByPrefix(Bound().Tags(), {text(kDisplayTypeTag)}); });
}

// Removes the connections from memory as well as their tags, so a caller that still needs them
// must copy the entries first, as SetConnectionTags does.
void clsPresentation::DeleteConnectionTags() {
  IgnoringErrors([&] { modGlobalFunctions::DeleteTagsByPrefix(Bound().Tags(), {text(kConnectionTagPrefix)}); });
  IgnoringErrors([&] {
    // Counts down because removing an entry moves the later ones forward: with three entries it
    // removes 3, 2 and 1, and skips none.
    for (std::int32_t i = ConnectionsOrRaise().Count(); i >= 1; --i) ConnectionsOrRaise().Remove(i);
  });
}

// Only the tags go; the start and stop times held in the object keep their values.
void clsPresentation::DeleteDistributionListTags() {
  IgnoringErrors([&] {
    modGlobalFunctions::DeleteTagsByPrefix(
        Bound().Tags(),
        {text(kDistributionStartTag), text(kDistributionStopTag), text(kDistributionComputerTag)});
  });
}

// The scroll prefix matches the records of all connection numbers, so one call clears them
// together with the slide record. As in SetSlideTags, index 0 works on the presentation's tags and
// any other index on that slide's.
void clsPresentation::DeleteSlideTags(std::int16_t SlideIndex) {
  IgnoringErrors([&] {
    if (SlideIndex == 0) {
      modGlobalFunctions::DeleteTagsByPrefix(
          Bound().Tags(), {text(kSlideMasterPropertiesTag), text(kScrollStepTagPrefix)});
    } else {
      modGlobalFunctions::DeleteTagsByPrefix(Bound().Slides()->Item(SlideIndex)->Tags(),
                                             {text(kSlidePropertiesTag), text(kScrollStepTagPrefix)});
    }
  });
}

}  // namespace korrin
