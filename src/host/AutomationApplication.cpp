// Off-line copies for an automation client: its own instance, the add-in stood down for the run
// in this process only, every report collected instead of shown, every failure raised.
#include "host/AutomationApplication.h"

#include "common/DebugLog.h"
#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/NoticeSlide.h"
#include "common/ProductPresentation.h"
#include "common/Settings.h"
#include "common/SplashSink.h"
#include "common/SystemUtilities.h"
#include "host/Application.h"
#include "model/clsPresentation.h"
#include "platform/AppError.h"
#include "platform/office/OfficeApplication.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/system/FileNames.h"
#include "platform/ui/InputBox.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Pickers.h"

#include <QDialog>
#include <QStringList>

#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korrin::host {

namespace {

const QString kObject = QStringLiteral("Application");
const QString kSource = QStringLiteral("KR11ENT.Application");

void Log(const QString& line) {
  IgnoringErrors([&] { modDebug::WriteLog(0, kObject, line); });
}

[[noreturn]] void Fail(std::int32_t number, const QString& description) { throw AppError(number, kSource, description); }

QString Described(const std::exception& e) {
  if (const auto* app = dynamic_cast<const AppError*>(&e)) return app->description();
  return QString::fromLocal8Bit(e.what());
}

// Collects what the fill and the generation report; nothing is ever shown.
class CollectingSplash : public SplashSink {
 public:
  void AddError(const QString& value) override { errors << value; }
  void Message(const QString&) override {}
  int ProgressValue() const override { return value_; }
  void ProgressValue(int value) override {
    if (value >= 0 && value <= max_) value_ = value;
  }
  int ProgressMaxValue() const override { return max_; }
  void ProgressMaxValue(int value) override {
    max_ = value;
    value_ = 0;
  }
  bool IsCancelled() const override { return false; }
  bool HasError() const override { return !errors.isEmpty(); }
  void Show() override {}
  void Hide() override {}
  void ShowModal() override {}

  QStringList errors;

 private:
  int value_ = 0;
  int max_ = 0;
};

// The user interface of one call: boxes are answered at once (a question with Yes: the client
// asked for what it asks about) and their errors kept; the off-line driver's progress window runs
// its loop without appearing on a screen; any other dialog, picker or input box is cancelled.
class AutomationUi : public ui::MessageService,
                     public ui::ModalService,
                     public ui::PickerService,
                     public ui::InputService {
 public:
  AutomationUi()
      : prevMessage_(ui::setMessageService(this)),
        prevModal_(ui::setModalService(this)),
        prevPicker_(ui::setPickerService(this)),
        prevInput_(ui::setInputService(this)) {}
  ~AutomationUi() override {
    ui::setMessageService(prevMessage_);
    ui::setModalService(prevModal_);
    ui::setPickerService(prevPicker_);
    ui::setInputService(prevInput_);
  }
  AutomationUi(const AutomationUi&) = delete;
  AutomationUi& operator=(const AutomationUi&) = delete;

  std::int32_t showMessage(const ui::MessageRequest& request) override {
    Log(QStringLiteral("box: ") + request.prompt);
    if (request.icon() == ui::vbCritical) errors << request.prompt;
    switch (request.buttonSet()) {
      case ui::vbYesNo:
      case ui::vbYesNoCancel:
        return ui::vbYes;
      case ui::vbOKOnly:
      case ui::vbOKCancel:
        return ui::vbOK;
      case ui::vbRetryCancel:
        return ui::vbCancel;
      default:
        return ui::vbAbort;
    }
  }
  int runModal(QDialog& dialog) override {
    // The driver's window ends its own loop when the copy is made or has failed.
    if (gOfflineGenerationRunning && dynamic_cast<SplashSink*>(&dialog)) {
      dialog.setAttribute(Qt::WA_DontShowOnScreen, true);
      return dialog.exec();
    }
    Log(QStringLiteral("dialog cancelled: ") + QString::fromLatin1(dialog.metaObject()->className()));
    return QDialog::Rejected;
  }
  QString pick(QWidget*, const ui::PickRequest&) override { return QString(); }
  std::optional<QString> ask(QWidget*, const ui::InputRequest&) override { return std::nullopt; }

  QStringList errors;

 private:
  ui::MessageService* prevMessage_;
  ui::ModalService* prevModal_;
  ui::PickerService* prevPicker_;
  ui::InputService* prevInput_;
};

// Where the copy goes, checked before anything is opened.
QString TargetPath(const QString& deck, const QString& destinationFolder) {
  if (destinationFolder.isEmpty()) {
    QString prefix = QStringLiteral("krgen");
    const QString reserved = modGlobalFunctions::CreateTempFileName(prefix);
    if (reserved.isEmpty()) Fail(kErrPathNotFound, QStringLiteral("no temporary file could be made for the copy"));
    return reserved;
  }
  // By the folder name's own bytes, which need not be UTF-8, as the deck's name is taken.
  const QByteArray folderName = sys::encodeFileName(destinationFolder);
  struct stat folderStatus {};
  if (::stat(folderName.constData(), &folderStatus) != 0)
    Fail(kErrPathNotFound, QStringLiteral("the folder %1 does not exist").arg(destinationFolder));
  if (!S_ISDIR(folderStatus.st_mode)) Fail(kErrPathNotFound, QStringLiteral("%1 is not a folder").arg(destinationFolder));
  if (::faccessat(AT_FDCWD, folderName.constData(), W_OK, AT_EACCESS) != 0)
    Fail(kErrPermissionDenied, QStringLiteral("the folder %1 cannot be written").arg(destinationFolder));
  const QString target = sys::absoluteFileName(destinationFolder) + QLatin1Char('/') + sys::lastNameOf(deck);
  // By the names' own bytes, which need not be UTF-8.
  struct stat targetStatus {}, deckStatus {};
  const bool exists = ::stat(sys::encodeFileName(target).constData(), &targetStatus) == 0;
  if (exists && ::stat(sys::encodeFileName(deck).constData(), &deckStatus) == 0 &&
      targetStatus.st_dev == deckStatus.st_dev && targetStatus.st_ino == deckStatus.st_ino)
    Fail(kErrInvalidArgument,
         QStringLiteral("the copy would replace the presentation itself (%1); name another folder").arg(deck));
  if (exists && !S_ISREG(targetStatus.st_mode))
    Fail(kErrPermissionDenied, QStringLiteral("%1 exists and is not a file").arg(target));
  return target;
}

// Puts the process back as the call found it, whatever happened.
class CallScope {
 public:
  CallScope() : previousPowerPoint_(gPowerPoint), previousSplash_(gSplash), previousDisplayType_(gDisplayType) {
    gAutomationRunning = true;
    // The stood-down open road never sets it, and a fresh process would fill names, not values.
    gDisplayType = 1;
    // Other add-in instances stand aside; a value in the machine hive would outlive a killed run.
    modGlobalFunctions::SetProcessSettingValue(QStringLiteral("Disabled"), QStringLiteral("1"));
  }
  ~CallScope() {
    Log(QStringLiteral("fi 1"));
    for (auto it = opened.rbegin(); it != opened.rend(); ++it) {
      IgnoringErrors([&] {
        (*it)->SetSaved(office::msoTrue);
        (*it)->Close();
      });
    }
    opened.clear();
    Log(QStringLiteral("fi 8"));
    if (host) {
      IgnoringErrors([&] { host->UnInitHandler(); });
      host.reset();
    }
    Log(QStringLiteral("fi 9"));
    instance.reset();
    gPowerPoint = previousPowerPoint_;
    gSplash = previousSplash_;
    gDisplayType = previousDisplayType_;
    gOfflineGenerationRunning = false;
    gOfflinePresentation.reset();
    gAutomationRunning = false;
    Log(QStringLiteral("fi 10"));
    modGlobalFunctions::SetProcessSettingValue(QStringLiteral("Disabled"), QString());
  }
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

  std::shared_ptr<office::Application> instance;
  std::unique_ptr<Application> host;
  std::vector<std::shared_ptr<office::Presentation>> opened;

 private:
  std::shared_ptr<office::Application> previousPowerPoint_;
  std::shared_ptr<SplashSink> previousSplash_;
  std::int32_t previousDisplayType_;
};

}  // namespace

AutomationApplication::AutomationApplication(InstanceFactory newInstance) : newInstance_(std::move(newInstance)) {}

QString AutomationApplication::CreateOfflinePresentation2(const QString&, const QString&) { return QString(); }

QString AutomationApplication::CreateOfflinePresentation(const QString& Presentation, const QString& DestinationFolder) {
  if (gAutomationRunning || gOfflineGenerationRunning)
    Fail(kErrUnspecified, QStringLiteral("another off-line copy is being made in this process"));
  if (Presentation.isEmpty()) Fail(kErrInvalidArgument, QStringLiteral("no presentation named"));
  // By the name's own bytes, which need not be UTF-8.
  const QByteArray deckName = sys::encodeFileName(Presentation);
  struct stat deckStatus {};
  if (::stat(deckName.constData(), &deckStatus) != 0)
    Fail(kErrFileNotFound, QStringLiteral("cannot open %1: the file does not exist").arg(Presentation));
  if (!S_ISREG(deckStatus.st_mode) || ::access(deckName.constData(), R_OK) != 0)
    Fail(kErrPermissionDenied, QStringLiteral("cannot open %1: not a readable file").arg(Presentation));
  const QString target = TargetPath(Presentation, DestinationFolder);
  if (!newInstance_) Fail(kErrObjectRequired, QStringLiteral("no application instance can be made"));

  AutomationUi ui;
  CallScope call;
  Log(QStringLiteral("gppApp CreateOfflinePresentation"));
  call.instance = newInstance_();
  if (!call.instance) Fail(kErrObjectRequired, QStringLiteral("no application instance could be made"));
  gPowerPoint = call.instance;
  Log(QStringLiteral("2"));
  call.host = std::make_unique<Application>();
  call.host->InitHandler(call.instance);
  // Start-up in automation mode leaves both to the caller.
  call.host->gppApp = call.instance;
  gPowerPoint = call.instance;
  Log(QStringLiteral("6 ") + Presentation);

  const auto collected = std::make_shared<CollectingSplash>();
  gSplash = collected;
  clsPresentation model;
  model.ShowProgressMeter(false);
  std::shared_ptr<office::Presentation> presentation;
  try {
    presentation = call.instance->Presentations()->Open(sys::absoluteFileName(Presentation), office::msoFalse, office::msoFalse,
                                                        office::msoFalse);
  } catch (const std::exception& e) {
    Fail(kErrFileNotFound, QStringLiteral("cannot open %1: %2").arg(Presentation, Described(e)));
  }
  call.opened.push_back(presentation);
  // Opened as the host's open handler opens a presentation: the copy is made of the deck the
  // user sees, without the notice slide a save put first.
  modGlobalFunctions::RemoveKorrinViewerSlide(presentation);
  model.ActivePresentation(presentation);
  Log(QStringLiteral("7"));

  if (!modGlobalFunctions::IsProductPresentation(presentation))
    Fail(kErrInvalidArgument,
         QStringLiteral("%1 is not a data presentation: it holds no data settings to make an off-line copy of")
             .arg(Presentation));
  try {
    model.CreateOfflinePPT();
  } catch (const std::exception& e) {
    Fail(AppError::inAppRange(gErrNumber) ? static_cast<std::int32_t>(gErrNumber) : kErrUnspecified,
         QStringLiteral("the off-line copy of %1 could not be made: %2").arg(Presentation, Described(e)));
  }
  const std::shared_ptr<office::Presentation> copy = model.OfflineCopy();
  if (copy && copy != presentation) call.opened.push_back(copy);
  Log(QStringLiteral("8"));
  // A copy with a value missing is no copy of current values.
  const QStringList errors = collected->errors + ui.errors;
  if (!errors.isEmpty()) {
    constexpr qsizetype kNamed = 3;
    QString text = errors.mid(0, kNamed).join(QStringLiteral("; "));
    if (errors.size() > kNamed) text += QStringLiteral("; and %1 more").arg(errors.size() - kNamed);
    Fail(kErrUnspecified, QStringLiteral("the off-line copy of %1 was not written: %2").arg(Presentation, text));
  }
  if (!copy) Fail(kErrUnspecified, QStringLiteral("the off-line copy of %1 was not made").arg(Presentation));

  Log(QStringLiteral("copyfile:") + target);
  try {
    copy->SaveCopyAs(target);
  } catch (const std::exception& e) {
    Fail(kErrPermissionDenied,
         QStringLiteral("the off-line copy of %1 cannot be written: %2").arg(Presentation, Described(e)));
  }
  Log(QStringLiteral("CreateOfflinePresentation fullname:") + target);
  return target;
}

}  // namespace korrin::host
