// Shared ground of the presentation-model tests: a fake progress window that records what the
// open road asks of it, and a fixture that builds decks with connection tags over real data.
#pragma once

#include "model/PresentationFixture.h"

#include "common/SplashSink.h"
#include "connections/ConnectionCollection.h"
#include "connections/clsConnection.h"
#include "model/clsPresentation.h"
#include "platform/system/VirtualClock.h"
#include "support/FakeSplash.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace korrin::test {


class PresentationModelFixture : public PresentationFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  static void setSetting(const QString& name, const char* value);

  // The progress windows the open road created, in order.
  std::vector<std::shared_ptr<FakeSplash>> splashes_;
  FakeSplash* lastSplash() const { return splashes_.empty() ? nullptr : splashes_.back().get(); }

  QString dir_;
  std::unique_ptr<sys::VirtualClock> clock_;

  // A SQLite database "data.db" with table t(id, name): (1,'a'), (2,'b'), (3,'c').
  QString database();
  // The stored record of a database connection on database() with this SQL.
  QString databaseRecord(const QString& number, const QString& description, const QString& sql);
  // The stored record of a text-file connection on a file that does not exist.
  QString missingFileRecord(const QString& number, const QString& description);

  // Saves and closes the presentation, then opens its file again.
  std::shared_ptr<office::Presentation> reopen(const std::shared_ptr<office::Presentation>& p);

  // A model bound to p through the open road.
  static std::unique_ptr<clsPresentation> openModel(const std::shared_ptr<office::Presentation>& p,
                                                    bool showProgress = false);

  // The keys of the model's connections, in order.
  static QStringList keysOf(const clsPresentation& model);
  static QStringList descriptionsOf(const clsPresentation& model);
};

}  // namespace korrin::test
