// An add-in standing in for the real one in the host's tests and screenshots: on connection it
// builds a toolbar, a menu popup before "&Window" and a popup at the end of each context menu,
// as the real add-in lays them out, in English or German; it counts what the user clicks and
// chooses, and deletes everything on disconnection.
#pragma once

#include "platform/office/ComAddIn.h"
#include "platform/office/CommandBars.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace korrin::test {

class StandInAddIn : public office::ComAddIn {
 public:
  // "en" or "de".
  explicit StandInAddIn(QString language = QStringLiteral("en"));

  void OnConnection(const std::shared_ptr<office::Application>& Application, std::int32_t ConnectMode,
                    const QVariantList& custom) override;
  void OnDisconnection(std::int32_t RemoveMode, const QVariantList& custom) override;
  void OnAddInsUpdate(const QVariantList&) override {}
  void OnStartupComplete(const QVariantList&) override {}
  void OnBeginShutdown(const QVariantList&) override {}

  // What it built.
  std::shared_ptr<office::CommandBar> toolbar;
  std::shared_ptr<office::CommandBarControl> menuPopup;
  std::shared_ptr<office::CommandBarControl> displayPopup;
  std::shared_ptr<office::CommandBarControl> displayCombo;
  std::shared_ptr<office::CommandBarControl> infoButton;  // a caption-style button
  std::shared_ptr<office::CommandBarControl> tableButton;  // FaceId 8
  std::shared_ptr<office::CommandBarControl> clockButton;  // picture and mask
  std::shared_ptr<office::CommandBarControl> offlineButton;  // starts a group, enabled
  std::vector<std::shared_ptr<office::CommandBarControl>> contextPopups;  // Shapes, Pictures, OLE

  // Captions of the clicked buttons, in order; list positions chosen.
  QStringList clicked;
  std::vector<std::int32_t> chosen;

  // The face picture and mask of the clock button (a white mask pixel is transparent).
  static QImage clockPicture();
  static QImage clockMask();

 private:
  std::shared_ptr<office::CommandBarControl> button(const std::shared_ptr<office::CommandBarControls>& controls,
                                                    const QString& caption, bool enabled);

  QString language_;
  std::shared_ptr<office::Application> app_;
};

}  // namespace korrin::test
