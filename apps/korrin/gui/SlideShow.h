// A running slide show: the show's state (slide on screen, pause, pointer, the advance after a
// slide's time) as the add-ins see it through SlideShowWindow and SlideShowView, and the
// full-screen window that shows it. Show events are posted, never raised from inside a move.
#pragma once

#include "platform/office/SlideShowView.h"
#include "platform/office/SlideShowWindow.h"
#include "platform/system/Timer.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QScreen;

namespace korrin::pptx {
class PptxApplication;
class PptxPresentation;
}  // namespace korrin::pptx

namespace korrin::render {
class SlideView;
}

namespace korrin::gui {

class ShowControls;
class SlideShowScreen;

class SlideShow : public office::SlideShowWindow,
                  public office::SlideShowView,
                  public std::enable_shared_from_this<SlideShow> {
 public:
  // Registers the show with the application (its presentation becomes the active one) and posts
  // SlideShowBegin and the first SlideShowNextSlide. from: 1-based slide to start at (the next
  // shown slide from there).
  static std::shared_ptr<SlideShow> start(const std::shared_ptr<pptx::PptxApplication>& app,
                                          const std::shared_ptr<pptx::PptxPresentation>& presentation,
                                          std::int32_t from = 1);
  ~SlideShow() override;

  // SlideShowWindow.
  std::shared_ptr<office::SlideShowView> View() override { return shared_from_this(); }
  std::shared_ptr<office::Presentation> Presentation() override;
  void Activate() override;

  // SlideShowView. A whole presentation is shown, so the position is the slide index.
  std::int32_t CurrentShowPosition() override { return current(); }
  std::shared_ptr<office::Slide> Slide() override;
  void GotoSlide(std::int32_t index, std::int32_t resetSlide = -1) override;
  void Exit() override;
  std::int32_t State() override { return state_; }
  void SetState(std::int32_t state) override;
  std::int32_t PointerType() override { return pointerType_; }
  void SetPointerType(std::int32_t type) override;

  // The presenter's moves. Next and previous skip hidden slides; past the last, a looping
  // (or kiosk) show starts again and any other ends.
  void next();
  void previous();
  void first();
  void last();
  // A click or an advance key: only where the slide advances on click, never in a kiosk show.
  void advanceByUser(bool byClick);
  bool kiosk() const { return kiosk_; }
  bool ended() const { return ended_; }
  // The ID of the slide on screen; once the show ended, of the last one it showed (0: none).
  std::int32_t shownSlideId() const { return currentId_; }

  // Runs once the show's end has reached the add-ins (after what they do then, the offer of
  // the error log among it).
  void setOnEnded(std::function<void()> ended) { onEnded_ = std::move(ended); }

  // The window that draws the show (null: none, as in tests of the show alone).
  void setScreen(SlideShowScreen* screen);
  SlideShowScreen* screen() const { return screen_; }

 private:
  SlideShow(std::shared_ptr<pptx::PptxApplication> app, std::shared_ptr<pptx::PptxPresentation> presentation);
  std::int32_t slideCount();
  bool isHidden(std::int32_t index);
  std::int32_t nextShown(std::int32_t after);
  std::int32_t previousShown(std::int32_t before);
  void moveTo(std::int32_t index);
  void armAdvance();
  void advanceTick();
  void postNextSlideEvent();
  // The index of the slide on screen now. The show holds that slide by its ID, so slides
  // inserted or removed elsewhere (the notice slide of a save) leave it where it is; when the
  // slide itself goes, the show stands on the one that took its place.
  std::int32_t current();
  void setCurrent(std::int32_t index);

  std::shared_ptr<pptx::PptxApplication> app_;
  std::shared_ptr<pptx::PptxPresentation> presentation_;
  std::int32_t currentId_ = 0;
  std::int32_t currentIndex_ = 0;  // where the slide was when last seen
  std::int32_t state_ = office::ppSlideShowRunning;
  std::int32_t pointerType_ = 1;
  bool kiosk_ = false;
  bool loop_ = false;
  bool useTimings_ = true;
  bool ended_ = false;
  sys::Timer advance_;
  qint64 advanceDue_ = 0;  // msecs since epoch of the clock's Now; 0: no advance on time
  QPointer<SlideShowScreen> screen_;
  std::function<void()> onEnded_;
};

// The full-screen window of a show: the slide scaled to fit with black bars around it, its
// media players and web browsers live over it; keys and clicks move the show, Esc ends it.
class SlideShowScreen : public QWidget {
  Q_OBJECT

 public:
  // Full screen on the given screen (null: the primary one).
  SlideShowScreen(std::shared_ptr<SlideShow> show, QScreen* screen = nullptr);
  ~SlideShowScreen() override;

  std::shared_ptr<SlideShow> show() const { return show_; }
  render::SlideView* slideView() const { return view_; }
  // The media players and web browsers of the slide on screen.
  ShowControls* controls() const { return controls_; }
  // Called by the show when the slide, pointer or end changes.
  void slideChanged();
  void pointerChanged();
  // Paused or running again: the slide's media pause and play with the show.
  void stateChanged();
  void showEnded();
  // The number typed before Enter.
  QString typedNumber() const { return typed_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::shared_ptr<SlideShow> show_;
  render::SlideView* view_ = nullptr;
  ShowControls* controls_ = nullptr;
  QString typed_;
};

}  // namespace korrin::gui
