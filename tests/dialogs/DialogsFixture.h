// Ground of the slide and slide-show dialog tests: a deck built in code beside real data (a
// text file, a SQLite database, a workbook), opened through the presentation model, and the
// dialogs opened as the model's openers open them: made by class name, given their members,
// centred on the host's window, run modally (a test's script plays the user), terminated.
#pragma once

#include "model/PresentationFixture.h"

#include "connection_dialogs/DialogDriver.h"
#include "connections/ConnectionCollection.h"
#include "connections/clsConnection.h"
#include "model/clsPresentation.h"
#include "platform/system/VirtualClock.h"

#include <QStringList>

#include <functional>
#include <map>
#include <memory>

namespace korrin {
class frmSlidePropertyPage;
class frmSlideShowPropertyPage;
}  // namespace korrin

namespace korrin::test {

class DialogsFixture : public PresentationFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  static void setSetting(const QString& name, const char* value);

  // The data beside the deck. prices.txt: Item and Price, Tab-delimited, for Tea, Coffee, Cocoa. sales.db:
  // Sales(Region, Amount) with six rows. figures.xlsx: sheets "Sheet1" and "My Sheet", each
  // Region | Amount with three rows.
  QString dataDir;
  QString deckPath() const { return dataDir + QStringLiteral("/deck.pptx"); }

  // Stored connection records over that data (paths relative to the deck).
  static QString textRecord(const QString& description);
  static QString databaseRecord(const QString& description, const QString& sql = QStringLiteral("SELECT * FROM Sales"));
  static QString workbookRecord(const QString& description, const QString& sheet = QStringLiteral("Sheet1$"));
  static QString connectionTag(int number);
  // A builder whose presentation holds these connection records (number, record).
  static PresentationBuilder deckWith(const std::vector<std::pair<int, QString>>& connections);

  // Shapes linked to a connection.
  static ShapeSpec linkedText(const QString& name, int connection, double row = 1,
                              const QString& column = QStringLiteral("Item"));
  static ShapeSpec linkedGraph(const QString& name, int connection);
  static ShapeSpec linkedTable(const QString& name, int connection);

  // Saves the builder's deck and opens it with its model (the open road: connections loaded,
  // shapes filled, saved state set).
  void openDeck(const PresentationBuilder& builder);
  // Only binds the model to the opened deck, without the open road.
  void openDeckUnloaded(const PresentationBuilder& builder);
  // Saves, closes and opens the deck again through the open road.
  void saveAndReopen();

  // The connection manager as its opener runs it; the result is "not cancelled".
  bool runConnectionManager(const std::function<void(frmSlideShowPropertyPage&)>& user);
  // The slide dialog as its opener runs it, for slide index (0 the master).
  void runSlideProperties(double slideIndex, const std::function<void(frmSlidePropertyPage&)>& user);

  // The presentation's tags whose names begin with prefix, in order: name -> value.
  std::vector<std::pair<QString, QString>> presentationTags(const QString& prefix) const;
  std::map<QString, QString> slideTags(int slide, const QString& prefix = QStringLiteral("MUNDARIX")) const;
  std::map<QString, QString> shapeTags(int slide, const QString& shape) const;
  std::shared_ptr<office::Shape> shape(int slide, const QString& name) const;

  std::shared_ptr<office::Presentation> deck_;
  std::unique_ptr<clsPresentation> model_;
  std::unique_ptr<sys::VirtualClock> clock_;
};

// The separator of records while "2000FileFormat" is not set.
inline const QString kSep = QStringLiteral("\n");

}  // namespace korrin::test
