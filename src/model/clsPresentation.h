// The design-time model of one open presentation: its stored settings, its connections, and
// the roads that open it, fill its data shapes and prepare it for saving.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace korrin::office {
class Presentation;
}

namespace korrin {

class ConnectionCollection;
class clsSlide;

class clsPresentation {
 public:
  // Tag names of the presentation and slide settings; all are matched by their first characters.
  static constexpr char16_t kDisplayTypeTag[] = u"MUNDARIX DISPLAYTYPE";
  static constexpr char16_t kConnectionTagPrefix[] = u"MUNDARIX CONNECTION";
  static constexpr char16_t kDistributionStartTag[] = u"MUNDARIX DISTRIBUTION START";
  static constexpr char16_t kDistributionStopTag[] = u"MUNDARIX DISTRIBUTION STOP";
  static constexpr char16_t kDistributionComputerTag[] = u"MUNDARIX DISTRIBUTION COMPUTER";
  static constexpr char16_t kSlideMasterPropertiesTag[] = u"MUNDARIX SLIDE MASTER PROPERTIES";
  static constexpr char16_t kSlidePropertiesTag[] = u"MUNDARIX SLIDE PROPERTIES";
  static constexpr char16_t kScrollStepTagPrefix[] = u"MUNDARIX SCROLLSTEP";

  // Two empty collections, no presentation.
  clsPresentation();
  // Releases the presentation, then the connections (which close what they hold open), then
  // the distribution list. Writes nothing to the presentation.
  ~clsPresentation();
  clsPresentation(const clsPresentation&) = delete;
  clsPresentation& operator=(const clsPresentation&) = delete;

  // Assigning runs the open road (migration, tags, connections, fill); it never raises. The
  // presentation is kept from the first step, also when the road stands aside.
  std::shared_ptr<office::Presentation> ActivePresentation() const;
  void ActivePresentation(const std::shared_ptr<office::Presentation>& value);

  // Keyed by the three-digit connection number ("001").
  std::shared_ptr<ConnectionCollection> Connections() const { return connections_; }
  void Connections(const std::shared_ptr<ConnectionCollection>& value) { connections_ = value; }

  // The distribution period and the computers the presentation is distributed to.
  QDateTime PresentationStart() const { return presentationStart_; }
  void PresentationStart(const QDateTime& value) { presentationStart_ = value; }
  QDateTime PresentationStop() const { return presentationStop_; }
  void PresentationStop(const QDateTime& value) { presentationStop_ = value; }
  QStringList DistributionList() const { return distributionList_; }
  void DistributionList(const QStringList& value) { distributionList_ = value; }

  // Read once, by the open road: whether it may show the progress window.
  bool ShowProgressMeter() const { return showProgressMeter_; }
  void ShowProgressMeter(bool value) { showProgressMeter_ = value; }

  // The display type stored with the presentation (1 to 6; 0 until read or set). Setting it
  // also sets the shared display type and refills every data shape.
  std::int32_t DisplayType() const { return myDisplayType; }
  void DisplayType(std::int32_t value);

  // The next free connection number in three-digit form ("001" when there is none).
  QString NewConnectionTagNumber() const;
  // Removes the presentation's data definitions: version, connection, distribution and
  // display-type tags, and the data settings of every shape.
  void RemoveKorrin();
  // The stored tag-format version; 0 when the presentation has none or it is not a number.
  std::int16_t KorrinVersion() const;
  // The stored product name; "" when there is none.
  QString ProductNameTag() const;

  // Writers of the presentation and slide tags; none of them saves the presentation.
  void SetDisplayType();
  // Replaces every connection tag and Connections by the connections of Value (in its order),
  // loads them, and strips the data settings from slide shapes whose connection is gone.
  void SetConnectionTags(const ConnectionCollection& Value);
  // SlideIndex 0 is the slide master (its tags live on the presentation).
  void SetSlideTags(const clsSlide& SlideProp, std::int16_t SlideIndex);
  void SetDistributionListTags(const QDateTime& TimeStart, const QDateTime& TimeStop,
                               const QStringList& Value);

  // True when a connection of Connections refers to the others through a filter placeholder.
  bool HasSubQueries() const;

  // True when Connections holds a connection under the key; never raises. Used by the fillers
  // so that a shape whose connection has gone is passed over.
  bool ConnectionExists(const QString& Key) const;

  // While the open road runs and has asked "Do you want to refresh the content?" (setting
  // "AskRefreshConfirmation" = "1"): the answer (6 Yes, 7 No, 2 Cancel), which the tag reading
  // and the fill of that road use instead of asking again. Empty at any other time.
  std::optional<std::int32_t> RefreshConfirmationAnswer() const { return refreshAnswer_; }

  // Fills every data shape of the slides, the slide master, the designs and their layouts.
  void FillValues(bool Requery);
  // Reads every connection again, as FillValues(true) does, filling nothing: a show reads its
  // own connections, and the window's refills after it must not go back to older data. A
  // connection that cannot be read keeps its data; the failure goes to the debug log only.
  void ReadConnectionsAgain();
  // Blanks the values the file must not keep. Saved under another folder than its
  // connections last read from, it first keeps the data they read (KeepDataPaths).
  void PrepareSave();
  // Rewrites the relative data paths of every connection (tag and object) that the
  // presentation's move to another folder would lead elsewhere, so that they reach the same
  // files from the new one, and says which it rewrote (no message box in an automation run).
  // Returns the descriptions of those rewritten.
  QStringList KeepDataPaths();
  void PrepareSaveSlide(std::int32_t SlideIndex);

  // Defined with the model's windows (korrin_model_gui), as are CreateOfflinePPT,
  // SetDistributionList and SendPresentation below: the open, fill and save roads link none.
  //
  // The dialog openers the command handlers call by these names. Each shows its dialog modally,
  // centred on the application's window; none reports or raises an error, and a dialog that
  // cannot be created leaves the opener showing nothing. True unless the connection manager was
  // cancelled or could not be shown.
  bool ShowSlideShowProperties();
  // SlideIndex 0 is the slide master.
  void ShowSlideProperties(double SlideIndex);
  // Stamps the version when the page is closed with OK.
  void ShowClockProperties();
  void ShowDataFieldProperties();
  // These two open only for a selection of shapes in the active window.
  void ShowDataObjectProperties();
  void ShowGraphProperties();
  void ShowTableProperties();

  // Makes an off-line copy of a data presentation and leaves it open beside it; a failure is
  // reported (in an automation run: raised). Nothing for any other presentation. In an
  // automation run the presentation is filled first, so the copy shows current values, and
  // the copy is that presentation itself (the run opened it for this alone).
  void CreateOfflinePPT();
  // The copy the last CreateOfflinePPT left open; null when it made none.
  std::shared_ptr<office::Presentation> OfflineCopy() const { return offlineCopy_; }
  // Opens the distribution-list dialog; it writes the distribution tags on OK.
  void SetDistributionList();
  // Saves a copy, blanked as for saving, into the distribution folder and fills the values
  // again; no folder is configured, so it says so and writes nothing.
  void SendPresentation();

 private:
  // The connections the fill loaded, for a copy made in place; null when the copy must load
  // its own.
  std::shared_ptr<ConnectionCollection> LoadedForTheCopy() const;
  void ReadPresentationTags(bool FilteredPass);
  // Each connection's Requery(true), the filtered ones last, each step run through attempt.
  void RequeryConnections(const std::function<void(const std::function<void()>&)>& attempt, bool yieldBetween);
  // Asks the refresh question when the setting wants it (once per open road); true to go on.
  bool RefreshConfirmed();
  class ShowingValues;
  void LoadConnectionTag(const QString& Name, const QString& Value, bool FilteredPass);

  // The presentation and the connections, raising "Object required" when there is none, so a
  // member used before binding fails its step instead of crashing.
  office::Presentation& Bound() const;
  ConnectionCollection& ConnectionsOrRaise() const;

  void DeleteDisplayTypeTags();
  void DeleteSlideTags(std::int16_t SlideIndex);
  void DeleteConnectionTags();
  void DeleteDistributionListTags();

  std::shared_ptr<office::Presentation> myActivePresentation;
  std::shared_ptr<ConnectionCollection> connections_;
  QDateTime presentationStart_;
  QDateTime presentationStop_;
  QStringList distributionList_;
  bool showProgressMeter_ = false;

  std::int32_t myDisplayType = 0;
  std::int32_t mySlideCount = 0;
  std::int32_t myConnectionTagCount = 0;

  std::shared_ptr<office::Presentation> offlineCopy_;

  bool openRoadRunning_ = false;
  std::optional<std::int32_t> refreshAnswer_;
  // The fills around an off-line copy: no refresh the user asked for, and none asked about.
  bool fillingForCopy_ = false;
};

}  // namespace korrin
