// The progress window of long work on a presentation (opening, show start, off-line copy): the
// product's pictures and name, a status line, a bar and Cancel; it collects the work's errors
// and, once the work is complete, turns into an error view with OK and a button for the list.
#pragma once

#include "common/SplashSink.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "platform/AppError.h"
#include "platform/system/Timer.h"

class QKeyEvent;
class QLabel;
class QProgressBar;
class QPushButton;

namespace korrin {

class OfflineRuntime;

namespace office {
class Presentation;
}

class frmSplash : public QDialog, public SplashSink {
  Q_OBJECT

 public:
  explicit frmSplash(QWidget* parent = nullptr);
  ~frmSplash() override;

  int ProgressMaxValue() const override;
  void ProgressMaxValue(int value) override;
  int ProgressValue() const override;
  void ProgressValue(int value) override;
  bool IsCancelled() const override;
  void Message(const QString& value) override;
  bool HasError() const override;
  void AddError(const QString& value) override;

  void Show() override;
  void Hide() override;
  void ShowModal() override;

  // Off-line generation: makes an off-line copy of the presentation, shown modally until the
  // copy is open (untitled, unsaved) beside it; the presentation itself is left as it was. A
  // failure before the window shows is raised; one during the generation is reported in a
  // box, or, in an automation run, which never waits for a user, raised once the window is
  // gone.
  void ActivePresentation(const std::shared_ptr<office::Presentation>& value);
  // The copy a successful generation left open; null otherwise.
  std::shared_ptr<office::Presentation> OfflineCopy() const { return failure_ ? nullptr : copy_; }
  // Releases the presentation (and the copy's reference).
  void Terminate();

  // The pause that keeps a full bar on screen before the window changes.
  static constexpr int kCompletionPauseMs = 250;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void buildControls();
  void Form_Initialize();
  void Form_Load();
  void FitTexts();

  void cmdCancel_Click();
  void cmdClose_Click();
  void cmdErrors_Click();

  void CompletionStep();
  void tmrAction_Timer();
  void Generate();
  void ShowErrorView() const;

  std::shared_ptr<office::Presentation> presentation_;
  std::shared_ptr<office::Presentation> copy_;
  sys::Timer tmrAction;
  std::optional<AppError> failure_;

  QStringList errors_;
  bool hasErrors_ = false;
  bool cancelled_ = false;

  QLabel* Image1 = nullptr;
  QLabel* lblProduct = nullptr;
  QLabel* Image2 = nullptr;
  QLabel* lblWhatIs = nullptr;
  QLabel* lblSplashMessage = nullptr;
  QProgressBar* pbMeter = nullptr;
  QLabel* lblErrors = nullptr;
  QPushButton* cmdErrors = nullptr;
  QPushButton* cmdCancel = nullptr;
  QPushButton* cmdClose = nullptr;
};

// Whether errors of openings that nobody watched (alerts off) went to the error log instead of
// the window since last asked; asking clears it. A show that follows offers them with its own.
bool TakeUnwatchedOpeningErrors();

// A new, hidden progress window.
std::shared_ptr<SplashSink> CreateSplashWindow();
// Makes it the window of the open road and the show start (SplashFactory.h).
void InstallSplashWindow();

}  // namespace korrin
