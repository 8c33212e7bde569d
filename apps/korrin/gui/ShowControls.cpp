// The show slide's live controls: players over Qt Multimedia, browsers as frames with their address.
#include "ShowControls.h"
#include "platform/system/FileNames.h"
#include "LocalMediaOnly.h"
#include "Try.h"

#include "platform/system/Timer.h"

#include "platform/office/ChangeNotification.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/OLEFormat.h"
#include "platform/office/OLEObject.h"
#include "platform/office/Presentation.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/render/SlideRenderer.h"
#include "platform/render/SlideView.h"
#include "platform/system/Timer.h"

#include <QAudioOutput>
#include <QFont>
#include <QFrame>
#include <QGraphicsScene>
#include <QGraphicsVideoItem>
#include <QGraphicsView>
#include <QLabel>
#include <QLoggingCategory>
#include <QMediaPlayer>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace korrin::gui {

Q_LOGGING_CATEGORY(lcShowMedia, "korrin.show.media")

namespace {

// The player's play-state numbers the show's add-ins know.
constexpr std::int32_t kPaused = 2;
constexpr std::int32_t kPlaying = 3;
constexpr std::int32_t kMediaEnded = 8;
// A medium that cannot play counts as ended after this pause: its slide advances on click only
// during a show, and a kiosk takes no clicks, so it would otherwise stand there for good.
constexpr int kUnplayableEndMs = 5000;

// A web page would need the network; the show never reaches it, and a player plays only files.
bool isRemote(const QString& address) {
  const QUrl url(address);
  const QString scheme = url.scheme();
  // One letter is a drive ("C:\clip.wmv"), not a scheme.
  return scheme.size() > 1 && scheme.compare(QLatin1String("file"), Qt::CaseInsensitive) != 0;
}

}  // namespace

struct ShowControls::Live : std::enable_shared_from_this<Live> {
  std::int32_t shapeIndex = 0;
  std::shared_ptr<office::Shape> shape;
  std::shared_ptr<office::OLEObject> object;
  QString name;
  bool player = false;
  QString address;
  bool visible = false;
  std::uint64_t generation = 0;  // a new medium or a slide entered again: events of the old one are dropped
  QPointer<QWidget> widget;
  QPointer<QMediaPlayer> media;
  QGraphicsVideoItem* video = nullptr;
  QPointer<QLabel> label;
  std::unique_ptr<sys::Timer> unplayable;  // ends a medium that cannot play
  bool unplayableEnded = false;
};

ShowControls::ShowControls(render::SlideView* view) : QObject(view), view_(view) {}

ShowControls::~ShowControls() { clear(); }

void ShowControls::clear() {
  // A handler on the stack may still hold a control; it finds it ended.
  for (auto& c : live_) stop(*c);
  live_.clear();
  if (presentation_ && listener_) Try([&] { presentation_->RemoveChangeListener(listener_); });
  listener_ = 0;
  presentation_.reset();
  slide_.reset();
  slideIndex_ = 0;
}

void ShowControls::setSlide(const std::shared_ptr<office::Slide>& slide) {
  clear();
  slide_ = slide;
  if (!slide) return;
  Try([&] { slideIndex_ = slide->SlideIndex(); });
  Try([&] {
    presentation_ = slide->Parent();
    QPointer<ShowControls> self(this);
    listener_ = presentation_->AddChangeListener([self](const office::ShapeChange& c) {
      if (self) self->changed(c);
    });
  });
  std::int32_t count = 0;
  Try([&] { count = slide->Shapes()->Count(); });
  for (std::int32_t i = 1; i <= count; ++i) {
    auto c = std::make_shared<Live>();
    c->shapeIndex = i;
    QString progId;
    const bool ok = Try([&] {
      c->shape = slide->Shapes()->Item(i);
      if (c->shape->Type() != office::msoOLEControlObject) return;
      progId = c->shape->OLEFormat()->ProgID();
      c->name = c->shape->Name();
    });
    if (!ok) continue;
    const bool player = progId.startsWith(QLatin1String("WMPlayer.OCX."));
    if (!player && !progId.startsWith(QLatin1String("Shell.Explorer."))) continue;
    if (!Try([&] { c->object = c->shape->OLEFormat()->Object(); })) {
      qCWarning(lcShowMedia).noquote() << where(*c) << "has no readable properties and is shown as its picture";
      continue;
    }
    c->player = player;
    sync(*c);
    live_.push_back(std::move(c));
  }
}

QString ShowControls::where(const Live& c) const {
  return QStringLiteral("%1 \"%2\" on slide %3")
      .arg(c.player ? QStringLiteral("media player") : QStringLiteral("web browser"), c.name)
      .arg(slideIndex_);
}

void ShowControls::changed(const office::ShapeChange& change) {
  if (change.container != office::ContainerKind::Slide) return;
  if (change.containerIndex != slideIndex_ && change.containerIndex != 0) return;
  const auto controls = live_;  // a copy: following a change may end the slide's controls
  for (auto& c : controls)
    if (change.shapeIndex == 0 || change.shapeIndex == c->shapeIndex) sync(*c);
}

// Follows the control's address and visibility; a new address or a control shown again
// starts its medium from the beginning.
void ShowControls::sync(Live& c) {
  QString address;
  bool visible = false;
  Try([&] { visible = c.shape->Visible() != office::msoFalse; });
  Try([&] { address = c.object->Get(c.player ? QStringLiteral("url") : QStringLiteral("locationurl")).toString(); });
  const bool running = !c.widget.isNull();
  if (running && address == c.address && visible == c.visible) {
    place(c);
    return;
  }
  stop(c);
  c.address = address;
  c.visible = visible;
  if (!visible) return;
  if (c.player) {
    startPlayer(c);
  } else {
    startBrowser(c);
  }
  place(c);
}

void ShowControls::stop(Live& c) {
  ++c.generation;
  c.unplayable.reset();
  c.unplayableEnded = false;
  if (c.media) {
    c.media->disconnect(this);
    c.media->stop();
    c.media->deleteLater();
  }
  // Deferred: a player's end may be what moved the show on.
  if (c.widget) {
    c.widget->hide();
    c.widget->deleteLater();
  }
  c.media = nullptr;
  c.video = nullptr;
  c.widget = nullptr;
  c.label = nullptr;
}

void ShowControls::startPlayer(Live& c) {
  if (c.address.trimmed().isEmpty()) return;
  if (isRemote(c.address)) {
    qCWarning(lcShowMedia).noquote() << where(c) << "does not play" << c.address
                                     << ": the show plays only files on this computer";
    endUnplayable(c);
    return;
  }
  QString path = c.address;
  if (const QUrl url(path); url.isLocalFile()) path = url.toLocalFile();
  if (!path.startsWith(QLatin1Char('/'))) {
    QString folder;
    Try([&] { folder = presentation_->Path(); });
    if (!folder.isEmpty()) path = folder + QLatin1Char('/') + path;
  }
  if (!sys::isRegularFile(path)) {
    qCWarning(lcShowMedia).noquote() << where(c) << "cannot play" << path << ": the file does not exist";
    endUnplayable(c);
    return;
  }

  KeepMediaLocal();  // before the first object of Qt Multimedia
  auto* view = new QGraphicsView(view_);
  view->setObjectName(QStringLiteral("showMediaPlayer"));
  view->setFrameShape(QFrame::NoFrame);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setBackgroundBrush(Qt::black);
  view->setAttribute(Qt::WA_TransparentForMouseEvents);
  view->setFocusPolicy(Qt::NoFocus);
  auto* scene = new QGraphicsScene(view);
  view->setScene(scene);
  c.video = new QGraphicsVideoItem;
  scene->addItem(c.video);
  c.widget = view;

  auto* media = new QMediaPlayer(this);
  // Without an audio output the sound track has nowhere to go and the medium fails; with one
  // whose device is missing it plays on in silence.
  auto* audio = new QAudioOutput(media);
  media->setAudioOutput(audio);
  media->setVideoOutput(c.video);
  c.media = media;

  // Each handler holds its control while it runs: reporting a state may move the show on,
  // which ends every control of the slide.
  const std::uint64_t generation = c.generation;
  std::weak_ptr<Live> weak = c.weak_from_this();
  QPointer<ShowControls> self(this);
  auto current = [self, weak, generation]() -> std::shared_ptr<Live> {
    auto live = weak.lock();
    return self && live && live->generation == generation ? live : nullptr;
  };
  connect(media, &QMediaPlayer::playbackStateChanged, this, [self, current](QMediaPlayer::PlaybackState s) {
    const auto live = current();
    if (!live) return;
    if (s == QMediaPlayer::PlayingState) self->reportState(*live, kPlaying);
    if (s == QMediaPlayer::PausedState) self->reportState(*live, kPaused);
  });
  connect(media, &QMediaPlayer::mediaStatusChanged, this, [self, current](QMediaPlayer::MediaStatus s) {
    if (s != QMediaPlayer::EndOfMedia || !current()) return;
    // Delivered from the event loop, never from inside the player's own signal.
    QTimer::singleShot(0, self, [self, current] {
      auto live = current();
      if (!live) return;
      self->reportState(*live, kMediaEnded);
      if (!current() || !live->media) return;
      bool loop = false;
      Try([&] { loop = live->object->Call(QStringLiteral("getMode"), {QStringLiteral("loop")}).toBool(); });
      if (loop) {
        live->media->setPosition(0);
        live->media->play();
      }
    });
  });
  connect(media, &QMediaPlayer::errorOccurred, this, [self, current, path](QMediaPlayer::Error, const QString& text) {
    const auto live = current();
    if (!live) return;
    qCWarning(lcShowMedia).noquote() << self->where(*live) << "cannot play" << path << ":" << text;
    // The control's own picture stays in its place.
    if (live->widget) live->widget->hide();
    self->endUnplayable(*live);
  });
  media->setSource(QUrl::fromLocalFile(path));
  view->show();
  if (!paused_) media->play();
}

void ShowControls::endUnplayable(Live& c) {
  if (c.unplayable) return;
  const std::uint64_t generation = c.generation;
  std::weak_ptr<Live> weak = c.weak_from_this();
  QPointer<ShowControls> self(this);
  c.unplayable = std::make_unique<sys::Timer>();
  c.unplayable->setInterval(kUnplayableEndMs);
  c.unplayable->setOnTimer([self, weak, generation] {
    auto live = weak.lock();
    if (!self || !live || live->generation != generation) return;
    live->unplayable->setEnabled(false);
    live->unplayableEnded = true;
    self->reportState(*live, kMediaEnded);
  });
  c.unplayable->setEnabled(!paused_);
}

void ShowControls::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  for (auto& c : live_) {
    if (c->unplayable && !c->unplayableEnded) c->unplayable->setEnabled(!paused);
    if (!c->media) continue;
    if (paused) {
      c->media->pause();
    } else {
      c->media->play();
    }
  }
}

void ShowControls::startBrowser(Live& c) {
  auto* frame = new QFrame(view_);
  frame->setObjectName(QStringLiteral("showWebFrame"));
  frame->setAttribute(Qt::WA_TransparentForMouseEvents);
  frame->setFocusPolicy(Qt::NoFocus);
  frame->setFrameShape(QFrame::Box);
  frame->setStyleSheet(QStringLiteral("QFrame#showWebFrame { background: white; border: 1px solid #7f7f7f; }"
                                      "QLabel { background: #eeeeee; color: #202020; border: none;"
                                      " border-bottom: 1px solid #bfbfbf; padding: 4px; }"));
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);
  auto* label = new QLabel(c.address.isEmpty() ? QStringLiteral("about:blank") : c.address, frame);
  label->setObjectName(QStringLiteral("showWebAddress"));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(label);
  layout->addStretch(1);
  c.label = label;
  c.widget = frame;
  frame->show();
}

void ShowControls::place(Live& c) {
  if (!c.widget) return;
  const render::SlideRenderer* renderer = view_->renderer();
  const QSizeF size = renderer ? renderer->slideSize() : QSizeF();
  const QRectF slide = view_->slideRect();
  if (size.width() <= 0 || size.height() <= 0 || slide.isEmpty()) {
    c.widget->hide();
    return;
  }
  QRectF points;
  Try([&] { points = QRectF(c.shape->Left(), c.shape->Top(), c.shape->Width(), c.shape->Height()); });
  const double sx = slide.width() / size.width(), sy = slide.height() / size.height();
  const QRect pixels = QRectF(slide.left() + points.left() * sx, slide.top() + points.top() * sy,
                              points.width() * sx, points.height() * sy)
                           .toAlignedRect()
                           .intersected(slide.toAlignedRect());
  c.widget->setGeometry(pixels);
  if (c.video) {
    c.video->setSize(pixels.size());
    if (auto* v = qobject_cast<QGraphicsView*>(c.widget.data())) v->setSceneRect(QRectF(QPointF(), pixels.size()));
  }
  if (c.label) {
    QFont f = c.label->font();
    f.setPixelSize(std::max(9, static_cast<int>(12 * sy)));
    c.label->setFont(f);
  }
}

void ShowControls::relayout() {
  for (auto& c : live_) place(*c);
}

void ShowControls::reportState(Live& c, std::int32_t state) {
  const auto object = c.object;  // the handler may end this control
  Try([&] { object->RaiseEvent(QStringLiteral("PlayStateChange"), {state}); });
}

std::vector<ShowControls::Info> ShowControls::live() const {
  std::vector<Info> out;
  for (const auto& c : live_) out.push_back({c->name, c->player, c->address, c->widget.data(), c->media.data()});
  return out;
}

}  // namespace korrin::gui
