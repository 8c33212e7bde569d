// The show window's live controls: media players playing real (tiny, generated) media to their
// end, the engine moving the show on from that end, media that cannot play, and web browsers
// that show their address and reach no network. The media play in real time; the tests wait
// for their events with a generous deadline and measure nothing.
#include "runtime/RuntimeFixture.h"

#include "ShowControls.h"
#include "SlideShow.h"

#include "engine/FrmRuntimeTimer.h"
#include "platform/AppError.h"
#include "platform/office/OLEFormat.h"
#include "platform/office/OLEObject.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Presentations.h"
#include "platform/pptx/PptxPresentation.h"
#include "platform/render/SlideRenderer.h"
#include "platform/render/SlideView.h"
#include "platform/system/VirtualClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMediaPlayer>
#include <QVideoSink>
#include <QMutex>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtEndian>

#include <algorithm>

#include <functional>
#include <set>

namespace korrin::test {
namespace {

constexpr const char* kPlayerClass = "{6BF52A52-394A-11D3-B153-00C04F79FAA6}";
constexpr const char* kBrowserClass = "{8856F961-340A-11D0-A96B-00C04FD705A2}";

void le16(QByteArray& b, quint16 v) {
  char c[2];
  qToLittleEndian(v, c);
  b.append(c, 2);
}
void le32(QByteArray& b, quint32 v) {
  char c[4];
  qToLittleEndian(v, c);
  b.append(c, 4);
}
QByteArray chunk(const char* id, const QByteArray& data) {
  QByteArray out(id, 4);
  le32(out, static_cast<quint32>(data.size()));
  out += data;
  if (data.size() % 2) out += '\0';
  return out;
}

// A mono 16-bit square wave of `ms` milliseconds.
QByteArray Wav(int ms) {
  const int rate = 8000, n = rate * ms / 1000;
  QByteArray samples;
  for (int i = 0; i < n; ++i) le16(samples, static_cast<quint16>(static_cast<qint16>((i % 40) < 20 ? 6000 : -6000)));
  QByteArray fmt;
  le16(fmt, 1);
  le16(fmt, 1);
  le32(fmt, rate);
  le32(fmt, rate * 2);
  le16(fmt, 2);
  le16(fmt, 16);
  return chunk("RIFF", QByteArray("WAVE") + chunk("fmt ", fmt) + chunk("data", samples));
}

// An uncompressed AVI of `frames` 64 x 48 pictures at 10 per second: coloured bars that move.
QByteArray Avi(int frames) {
  const int w = 64, h = 48, fps = 10, size = w * h * 3;
  QByteArray avih;
  for (quint32 v : {quint32(1000000 / fps), quint32(size * fps), 0u, 0x10u, quint32(frames), 0u, 1u, quint32(size),
                    quint32(w), quint32(h), 0u, 0u, 0u, 0u})
    le32(avih, v);
  QByteArray strh("vidsDIB ");
  for (quint32 v : {0u}) le32(strh, v);
  le16(strh, 0);
  le16(strh, 0);
  for (quint32 v : {0u, 1u, quint32(fps), 0u, quint32(frames), quint32(size), 0xffffffffu, 0u}) le32(strh, v);
  for (quint16 v : {quint16(0), quint16(0), quint16(w), quint16(h)}) le16(strh, v);
  QByteArray strf;
  for (quint32 v : {40u, quint32(w), quint32(h)}) le32(strf, v);
  le16(strf, 1);
  le16(strf, 24);
  for (quint32 v : {0u, quint32(size), 0u, 0u, 0u, 0u}) le32(strf, v);
  const QByteArray hdrl = chunk("LIST", QByteArray("hdrl") + chunk("avih", avih) +
                                            chunk("LIST", QByteArray("strl") + chunk("strh", strh) + chunk("strf", strf)));
  QByteArray movi("movi"), idx;
  quint32 offset = 4;
  const QColor bars[] = {QColor(0xd0, 0x40, 0x30), QColor(0x30, 0x90, 0xd0), QColor(0xf0, 0xc0, 0x30), QColor(0x40, 0xb0, 0x60)};
  for (int f = 0; f < frames; ++f) {
    QByteArray px;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const QColor c = bars[((x + f * 4) / 16) % 4];
        px += char(c.blue());
        px += char(c.green());
        px += char(c.red());
      }
    movi += chunk("00db", px);
    idx += "00db";
    for (quint32 v : {0x10u, offset, quint32(size)}) le32(idx, v);
    offset += 8 + size;
  }
  return chunk("RIFF", QByteArray("AVI ") + hdrl + chunk("LIST", movi) + chunk("idx1", idx));
}

// Runs the event loop until `done` or a deadline far beyond any medium here.
bool WaitFor(const std::function<bool()>& done, int deadlineMs = 20000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > deadlineMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

// The warnings of the show's media, as the log receives them.
struct MediaLog {
  static inline QMutex mutex;
  static inline QStringList lines;
  static inline QtMessageHandler previous = nullptr;
  MediaLog() {
    lines.clear();
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
      if (context.category && QByteArray(context.category) == "korrin.show.media") {
        QMutexLocker lock(&mutex);
        lines << text;
        return;
      }
      if (previous) previous(type, context, text);
    });
  }
  ~MediaLog() { qInstallMessageHandler(previous); }
  static QStringList all() {
    QMutexLocker lock(&mutex);
    return lines;
  }
};

// The sockets this process has open.
std::set<QString> Sockets() {
  std::set<QString> out;
  const QDir fds(QStringLiteral("/proc/self/fd"));
  for (const QString& fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
    const QString target = QFile::symLinkTarget(fds.filePath(fd));
    if (target.contains(QLatin1String("socket:"))) out.insert(target);
  }
  return out;
}

class ShowMediaTest : public RuntimeFixture {
 protected:
  void TearDown() override {
    if (engine_) engine_->Unload();
    engine_.reset();
    if (screen_) delete screen_.data();
    show_.reset();
    RuntimeFixture::TearDown();
  }

  QString medium(const QString& name, const QByteArray& bytes) {
    const QString path = dataDir_ + QLatin1Char('/') + name;
    writeFile(path, bytes.toStdString());
    return path;
  }
  static ShapeSpec player(const QString& address) {
    ShapeSpec s = ShapeSpec::of(ShapeSpec::Kind::Control, QStringLiteral("Player"));
    s.classId = QString::fromLatin1(kPlayerClass);
    s.target = address;
    return s.at(180, 120, 360, 270);
  }
  static ShapeSpec browser(const QString& address) {
    ShapeSpec s = ShapeSpec::of(ShapeSpec::Kind::Control, QStringLiteral("Browser"));
    s.classId = QString::fromLatin1(kBrowserClass);
    s.controlProps = {{QStringLiteral("Location"), address}};
    return s.at(360, 90, 324, 216);
  }

  // Starts the show on its window at slide `first`.
  void startShow(const std::shared_ptr<office::Presentation>& p, int first = 1) {
    show_ = gui::SlideShow::start(app_, std::dynamic_pointer_cast<pptx::PptxPresentation>(p), first);
    screen_ = new gui::SlideShowScreen(show_);
    screen_->resize(960, 540);
    screen_->show();
  }
  // An engine whose data shapes are the players on `slides` (shape 1 of each), set up on the
  // running show as the runtime sets it up.
  void startEngine(std::initializer_list<int> slides) {
    engine_ = std::make_shared<FrmRuntimeTimer>();
    std::vector<FrmRuntimeTimer::ShapeRecords> shapes(show_->Presentation()->Slides()->Count() + 1);
    for (int s : slides) {
      auto r = std::make_shared<clsRTShapeInfo>();
      r->ShapeNumber = 1;
      r->SourceType = 3;
      r->ConnectionTagNumber = QStringLiteral("001");
      r->Row = 1;
      shapes[s].push_back(r);
    }
    engine_->SlideInfoShapes(shapes);
    engine_->ActivePresentation(show_);
  }
  std::shared_ptr<office::OLEObject> control(int slide, const QString& name = QStringLiteral("Player")) {
    return show_->Presentation()->Slides()->Item(slide)->Shapes()->Item(name)->OLEFormat()->Object();
  }
  // Records the play states the control reports.
  std::shared_ptr<void> listen(const std::shared_ptr<office::OLEObject>& object, std::vector<int>& states) {
    return object->Advise([&states](const QString& event, const QVariantList& args) {
      if (event == QLatin1String("PlayStateChange")) states.push_back(args.value(0).toInt());
    });
  }
  std::vector<gui::ShowControls::Info> live() { return screen_->controls()->live(); }
  // Where a control of the slide on screen belongs in the window's view.
  QRect expectedRect(const std::shared_ptr<office::Shape>& shape) {
    const QRectF slide = screen_->slideView()->slideRect();
    const QSizeF size = screen_->slideView()->renderer()->slideSize();
    const double sx = slide.width() / size.width(), sy = slide.height() / size.height();
    return QRectF(slide.left() + shape->Left() * sx, slide.top() + shape->Top() * sy, shape->Width() * sx,
                  shape->Height() * sy)
        .toAlignedRect();
  }

  std::shared_ptr<gui::SlideShow> show_;
  QPointer<gui::SlideShowScreen> screen_;
  std::shared_ptr<FrmRuntimeTimer> engine_;
};

TEST_F(ShowMediaTest, TheEndOfARealMediumMovesTheShowOnOrStartsItsSlideAgain) {
  const QString wav = medium(QStringLiteral("chime.wav"), Wav(300));
  struct Case {
    const char* what;
    bool othersHidden;
    int expectedSlide;
    int expectedEnds;  // ends heard before the check
  } cases[] = {
      {"the next visible slide follows, past a hidden one", false, 3, 1},
      {"every other slide hidden: the slide starts again and plays to its end again", true, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PresentationBuilder b = dataDeck();
    b.addSlide().add(player(wav));
    b.addSlide().add(ShapeSpec::textBox(QStringLiteral("T"), QStringLiteral("hidden")));
    b.addSlide().add(ShapeSpec::textBox(QStringLiteral("T"), QStringLiteral("after the medium")));
    b.slide(1).hidden = true;
    b.slide(2).hidden = c.othersHidden;
    auto p = open(b);
    std::vector<int> states;
    const auto cookie = listen(p->Slides()->Item(1)->Shapes()->Item(1)->OLEFormat()->Object(), states);
    startShow(p);
    startEngine({1});
    ASSERT_EQ(engine_->MediaPlayer()->Get(QStringLiteral("url")).toString(), wav);
    ASSERT_EQ(live().size(), 1u);
    ASSERT_TRUE(live()[0].media);
    EXPECT_TRUE(WaitFor([&] { return std::count(states.begin(), states.end(), 8) >= c.expectedEnds; }));
    EXPECT_EQ(show_->CurrentShowPosition(), c.expectedSlide);
    EXPECT_EQ(states.front(), 3);  // playing, then ended
    // The player's state as the control holds it: ended, or playing again.
    EXPECT_EQ(control(1)->Get(QStringLiteral("playState")).toInt(), c.othersHidden ? 3 : 8);
    // What plays now is on the slide on screen.
    const auto now = live();
    EXPECT_EQ(now.size(), c.othersHidden ? 1u : 0u);
    engine_->Unload();
    engine_.reset();
    delete screen_.data();
  }
}

TEST_F(ShowMediaTest, OnlyTheEnginesPlayerMovesTheShowAndNothingOfThePlayerIsSaved) {
  const QString wav = medium(QStringLiteral("chime.wav"), Wav(200));
  PresentationBuilder b = dataDeck();
  b.addSlide().add(player(wav));
  b.addSlide().add(player(wav));
  b.addSlide().add(ShapeSpec::textBox(QStringLiteral("T"), QStringLiteral("end")));
  auto p = open(b);
  ASSERT_EQ(p->Saved(), office::msoTrue);
  startShow(p);
  startEngine({1, 2});  // the later player is the engine's
  std::vector<int> first;
  const auto cookie = listen(control(1), first);
  ASSERT_TRUE(WaitFor([&] { return std::count(first.begin(), first.end(), 8) >= 1; }));
  // The first player was the engine's until the later one replaced it: its end moves nothing,
  // and with the loop mode the engine set it starts over.
  EXPECT_EQ(show_->CurrentShowPosition(), 1);
  ASSERT_TRUE(WaitFor([&] { return std::count(first.begin(), first.end(), 3) >= 2; }));
  EXPECT_TRUE(control(1)->Call(QStringLiteral("getMode"), {QStringLiteral("loop")}).toBool());
  EXPECT_EQ(control(2)->Get(QStringLiteral("uiMode")).toString(), "full");
  // The second player's end, raised by whoever plays it, moves the show on.
  show_->GotoSlide(2);
  std::vector<int> second;
  const auto cookie2 = listen(control(2), second);
  ASSERT_TRUE(WaitFor([&] { return std::count(second.begin(), second.end(), 8) >= 1; }));
  EXPECT_EQ(show_->CurrentShowPosition(), 3);
  // Modes and states belong to the running show, not to the file.
  const QString copy = dataDir_ + QStringLiteral("/copy.pptx");
  p->SaveCopyAs(copy);
  auto reopened = app_->Presentations()->Open(copy);
  const auto stored = reopened->Slides()->Item(1)->Shapes()->Item(QStringLiteral("Player"))->OLEFormat()->Object();
  EXPECT_EQ(stored->Get(QStringLiteral("playState")).toInt(), 0);
  EXPECT_FALSE(stored->Call(QStringLiteral("getMode"), {QStringLiteral("loop")}).toBool());
}

TEST_F(ShowMediaTest, EventsReachEveryHandlerOfTheControlWhileItsCookieLives) {
  PresentationBuilder b = dataDeck();
  SlideSpec& slide = b.addSlide();
  slide.add(player(QString()));
  slide.add(browser(QStringLiteral("about:blank")));
  auto p = open(b);
  const auto shapes = p->Slides()->Item(1)->Shapes();
  const auto a = shapes->Item(QStringLiteral("Player"))->OLEFormat()->Object();
  const auto other = shapes->Item(QStringLiteral("Player"))->OLEFormat()->Object();
  std::vector<int> heard;
  auto cookie = listen(a, heard);
  ASSERT_TRUE(cookie);
  other->RaiseEvent(QStringLiteral("PlayStateChange"), {3});
  EXPECT_EQ(heard, std::vector<int>{3});
  EXPECT_EQ(a->Get(QStringLiteral("playState")).toInt(), 3);
  cookie.reset();
  other->RaiseEvent(QStringLiteral("PlayStateChange"), {8});
  EXPECT_EQ(heard, std::vector<int>{3});
  EXPECT_EQ(a->Get(QStringLiteral("playState")).toInt(), 8);
  // A browser has no play state.
  EXPECT_THROW(shapes->Item(QStringLiteral("Browser"))->OLEFormat()->Object()->Get(QStringLiteral("playState")),
               AppError);
}

TEST_F(ShowMediaTest, AMediumThatCannotPlayIsLoggedAndEndsAfterAPause) {
  MediaLog log;
  const QString garbage = medium(QStringLiteral("broken.wav"), QByteArray("RIFF\x10\0\0\0WAVEjunkjunkjunk", 24));
  const QString missing = dataDir_ + QStringLiteral("/gone.wav");
  struct Case {
    const char* what;
    QString address;
    QString expected;  // in the log line
    bool loads;        // handed to the player at all
  } cases[] = {
      {"missing file", missing, missing + QStringLiteral(" : the file does not exist"), false},
      {"undecodable file", garbage, garbage, true},
      {"remote address", QStringLiteral("http://example.com/clip.wmv"), QStringLiteral("only files on this computer"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sys::VirtualClock clock;
    MediaLog::lines.clear();
    PresentationBuilder b = dataDeck();
    b.addSlide().add(player(c.address));
    b.addSlide().add(ShapeSpec::textBox(QStringLiteral("T"), QStringLiteral("next")));
    startShow(open(b));
    startEngine({1});
    std::vector<int> states;
    const auto cookie = listen(control(1), states);
    EXPECT_TRUE(WaitFor([&] {
      for (const QString& l : MediaLog::all())
        if (l.contains(c.expected) && l.contains(QLatin1String("media player \"Player\" on slide 1"))) return true;
      return false;
    })) << MediaLog::all().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(live()[0].media != nullptr, c.loads);
    // Nothing is drawn over the control's own picture; the show stays and still moves.
    EXPECT_TRUE(!live()[0].widget || !live()[0].widget->isVisible());
    // It counts as ended after a pause: its slide takes clicks only, and a kiosk takes none.
    clock.advance(4999);
    EXPECT_EQ(std::count(states.begin(), states.end(), 8), 0);
    EXPECT_EQ(show_->CurrentShowPosition(), 1);
    clock.advance(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(std::count(states.begin(), states.end(), 8), 1);
    EXPECT_EQ(show_->CurrentShowPosition(), 2);
    engine_->Unload();
    engine_.reset();
    delete screen_.data();
  }
}

// A local file that is an HLS playlist: with the plugins a user may have (the bad set's
// demuxers, any HTTP source) GStreamer would fetch what it lists. The player reaches no address:
// the playlist cannot play, and nothing connects to the addresses it names.
TEST_F(ShowMediaTest, APlaylistFileLeadsThePlayerToNoAddress) {
  MediaLog log;
  QTcpServer listener;
  ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
  int connections = 0;
  QObject::connect(&listener, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* socket = listener.nextPendingConnection()) {
      ++connections;
      socket->close();
    }
  });
  const QString at = QStringLiteral("http://127.0.0.1:%1/").arg(listener.serverPort());
  const QString playlist = medium(
      QStringLiteral("clip.m3u8"),
      (QStringLiteral("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:4\n#EXT-X-MEDIA-SEQUENCE:0\n") +
       QStringLiteral("#EXTINF:4.0,\n%1segment0.ts\n#EXTINF:4.0,\n%1segment1.ts\n#EXT-X-ENDLIST\n").arg(at))
          .toUtf8());
  PresentationBuilder b = dataDeck();
  b.addSlide().add(player(playlist));
  startShow(open(b));

  const auto refused = [&] {
    for (const QString& l : MediaLog::all())
      if (l.contains(QLatin1String("cannot play")) && l.contains(playlist)) return true;
    return false;
  };
  EXPECT_TRUE(WaitFor([&] { return connections > 0 || refused(); })) << MediaLog::all().join(u'\n').toStdString();

  EXPECT_EQ(connections, 0);
  EXPECT_TRUE(refused()) << MediaLog::all().join(u'\n').toStdString();
}

TEST_F(ShowMediaTest, ANewAddressPlaysTheNewMediumAndAHiddenPlayerStops) {
  const QString wav = medium(QStringLiteral("chime.wav"), Wav(200));
  PresentationBuilder b = dataDeck();
  b.addSlide().add(player(QString()));
  startShow(open(b));
  ASSERT_EQ(live().size(), 1u);
  EXPECT_EQ(live()[0].media, nullptr);  // nothing to play yet
  std::vector<int> states;
  const auto cookie = listen(control(1), states);
  // What a data refresh does with the value of the player's field.
  control(1)->Set(QStringLiteral("url"), wav);
  EXPECT_EQ(live()[0].address, wav);
  ASSERT_NE(live()[0].media, nullptr);
  EXPECT_EQ(live()[0].widget->geometry(), expectedRect(show_->Slide()->Shapes()->Item(1)));
  EXPECT_TRUE(WaitFor([&] { return std::count(states.begin(), states.end(), 8) >= 1; }));
  show_->Slide()->Shapes()->Item(1)->SetVisible(office::msoFalse);
  EXPECT_EQ(live()[0].media, nullptr);
  EXPECT_EQ(live()[0].widget, nullptr);
}

TEST_F(ShowMediaTest, AWebBrowserShowsItsAddressInAFrameScaledWithTheSlideAndOpensNoSocket) {
  const std::set<QString> before = Sockets();
  PresentationBuilder b = dataDeck();
  b.addSlide().add(browser(QStringLiteral("https://intranet.example.com/sales/today")));
  b.addSlide().add(browser(QString()));
  startShow(open(b));
  const auto shape = show_->Slide()->Shapes()->Item(QStringLiteral("Browser"));
  ASSERT_EQ(live().size(), 1u);
  auto label = [&] { return live()[0].widget ? live()[0].widget->findChild<QLabel*>()->text() : QString(); };
  EXPECT_EQ(label(), "https://intranet.example.com/sales/today");
  EXPECT_EQ(live()[0].widget->geometry(), expectedRect(shape));
  screen_->resize(640, 480);  // letterboxed now: the frame follows the slide
  EXPECT_EQ(live()[0].widget->geometry(), expectedRect(shape));
  // Navigating changes the address shown; hiding the control hides the frame.
  control(1, QStringLiteral("Browser"))->Call(QStringLiteral("navigate"), {QStringLiteral("https://example.org/b")});
  EXPECT_EQ(label(), "https://example.org/b");
  shape->SetVisible(office::msoFalse);
  EXPECT_EQ(live()[0].widget, nullptr);
  shape->SetVisible(office::msoTrue);
  EXPECT_EQ(label(), "https://example.org/b");
  show_->next();
  EXPECT_EQ(label(), "about:blank");
  WaitFor([] { return false; }, 300);  // give anything that would connect the time to do it
  EXPECT_EQ(Sockets(), before);
}

// Pictures of a show slide with a playing video and a web frame, in English and German, for a
// person to look at (the build folder's screenshots/).
TEST_F(ShowMediaTest, Screenshots) {
  const QString video = medium(QStringLiteral("bars.avi"), Avi(60));
  const QString outDir = QStringLiteral(KORRIN_SCREENSHOTS_DIR);
  ASSERT_TRUE(QDir().mkpath(outDir));
  const struct {
    const char* language;
    QLocale locale;
    QString title;
  } shots[] = {
      {"en", QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("Sales today")},
      {"de", QLocale(QLocale::German, QLocale::Germany), QStringLiteral("Umsatz heute")},
  };
  for (const auto& shot : shots) {
    SCOPED_TRACE(shot.language);
    QLocale::setDefault(shot.locale);
    PresentationBuilder b = dataDeck();
    SlideSpec& slide = b.addSlide();
    slide.add(player(video).at(40, 160, 320, 240));
    slide.add(browser(QStringLiteral("https://intranet.example.com/sales/today")).at(380, 160, 300, 240));
    slide.add(ShapeSpec::textBox(QStringLiteral("Title"), shot.title).at(40, 50, 640, 60));
    startShow(open(b));
    ASSERT_EQ(live().size(), 2u);
    QMediaPlayer* media = live()[0].media;
    ASSERT_TRUE(media && media->videoSink());
    int frames = 0;
    QObject::connect(media->videoSink(), &QVideoSink::videoFrameChanged, screen_, [&frames] { ++frames; });
    ASSERT_TRUE(WaitFor([&] { return frames >= 8; }));
    const QImage image = screen_->grab().toImage();
    ASSERT_TRUE(image.save(outDir + QStringLiteral("/show-media-%1.png").arg(QLatin1String(shot.language))));
    // The video is drawn over the control: its middle is one of the bars' colours, not the
    // control's own picture.
    const QRect r = live()[0].widget->geometry();
    const QColor middle = image.pixelColor(r.center());
    EXPECT_GT(std::max({middle.red(), middle.green(), middle.blue()}) - std::min({middle.red(), middle.green(), middle.blue()}), 60)
        << middle.name().toStdString();
    delete screen_.data();
  }
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// A paused show pauses its players and stays on its slide: neither a medium that ends nor one
// that cannot play moves it on; running again, they go on.
TEST_F(ShowMediaTest, APausedShowPausesItsMediaAndAMediumsEndLeavesItWhereItIs) {
  sys::VirtualClock clock;
  // Long enough not to end by itself while the test looks at it.
  const QString wav = medium(QStringLiteral("long.wav"), Wav(30000));
  PresentationBuilder b = dataDeck();
  b.addSlide().add(player(dataDir_ + QStringLiteral("/gone.wav")));
  b.addSlide().add(player(wav));
  b.addSlide().add(ShapeSpec::textBox(QStringLiteral("T"), QStringLiteral("end")));
  startShow(open(b));
  startEngine({1});

  // A medium that cannot play counts as ended after a pause; not while the show is paused.
  show_->SetState(office::ppSlideShowPaused);
  clock.advance(20000);
  QCoreApplication::processEvents();
  EXPECT_EQ(show_->CurrentShowPosition(), 1);
  show_->SetState(office::ppSlideShowRunning);
  clock.advance(5000);
  QCoreApplication::processEvents();
  ASSERT_EQ(show_->CurrentShowPosition(), 2);

  // A playing medium pauses with the show and plays on with it.
  engine_->MediaPlayer(control(2));
  ASSERT_EQ(live().size(), 1u);
  QMediaPlayer* media = live()[0].media;
  ASSERT_TRUE(media);
  ASSERT_TRUE(WaitFor([&] { return media->playbackState() == QMediaPlayer::PlayingState; }));
  show_->SetState(office::ppSlideShowPaused);
  EXPECT_TRUE(WaitFor([&] { return media->playbackState() == QMediaPlayer::PausedState; }));
  // The end of the engine's medium, however it arrives, leaves a paused show where it is.
  control(2)->RaiseEvent(QStringLiteral("PlayStateChange"), {8});
  EXPECT_EQ(show_->CurrentShowPosition(), 2);
  show_->SetState(office::ppSlideShowRunning);
  EXPECT_TRUE(WaitFor([&] { return media->playbackState() == QMediaPlayer::PlayingState; }));
  control(2)->RaiseEvent(QStringLiteral("PlayStateChange"), {8});
  EXPECT_EQ(show_->CurrentShowPosition(), 3);
}

}  // namespace
}  // namespace korrin::test
