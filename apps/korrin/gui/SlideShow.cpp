#include "SlideShow.h"
#include "Try.h"

#include "HostEvents.h"
#include "ShowControls.h"

#include "platform/office/ApplicationEvents.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/Slide.h"
#include "platform/office/SlideShowSettings.h"
#include "platform/office/SlideShowTransition.h"
#include "platform/office/Slides.h"
#include "platform/pptx/PptxApplication.h"
#include "platform/pptx/PptxPresentation.h"
#include "platform/render/SlideView.h"
#include "platform/system/Clock.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace korrin::gui {

namespace {

qint64 NowMs() { return sys::Now().toMSecsSinceEpoch(); }

}  // namespace

SlideShow::SlideShow(std::shared_ptr<pptx::PptxApplication> app, std::shared_ptr<pptx::PptxPresentation> presentation)
    : app_(std::move(app)), presentation_(std::move(presentation)) {
  advance_.setOnTimer([this] { advanceTick(); });
}

SlideShow::~SlideShow() = default;

std::shared_ptr<SlideShow> SlideShow::start(const std::shared_ptr<pptx::PptxApplication>& app,
                                            const std::shared_ptr<pptx::PptxPresentation>& presentation,
                                            std::int32_t from) {
  std::shared_ptr<SlideShow> show(new SlideShow(app, presentation));
  Try([&] {
    const auto settings = presentation->SlideShowSettings();
    show->kiosk_ = settings->ShowType() == office::ppShowTypeKiosk;
    // A kiosk show has nobody to restart it.
    show->loop_ = show->kiosk_ || settings->LoopUntilStopped() != office::msoFalse;
    show->useTimings_ = settings->AdvanceMode() != office::ppSlideShowManualAdvance;
  });
  std::int32_t first = show->nextShown(std::max(from, 1) - 1);
  if (first == 0) first = std::min(std::max(from, 1), std::max(show->slideCount(), 1));
  show->setCurrent(first);
  app->addShowWindow(show);
  // Events already posted arrive even when the show ends meanwhile, in the order of the moves.
  sys::post([s = show, app] {
    raiseEvent(*app, [&](office::ApplicationEvents& e) { e.SlideShowBegin(s); });
    raiseEvent(*app, [&](office::ApplicationEvents& e) { e.SlideShowNextSlide(s); });
  });
  show->armAdvance();
  return show;
}

std::shared_ptr<office::Presentation> SlideShow::Presentation() { return presentation_; }

void SlideShow::Activate() {
  if (screen_) {
    screen_->raise();
    screen_->activateWindow();
  }
}

std::shared_ptr<office::Slide> SlideShow::Slide() { return presentation_->Slides()->Item(current()); }

void SlideShow::setCurrent(std::int32_t index) {
  currentIndex_ = index;
  currentId_ = 0;
  Try([&] { currentId_ = presentation_->Slides()->Item(index)->SlideID(); });
}

std::int32_t SlideShow::current() {
  if (currentId_ == 0) return currentIndex_;
  std::int32_t index = 0;
  Try([&] { index = presentation_->Slides()->FindBySlideID(currentId_)->SlideIndex(); });
  if (index > 0) return currentIndex_ = index;
  const std::int32_t count = slideCount();
  if (count == 0) return currentIndex_;
  setCurrent(std::min(std::max(currentIndex_, 1), count));
  if (ended_) return currentIndex_;
  armAdvance();
  if (screen_) screen_->slideChanged();
  postNextSlideEvent();
  return currentIndex_;
}

std::int32_t SlideShow::slideCount() {
  std::int32_t n = 0;
  Try([&] { n = presentation_->Slides()->Count(); });
  return n;
}

bool SlideShow::isHidden(std::int32_t index) {
  bool hidden = false;
  Try([&] { hidden = presentation_->Slides()->Item(index)->SlideShowTransition()->Hidden() != office::msoFalse; });
  return hidden;
}

std::int32_t SlideShow::nextShown(std::int32_t after) {
  const std::int32_t n = slideCount();
  for (std::int32_t i = after + 1; i <= n; ++i)
    if (!isHidden(i)) return i;
  return 0;
}

std::int32_t SlideShow::previousShown(std::int32_t before) {
  for (std::int32_t i = before - 1; i >= 1; --i)
    if (!isHidden(i)) return i;
  return 0;
}

void SlideShow::postNextSlideEvent() {
  sys::post([s = shared_from_this(), app = app_] {
    raiseEvent(*app, [&](office::ApplicationEvents& e) { e.SlideShowNextSlide(s); });
  });
}

void SlideShow::moveTo(std::int32_t index) {
  if (ended_) return;
  setCurrent(index);
  armAdvance();
  if (screen_) screen_->slideChanged();
  postNextSlideEvent();
}

// A jump to a hidden slide shows it, as a jump by number does.
void SlideShow::GotoSlide(std::int32_t index, std::int32_t) {
  if (ended_) return;
  if (index < 1 || index > slideCount()) return;
  moveTo(index);
}

void SlideShow::next() {
  if (ended_) return;
  std::int32_t to = nextShown(current());
  if (to == 0 && loop_) to = nextShown(0);
  if (to == 0) {
    Exit();
    return;
  }
  moveTo(to);
}

void SlideShow::previous() {
  if (const std::int32_t to = previousShown(current())) moveTo(to);
}

void SlideShow::first() {
  if (const std::int32_t to = nextShown(0)) moveTo(to);
}

void SlideShow::last() {
  if (const std::int32_t to = previousShown(slideCount() + 1)) moveTo(to);
}

void SlideShow::advanceByUser(bool byClick) {
  if (ended_ || (byClick && kiosk_)) return;
  bool onClick = true;
  Try([&] { onClick = Slide()->SlideShowTransition()->AdvanceOnClick() != office::msoFalse; });
  if (onClick) next();
}

void SlideShow::Exit() {
  if (ended_) return;
  ended_ = true;
  state_ = office::ppSlideShowDone;
  advance_.setEnabled(false);
  app_->removeShowWindow(this);
  auto self = shared_from_this();
  auto app = app_;
  auto presentation = presentation_;
  sys::post([self, app, presentation] {
    raiseEvent(*app, [&](office::ApplicationEvents& e) { e.SlideShowEnd(presentation); });
    if (const auto ended = std::move(self->onEnded_)) ended();
  });
  if (screen_) screen_->showEnded();
}

void SlideShow::SetState(std::int32_t state) {
  if (ended_ || (state != office::ppSlideShowRunning && state != office::ppSlideShowPaused)) return;
  if (state == state_) return;
  state_ = state;
  // A resumed slide gets its whole time again.
  armAdvance();
  if (screen_) screen_->stateChanged();
}

void SlideShow::SetPointerType(std::int32_t type) {
  pointerType_ = type;
  if (screen_) screen_->pointerChanged();
}

void SlideShow::armAdvance() {
  advance_.setEnabled(false);
  advanceDue_ = 0;
  if (ended_ || state_ != office::ppSlideShowRunning || !useTimings_ || current() < 1) return;
  double seconds = -1;
  Try([&] {
    const auto t = Slide()->SlideShowTransition();
    if (t->AdvanceOnTime() != office::msoFalse) seconds = t->AdvanceTime();
  });
  if (seconds < 0) return;
  advanceDue_ = NowMs() + static_cast<qint64>(std::llround(seconds * 1000));
  advance_.setInterval(static_cast<int>(std::clamp<qint64>(advanceDue_ - NowMs(), 1, sys::Timer::kMaxInterval)));
  advance_.setEnabled(true);
}

// Long times are counted in steps the timer can hold.
void SlideShow::advanceTick() {
  if (advanceDue_ == 0) return;
  const qint64 left = advanceDue_ - NowMs();
  if (left > 0) {
    advance_.setInterval(static_cast<int>(std::clamp<qint64>(left, 1, sys::Timer::kMaxInterval)));
    return;
  }
  next();
}

void SlideShow::setScreen(SlideShowScreen* screen) { screen_ = screen; }

SlideShowScreen::SlideShowScreen(std::shared_ptr<SlideShow> show, QScreen* screen) : show_(std::move(show)) {
  setObjectName(QStringLiteral("slideShowWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Slide Show"));
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);
  view_ = new render::SlideView(this);
  view_->setPalette(black);
  view_->setAttribute(Qt::WA_TransparentForMouseEvents);
  controls_ = new ShowControls(view_);
  setFocusPolicy(Qt::StrongFocus);
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (screen) setGeometry(screen->geometry());
  show_->setScreen(this);
  slideChanged();
  pointerChanged();
}

SlideShowScreen::~SlideShowScreen() {
  if (show_ && show_->screen() == this) show_->setScreen(nullptr);
  if (show_) show_->Exit();
}

void SlideShowScreen::slideChanged() {
  std::shared_ptr<office::Slide> slide;
  Try([&] { slide = show_->Slide(); });
  view_->setSlide(slide);
  controls_->setPaused(show_->State() == office::ppSlideShowPaused);
  controls_->setSlide(slide);
}

void SlideShowScreen::stateChanged() { controls_->setPaused(show_->State() == office::ppSlideShowPaused); }

void SlideShowScreen::pointerChanged() {
  if (show_->PointerType() == office::ppSlideShowPointerAlwaysHidden) {
    setCursor(Qt::BlankCursor);
  } else {
    unsetCursor();
  }
}

void SlideShowScreen::showEnded() {
  controls_->setSlide(nullptr);
  view_->setSlide(nullptr);
  close();
}

void SlideShowScreen::resizeEvent(QResizeEvent*) {
  view_->setGeometry(rect());
  controls_->relayout();
}

void SlideShowScreen::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    typed_ += QChar(u'0' + (key - Qt::Key_0));
    return;
  }
  const QString typed = typed_;
  typed_.clear();
  switch (key) {
    case Qt::Key_Escape:
      show_->Exit();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (!typed.isEmpty()) {
        show_->GotoSlide(typed.toInt());
      } else {
        show_->advanceByUser(false);
      }
      return;
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Space:
    case Qt::Key_PageDown:
    case Qt::Key_N:
      show_->advanceByUser(false);
      return;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_PageUp:
    case Qt::Key_Backspace:
    case Qt::Key_P:
      show_->previous();
      return;
    case Qt::Key_Home:
      show_->first();
      return;
    case Qt::Key_End:
      show_->last();
      return;
    case Qt::Key_S:
      show_->SetState(show_->State() == office::ppSlideShowPaused ? office::ppSlideShowRunning
                                                                  : office::ppSlideShowPaused);
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void SlideShowScreen::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) show_->advanceByUser(true);
}

}  // namespace korrin::gui
