// The live controls of the slide on screen: a media player plays its address over the
// control's rectangle and reports its play state on the control (8 when the medium has
// ended); a web browser shows its address in a frame and fetches nothing. Both follow the
// slide's scale and the model's changes of address, visibility and place.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QMediaPlayer;
class QWidget;

namespace korrin::office {
class OLEObject;
class Presentation;
class Shape;
class Slide;
struct ShapeChange;
}  // namespace korrin::office

namespace korrin::render {
class SlideView;
}

namespace korrin::gui {

class ShowControls : public QObject {
  Q_OBJECT

 public:
  // The control widgets are children of the view, over the slide it draws.
  explicit ShowControls(render::SlideView* view);
  ~ShowControls() override;

  // Builds the controls of the slide (null: none); a slide entered again starts its media over.
  void setSlide(const std::shared_ptr<office::Slide>& slide);
  // Places the controls again after the view changed its size.
  void relayout();
  // A paused show pauses its players (and the end of a medium that cannot play) until it runs
  // again.
  void setPaused(bool paused);

  // What is live now, for tests.
  struct Info {
    QString name;
    bool player = false;
    QString address;  // as the control holds it
    QWidget* widget = nullptr;  // null: nothing shown (hidden, or no address)
    QMediaPlayer* media = nullptr;
  };
  std::vector<Info> live() const;

 private:
  struct Live;
  void clear();
  void sync(Live& c);
  void startPlayer(Live& c);
  void startBrowser(Live& c);
  void stop(Live& c);
  void place(Live& c);
  void changed(const office::ShapeChange& change);
  void reportState(Live& c, std::int32_t state);
  void endUnplayable(Live& c);
  QString where(const Live& c) const;

  render::SlideView* view_;
  std::shared_ptr<office::Slide> slide_;
  std::shared_ptr<office::Presentation> presentation_;
  std::int32_t slideIndex_ = 0;
  std::int32_t listener_ = 0;
  bool paused_ = false;
  std::vector<std::shared_ptr<Live>> live_;
};

}  // namespace korrin::gui
