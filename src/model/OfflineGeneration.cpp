// The steps of an off-line generation, with and without the progress window.
#include "model/OfflineGeneration.h"

#include "common/AppErrors.h"
#include "common/DebugLog.h"
#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/InterfaceTexts.h"
#include "common/SplashSink.h"
#include "common/SystemUtilities.h"
#include "model/OfflineRuntime.h"
#include "platform/AppError.h"
#include "platform/office/OfficeApplication.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/system/Clock.h"

namespace korrin {
namespace {

void DriverLog(const QString& text) { modDebug::WriteLog(2, QStringLiteral("frmSplash"), text); }

std::unique_ptr<OfflineRuntime> NewRuntime() {
  if (!OfflineRuntimeFactoryHook())
    throw AppError(kErrObjectRequired, AddInErrorSource(u"frmSplash"),
                   QStringLiteral("Off-line copies cannot be made: no runtime is installed."));
  return OfflineRuntimeFactoryHook()();
}

}  // namespace

std::shared_ptr<office::Presentation> GenerateOfflineCopy(const std::shared_ptr<office::Presentation>& presentation,
                                                          SplashSink& progress) {
  QString prefix;
  const QString reserved = modGlobalFunctions::CreateTempFileName(prefix);
  if (reserved.isEmpty())
    throw AppError(kErrPathNotFound, AddInErrorSource(u"frmSplash"),
                   QStringLiteral("No temporary file could be made for the copy."));
  const QString base = reserved.left(reserved.size() - 4);
  // This platform writes the name it is given; the extension of the default format is added
  // here.
  presentation->SaveCopyAs(base + QStringLiteral(".pptx"));
  progress.ProgressValue(progress.ProgressValue() + 1);
  sys::yield();

  QString extension = modDeclares::GetFileExtension(presentation->FullName());
  DriverLog(QStringLiteral("CreateOfflinePresentation filename ") + base + QStringLiteral(" ") + extension);
  for (const QString& candidate : {extension, QStringLiteral(".ppt"), QStringLiteral(".pptx")}) {
    DriverLog(QStringLiteral("Trying for ") + base + candidate);
    if (modGlobalFunctions::GetFileState(base + candidate) == 1) {
      DriverLog(QStringLiteral("Presentation exists ") + base + candidate);
      extension = candidate;
      break;
    }
    DriverLog(QStringLiteral("Presentation does not exist ") + base + candidate);
  }
  DriverLog(QStringLiteral("Opening ") + base + extension);
  const std::shared_ptr<office::Presentation> copy =
      presentation->Application()->Presentations()->Open(base + extension, office::msoFalse, office::msoTrue,
                                                         office::msoTrue);
  try {
    sys::yield();
    progress.ProgressValue(progress.ProgressValue() + 1);

    const std::unique_ptr<OfflineRuntime> runtime = NewRuntime();
    runtime->ActivePresentation(copy);
    const int done = progress.ProgressValue();
    progress.ProgressMaxValue(static_cast<int>(runtime->SlideCount(true)) + 2);
    progress.ProgressValue(done);
    sys::yield();
    progress.ProgressValue(progress.ProgressValue() + 1);
    progress.Message(txtProcessingSlides);
    runtime->CreateOfflinePPT(&progress);
    sys::yield();
  } catch (...) {
    // A copy half made, with stale values and its data settings, is no copy to keep or save.
    IgnoringErrors([&] { copy->Close(); });
    throw;
  }
  return copy;
}

void GenerateOfflineInPlace(const std::shared_ptr<office::Presentation>& presentation, SplashSink* progress,
                            std::shared_ptr<ConnectionCollection> loaded) {
  struct Flags {
    explicit Flags(const std::shared_ptr<office::Presentation>& p) {
      gOfflineGenerationRunning = true;
      gOfflinePresentation = p;
    }
    ~Flags() {
      gOfflineGenerationRunning = false;
      gOfflinePresentation.reset();
    }
    Flags(const Flags&) = delete;
    Flags& operator=(const Flags&) = delete;
  } flags(presentation);
  // Whatever the client's process has queued runs before the copy is made, as it does when the
  // window starts its work.
  sys::yield();
  DriverLog(QStringLiteral("CreateOfflinePresentation in place ") + presentation->FullName());
  // The parts the copy adds get the names they get in a copy written and opened again.
  presentation->ReleaseRemovedPartNames();
  const std::unique_ptr<OfflineRuntime> runtime = NewRuntime();
  if (loaded) runtime->UseLoadedConnections(std::move(loaded));
  runtime->ActivePresentation(presentation);
  if (progress) progress->Message(txtProcessingSlides);
  runtime->CreateOfflinePPT(progress);
}

}  // namespace korrin
