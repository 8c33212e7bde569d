// The add-in connected to a .pptx application as the host program connects it, with helpers
// that raise the host's events as the host does (open, new, close, save, window activation,
// selection), find the controls the add-in built, and build data decks over a real SQLite file.
#pragma once

#include "model/PresentationFixture.h"

#include "host/Application.h"
#include "host/Connect.h"
#include "platform/office/ApplicationEvents.h"
#include "platform/office/CommandBars.h"
#include "platform/office/DocumentWindow.h"
#include "platform/office/Selection.h"
#include "support/FakeSplash.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace korrin::sys {
class VirtualClock;
}

namespace korrin::test {

class HostFixture : public PresentationFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  static void setSetting(const QString& name, const char* value);
  // The clock every test runs on; timers fire only when a test advances it.
  static sys::VirtualClock& clock();
  static void setOemSetting(const QString& name, const char* value);

  // The add-in connected (OnConnection) and disconnected (OnDisconnection).
  void connect();
  void disconnect();
  host::Application& addin() const { return *connect_->CurrentApplication(); }

  // Events as the host raises them.
  std::shared_ptr<office::Presentation> openFile(const QString& path, bool readOnly = false);
  std::shared_ptr<office::Presentation> openDeck(const PresentationBuilder& builder,
                                                 const QString& name = QStringLiteral("deck.pptx"));
  std::shared_ptr<office::Presentation> newPresentation();
  void close(const std::shared_ptr<office::Presentation>& p);
  // PresentationSave to every sink, then the host's own write unless a handler wrote the file.
  void save(const std::shared_ptr<office::Presentation>& p);
  void activate(const std::shared_ptr<office::Presentation>& p);
  // Selects the shapes (1-based indexes on the slide) in the active window, as a click does.
  void select(const std::shared_ptr<office::Presentation>& p, std::vector<std::int32_t> shapes,
              std::int32_t slide = 1);
  void selectNothing();

  // The add-in's controls as the host draws them.
  std::shared_ptr<office::CommandBar> toolbar() const;
  std::shared_ptr<office::CommandBarControl> menuPopup() const;
  std::shared_ptr<office::CommandBarControl> contextPopup(const QString& bar) const;
  std::shared_ptr<office::CommandBarControl> toolbarControl(const QString& caption) const;
  std::shared_ptr<office::CommandBarControl> menuItem(const QString& caption) const;
  static QStringList captions(const std::shared_ptr<office::CommandBarControls>& controls);
  // Captions of the enabled controls.
  static QStringList enabledCaptions(const std::shared_ptr<office::CommandBarControls>& controls);

  // A data deck whose connection "001" ("Sales") reads t(Revenue, Region): (10.5,'North'),
  // (20,'South'), again every refreshRate ms during a show (0: never); slide 1 holds the given
  // shapes.
  PresentationBuilder dataDeck(std::vector<ShapeSpec> shapes, bool withConnection = true, double refreshRate = 0);
  static ShapeSpec textField(const QString& name, const QString& key, const QString& column, int row);
  // A shape whose settings name a source type and an absent connection, so no fill touches it.
  static ShapeSpec kindOf(const QString& name, int sourceType);
  static QString textOf(const std::shared_ptr<office::Shape>& shape);
  QString database();

  std::unique_ptr<host::Connect> connect_;
  std::vector<std::shared_ptr<FakeSplash>> splashes_;
  std::vector<QString> opened_;  // addresses handed to the browser
  QString dir_;
};

}  // namespace korrin::test
