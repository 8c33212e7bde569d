// Off-line copies started from the presentation model, and the distribution-list dialog.
#include "model/clsPresentation.h"
#include "platform/system/FileNames.h"

#include "common/DebugLog.h"
#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/InterfaceTexts.h"
#include "common/Message.h"
#include "common/SystemUtilities.h"
#include "common/modOEM.h"
#include "common/ProductPresentation.h"
#include "connections/ConnectionCollection.h"
#include "connections/clsConnection.h"
#include "model/OfflineGeneration.h"
#include "model/frmDistribution.h"
#include "model/frmSplash.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/Presentation.h"
#include "platform/system/Clock.h"
#include "platform/ui/ModalRunner.h"

#include <QScopedValueRollback>

#include <memory>

namespace korrin {

namespace {
const QString kObject = QStringLiteral("clsPresentation");
}  // namespace

// While it lives the presentation shows values, whatever the display type; then what it showed
// before, its saved state too.
class clsPresentation::ShowingValues {
 public:
  explicit ShowingValues(clsPresentation& model) : model_(model), shown_(gDisplayType) {
    if (shown_ == 1) return;
    IgnoringErrors([&] { saved_ = model_.Bound().Saved(); });
    gDisplayType = 1;
    Refill();
  }
  ~ShowingValues() {
    if (shown_ == 1) return;
    gDisplayType = shown_;
    Refill();
    IgnoringErrors([&] { model_.Bound().SetSaved(saved_); });
  }
  ShowingValues(const ShowingValues&) = delete;
  ShowingValues& operator=(const ShowingValues&) = delete;

 private:
  void Refill() {
    const QScopedValueRollback<bool> unasked(model_.fillingForCopy_, true);
    IgnoringErrors([&] { model_.FillValues(false); });
  }
  clsPresentation& model_;
  const std::int32_t shown_;
  std::int32_t saved_ = office::msoTrue;
};

void clsPresentation::CreateOfflinePPT() {
  std::unique_ptr<frmSplash> window;
  try {
    modDebug::WriteLog(0, kObject, QStringLiteral("creatoffppt1"));
    if (!modGlobalFunctions::IsProductPresentation(myActivePresentation)) return;
    offlineCopy_.reset();
    // An automation run opened the presentation without reading or filling it; its copy must
    // show current values, not the blanks a saved file holds.
    if (gAutomationRunning && connections_ && connections_->Count() == 0) {
      ReadPresentationTags(false);
      for (const auto& entry : *connections_) entry.item->Connections(connections_);
      ReadPresentationTags(true);
      FillValues(false);
    }
    if (gAutomationRunning) {
      // No window shows an automation run's progress or waits for its user: the presentation the
      // run opened for itself becomes the copy.
      modDebug::WriteLog(0, kObject, QStringLiteral("creatoffppt2"));
      GenerateOfflineInPlace(myActivePresentation, gSplash.get(), LoadedForTheCopy());
      offlineCopy_ = myActivePresentation;
      modDebug::WriteLog(0, kObject, QStringLiteral("creatoffppt3"));
      return;
    }
    sys::yield();
    modDebug::WriteLog(0, kObject, QStringLiteral("creatoffppt2"));
    // The copy is made from what the window shows, and a copy holds values: a window that shows
    // labels shows values while it is made, and its labels again afterwards.
    const ShowingValues values(*this);
    window = std::make_unique<frmSplash>();
    window->ActivePresentation(myActivePresentation);
    offlineCopy_ = window->OfflineCopy();
    modDebug::WriteLog(0, kObject, QStringLiteral("creatoffppt3"));
    sys::yield();
    window->Terminate();
    window.reset();
  } catch (...) {
    CatchError();
    gOfflineGenerationRunning = false;
    gOfflinePresentation.reset();
    window.reset();
    // An automation run never waits for a user: its caller gets the error.
    if (gAutomationRunning) RaiseKeptError();
    ReportCaughtError(reporter::CreateOfflinePPT);
  }
}

// The connections as the fill loaded them serve the copy, unless one failed (the copy tries
// it again) or the copy reads sub-queries on rows of its own (their results depend on which
// record each filter's connection stands on, which differs after the fill).
std::shared_ptr<ConnectionCollection> clsPresentation::LoadedForTheCopy() const {
  if (!connections_ || HasSubQueries()) return nullptr;
  for (const auto& entry : *connections_)
    if (!entry.item || !entry.item->ConnectionReady()) return nullptr;
  return connections_;
}

void clsPresentation::SetDistributionList() {
  std::unique_ptr<frmDistribution> dialog;
  IgnoringErrors([&] {
    dialog = std::make_unique<frmDistribution>();
    dialog->ActivePresentation(this);
  });
  if (dialog) IgnoringErrors([&] { ui::runModal(*dialog); });
  IgnoringErrors([&] { dialog.reset(); });
}

void clsPresentation::SendPresentation() {
  try {
    const bool saved = Bound().Saved() != office::msoFalse;
    const auto restore = [&] {
      FillValues(false);
      Bound().SetSaved(saved ? office::msoTrue : office::msoFalse);
    };
    SetDisplayType();
    PrepareSave();
    const QString folder = modGlobalFunctions::GetDistributionFolder();
    if (folder.trimmed().isEmpty()) {
      modGlobalFunctions::ShowMessage(txtDistributionFolderNotSpecifiedIn, 48, gProductLongName);
      restore();
      return;
    }
    IgnoringErrors([&] { sys::makeFolders(folder); });
    Bound().SaveCopyAs(folder + QLatin1Char('/') + Bound().Name(), 11, -2);
    restore();
    modGlobalFunctions::ShowMessage(txtPresentationSuccessfullySent, 64, gProductLongName);
  } catch (...) {
    CatchError();
    ReportCaughtError(reporter::SendPresentation);
  }
}

}  // namespace korrin
