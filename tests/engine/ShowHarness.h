// A running show without a screen: a show window and view over an opened presentation, an
// application that reports that window while the show runs, and the runtime's side of the show
// (the engine set up from a built model, slide changes and the end delivered as posted events).
#pragma once

#include "runtime/RuntimeFixture.h"

#include "common/DebugLog.h"
#include "common/Settings.h"
#include "connections/BackgroundRead.h"
#include "connections/ConnectionCollection.h"
#include "engine/FrmRuntimeTimer.h"
#include "engine/ShowEngineAdapter.h"
#include "platform/office/ApplicationEvents.h"
#include "platform/office/SlideShowSettings.h"
#include "platform/office/SlideShowView.h"
#include "platform/office/SlideShowWindow.h"
#include "platform/office/SlideShowWindows.h"
#include "platform/office/Slides.h"
#include "platform/registry/Registry.h"
#include "platform/system/Clock.h"

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <stdexcept>

namespace korrin::test {

class FakeShowView : public office::SlideShowView {
 public:
  explicit FakeShowView(std::shared_ptr<office::Presentation> p) : presentation_(std::move(p)) {}
  std::int32_t CurrentShowPosition() override { return position; }
  std::shared_ptr<office::Slide> Slide() override {
    if (failure) failure();
    return presentation_->Slides()->Item(position);
  }
  // The slide changes at once; the show's event comes later, from the event loop.
  void GotoSlide(std::int32_t index, std::int32_t) override {
    position = index;
    gotos.push_back(index);
    if (onMove) sys::post(onMove);
  }
  void Exit() override {
    ++exits;
    if (onExit) sys::post(onExit);
  }
  std::int32_t State() override { return state; }

  std::int32_t position = 1;
  std::int32_t state = 1;
  int exits = 0;
  std::vector<std::int32_t> gotos;
  std::function<void()> onMove, onExit, failure;

 private:
  std::shared_ptr<office::Presentation> presentation_;
};

class FakeShowWindow : public office::SlideShowWindow {
 public:
  FakeShowWindow(std::shared_ptr<office::Presentation> p)
      : presentation_(p), view_(std::make_shared<FakeShowView>(p)) {}
  std::shared_ptr<office::SlideShowView> View() override { return view_; }
  std::shared_ptr<office::Presentation> Presentation() override { return presentation_; }
  void Activate() override { ++activations; }
  std::shared_ptr<FakeShowView> view() const { return view_; }
  int activations = 0;

 private:
  std::shared_ptr<office::Presentation> presentation_;
  std::shared_ptr<FakeShowView> view_;
};

class FakeShowWindows : public office::SlideShowWindows {
 public:
  std::int32_t Count() override { return window ? 1 : 0; }
  std::shared_ptr<office::SlideShowWindow> Item(std::int32_t) override { return window; }
  std::shared_ptr<office::SlideShowWindow> window;
};

// The .pptx application, with the show's window among its slide-show windows.
class ShowApplication : public office::Application {
 public:
  explicit ShowApplication(std::shared_ptr<pptx::PptxApplication> base) : base_(std::move(base)) {}
  QString Version() override { return base_->Version(); }
  void SetVersion(const QString& v) override { base_->SetVersion(v); }
  std::shared_ptr<office::Presentations> Presentations() override { return base_->Presentations(); }
  std::shared_ptr<office::Presentation> ActivePresentation() override { return base_->ActivePresentation(); }
  std::shared_ptr<office::DocumentWindow> ActiveWindow() override { return base_->ActiveWindow(); }
  std::shared_ptr<office::SlideShowWindows> SlideShowWindows() override { return windows; }
  std::shared_ptr<office::DocumentWindows> Windows() override { return base_->Windows(); }
  std::shared_ptr<office::CommandBars> CommandBars() override { return base_->CommandBars(); }
  std::int32_t DisplayAlerts() override { return base_->DisplayAlerts(); }
  void SetDisplayAlerts(std::int32_t v) override { base_->SetDisplayAlerts(v); }
  double Left() override { return base_->Left(); }
  double Top() override { return base_->Top(); }
  double Width() override { return base_->Width(); }
  double Height() override { return base_->Height(); }
  void SetBounds(double l, double t, double w, double h) override { base_->SetBounds(l, t, w, h); }
  void AddEventSink(const std::shared_ptr<office::ApplicationEvents>& s) override { base_->AddEventSink(s); }
  void RemoveEventSink(const std::shared_ptr<office::ApplicationEvents>& s) override { base_->RemoveEventSink(s); }
  std::vector<std::shared_ptr<office::ApplicationEvents>> EventSinks() override { return base_->EventSinks(); }
  std::shared_ptr<FakeShowWindows> windows = std::make_shared<FakeShowWindows>();

 private:
  std::shared_ptr<pptx::PptxApplication> base_;
};

class ShowFixture : public RuntimeFixture {
 protected:
  void SetUp() override {
    RuntimeFixture::SetUp();
    showApp_ = std::make_shared<ShowApplication>(app_);
    gPowerPoint = showApp_;
  }
  void TearDown() override {
    if (engine_) engine_->Unload();
    engine_.reset();
    gDebug = false;
    BackgroundRead::WaitForAll();
    BackgroundRead::SetMode(BackgroundRead::Mode::FollowClock);
    RuntimeFixture::TearDown();
  }

  static void setSetting(const QString& name, const char* value) {
    const QString key = modGlobalFunctions::SettingsKeyPath();
    if (value == nullptr)
      reg::deleteValue(reg::Root::LocalMachine, key, name);
    else
      reg::writeValue(reg::Root::LocalMachine, key, name, reg::Value::string(QString::fromUtf8(value)));
  }

  // Builds the model of the deck and starts its show on slide `first` through the runtime's own
  // hand-over (the model and the timers it chooses), then fills every slide once.
  FrmRuntimeTimer& startShow(const PresentationBuilder& b, std::int32_t first = 1) {
    user_ = open(b);
    return startShowOn(user_, first);
  }
  FrmRuntimeTimer& startShowOn(const std::shared_ptr<office::Presentation>& p, std::int32_t first = 1) {
    runtime_ = std::make_unique<clsRuntime>();
    runtime_->ActivePresentation(p);
    window_ = std::make_shared<FakeShowWindow>(p);
    view_ = window_->view();
    view_->position = first;
    showApp_->windows->window = window_;
    view_->onMove = [this] { slideChanged(); };
    view_->onExit = [this] { showEnded(); };

    runtime_->SavedAtShowStart = savedAtShowStart_;
    ShowEngineAdapter adapter;
    runtime_->HandOver(adapter, window_);
    engine_ = adapter.engine();
    FrmRuntimeTimer& e = *engine_;
    e.Load();
    e.CurrentSlide(first);
    if (beforeFirstRefresh_) beforeFirstRefresh_();
    e.RefreshRange(1, p->Slides()->Count());
    e.Ready = true;
    gSlideShowRunning = true;
    return e;
  }

  // The runtime's side of a slide change: the engine follows unless the engine moved the show
  // itself (a restart of the slide on screen).
  void slideChanged() {
    ++slideEvents_;
    if (!engine_ || gSlideJumpInProgress) return;
    if (engine_->CurrentSlide() != view_->position) engine_->CurrentSlide(view_->position);
  }
  // The end of the show: the runtime drops the engine, also while one of its ticks runs.
  void showEnded() {
    ++endEvents_;
    showApp_->windows->window.reset();
    if (engine_) engine_->Unload();
    engine_.reset();
  }
  // The presenter moves the show.
  void present(std::int32_t slide) {
    view_->GotoSlide(slide, -1);
    clock_->runPosted();
  }

  // Slide 1 scrolls connection 1 (the rows of db) two rows at a time every 3 s; `slides` slides
  // in all.
  static PresentationBuilder scrollingDeck(const QString& db, int slides, int step = 2, int timeMs = 3000) {
    PresentationBuilder b = dataDeck();
    addConnection(b, 1, db, QStringLiteral("SELECT N, V FROM t ORDER BY N"));
    SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
    s.add(textField(QStringLiteral("A"), 1, QStringLiteral("V"), 1));
    scroll(s, 1, step, timeMs);
    for (int i = 2; i <= slides; ++i)
      b.addSlide(QStringLiteral("Blank")).add(ShapeSpec::textBox(QStringLiteral("T"), QStringLiteral("plain")));
    return b;
  }

  QString shown(std::int32_t slide, const QString& shape) { return textOf(user_, slide, shape); }
  bool hidden(std::int32_t slide) {
    return user_->Slides()->Item(slide)->SlideShowTransition()->Hidden() == office::msoTrue;
  }

  void startLog() {
    gDebug = true;
    modDebug::ResetLogClearedFlags();
  }
  // The debug lines written so far that contain `part`.
  QStringList logLines(const QString& part) {
    QFile f(modDebug::DebugLogPath());
    QStringList out;
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n")))
      if (line.contains(part)) out << line.mid(line.indexOf(part));
    return out;
  }

  // A SQLite table "t" (N, V) with the given values, written over the file in place.
  void rewrite(const QString& path, const QStringList& values) {
    QStringList sql{QStringLiteral("DROP TABLE IF EXISTS t"), QStringLiteral("CREATE TABLE t (N INTEGER, V TEXT, Notes TEXT)")};
    for (int i = 0; i < values.size(); ++i)
      sql << QStringLiteral("INSERT INTO t VALUES (%1, '%2', 'n%1')").arg(i + 1).arg(values[i]);
    const QString name = QFileInfo(path).fileName();
    makeDatabase(name, sql);
  }

  std::shared_ptr<ShowApplication> showApp_;
  std::shared_ptr<FakeShowWindow> window_;
  std::shared_ptr<FakeShowView> view_;
  std::shared_ptr<FrmRuntimeTimer> engine_;
  // The deck's saved state at the show's start (-1 lets the engine save automatically).
  double savedAtShowStart_ = 0;
  // Runs between the hand-over and the first refresh of every slide.
  std::function<void()> beforeFirstRefresh_;
  int slideEvents_ = 0;
  int endEvents_ = 0;
};

}  // namespace korrin::test
