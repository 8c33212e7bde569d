// Failures in the middle of an off-line copy, after the deck was filled: a connection that can no
// longer be read, a page whose picture is missing or is no picture, a destination that cannot be
// written. Through automation and through `korrin offline`, each comes back as an error naming
// the deck and what failed, never as a path, and leaves no copy behind.
#include "runtime/RuntimeFixture.h"

#include "addin/Objects.h"
#include "addin/ClassRegistration.h"
#include "host/AutomationApplication.h"
#include "platform/addins/EntryPoints.h"
#include "platform/system/Clock.h"
#include "platform/ui/ScriptedUi.h"
#include "support/KorrinProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace korrin::test {
namespace {

// Runs an action once, at the first yield after the off-line driver has started (the deck is
// filled, the copy not yet made); time itself stays real.
class MidCopy : public sys::ClockBackend {
 public:
  explicit MidCopy(std::function<void()> action)
      : action_(std::move(action)), inner_(sys::clockBackend()), previous_(sys::setClockBackend(this)) {}
  ~MidCopy() override { sys::setClockBackend(previous_); }
  MidCopy(const MidCopy&) = delete;
  MidCopy& operator=(const MidCopy&) = delete;

  QDateTime now() const override { return inner_.now(); }
  void yield() override {
    if (action_ && gOfflineGenerationRunning) std::exchange(action_, nullptr)();
    inner_.yield();
  }
  void post(std::function<void()> fn) override { inner_.post(std::move(fn)); }
  QDateTime fileModified(const QString& path) const override { return inner_.fileModified(path); }
  std::unique_ptr<sys::TimerEngine> createTimerEngine(std::function<void()> tick) override {
    return inner_.createTimerEngine(std::move(tick));
  }
  bool ran() const { return !action_; }

 private:
  std::function<void()> action_;
  sys::ClockBackend& inner_;
  sys::ClockBackend* previous_;
};

class MidCopyFailure : public RuntimeFixture {
 protected:
  void SetUp() override {
    RuntimeFixture::SetUp();
    // The driver's window runs on real time, as it does for a client.
    clock_.reset();
    dest_ = freshDir(QStringLiteral("dest"));
  }
  void TearDown() override {
    SetOfflineRuntimeFactory({});
    RuntimeFixture::TearDown();
  }

  std::unique_ptr<host::IAutomation> automation() {
    int result = 0;
    std::unique_ptr<host::IAutomation> object(static_cast<host::IAutomation*>(addin::CreateObject(
        QString::fromLatin1(addin::kApplicationProgId), QString::fromLatin1(host::kAutomationInterface), &result)));
    EXPECT_EQ(result, addins::kOk);
    return object;
  }

  // A scrolling slide of text fields over three rows and a plain data slide.
  QString textDeck() {
    database_ = numbers(QStringLiteral("figures.db"), 3);
    PresentationBuilder b = dataDeck();
    addConnection(b, 1, database_, QStringLiteral("SELECT V FROM t ORDER BY N"), QStringLiteral("Figures"));
    SlideSpec& scrolling = b.addSlide(QStringLiteral("Blank"));
    scrolling.add(textField(QStringLiteral("V"), 1, QStringLiteral("V"), 1));
    scroll(scrolling, 1, 1);
    b.addSlide(QStringLiteral("Blank")).add(textField(QStringLiteral("Plain"), 1, QStringLiteral("V"), 1));
    return save(b);
  }

  // The text deck with a sub-query beside: its filter reads rows of their own, so the copy loads
  // the connections again instead of taking those the fill loaded.
  QString subQueryDeck() {
    database_ = numbers(QStringLiteral("figures.db"), 3);
    PresentationBuilder b = dataDeck();
    addConnection(b, 1, database_, QStringLiteral("SELECT N, V FROM t ORDER BY N"), QStringLiteral("Figures"));
    addConnection(b, 2, database_, QStringLiteral("SELECT Notes FROM t WHERE N = ##FILTER=Figures.N##"),
                  QStringLiteral("Detail"));
    SlideSpec& scrolling = b.addSlide(QStringLiteral("Blank"));
    scrolling.add(textField(QStringLiteral("V"), 1, QStringLiteral("V"), 1));
    scrolling.add(textField(QStringLiteral("Note"), 2, QStringLiteral("Notes"), 1));
    scroll(scrolling, 1, 1);
    return save(b);
  }

  // A slide scrolling a linked picture over two rows: the fill shows the first, which is
  // fine; only the copy's second page reads `second`.
  QString pictureDeck(const QString& second) {
    const QString first = dataDir_ + QStringLiteral("/first.png");
    writeFile(first, PresentationBuilder::pngBytes());
    const QString db = makeDatabase(QStringLiteral("pictures.db"),
                                    {QStringLiteral("CREATE TABLE p (N INTEGER, FILE TEXT)"),
                                     QStringLiteral("INSERT INTO p VALUES (1, '%1')").arg(first),
                                     QStringLiteral("INSERT INTO p VALUES (2, '%1')").arg(second)});
    PresentationBuilder b = dataDeck();
    addConnection(b, 1, db, QStringLiteral("SELECT FILE FROM p ORDER BY N"), QStringLiteral("Pictures"));
    SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
    ShapeSpec pic = ShapeSpec::of(ShapeSpec::Kind::LinkedPicture, QStringLiteral("Photo")).at(100, 120, 80, 60);
    pic.target = first;
    s.add(objectField(pic, 1, QStringLiteral("FILE")));
    scroll(s, 1, 1);
    return save(b);
  }

  QString missingPicture() { return dataDir_ + QStringLiteral("/missing.png"); }
  QString noPicture() {
    const QString path = dataDir_ + QStringLiteral("/broken.png");
    writeFile(path, "this is no picture");
    return path;
  }

  QString save(const PresentationBuilder& b) {
    const QString path = freshDir(QStringLiteral("deck")) + QStringLiteral("/figures.pptx");
    b.save(path);
    return path;
  }

  void expectProcessAsBefore() {
    EXPECT_FALSE(gAutomationRunning);
    EXPECT_FALSE(gOfflineGenerationRunning);
    EXPECT_EQ(gOfflinePresentation, nullptr);
    EXPECT_EQ(gSplash, nullptr);
    EXPECT_EQ(ui::ScriptedUi::current()->messages().size(), 0u);
  }

  QString database_;
  QString dest_;
};

TEST_F(MidCopyFailure, ThroughAutomationEachIsAnErrorNamingTheDeckAndWhatFailed) {
  struct Case {
    const char* name;
    std::function<QString()> deck;
    std::function<void()> midCopy;  // or nothing
    std::vector<const char*> says;
  };
  const QString blocked = QDir(dest_).filePath(QStringLiteral("figures.pptx"));
  const std::vector<Case> cases = {
      {"a connection the copy reads again that can no longer be read", [&] { return subQueryDeck(); },
       [&] {
         QFile::remove(database_);
         writeFile(database_, "no database any more");
       },
       {"Figures"}},
      {"a page whose picture is missing", [&] { return pictureDeck(missingPicture()); }, nullptr,
       {"Photo", "missing.png"}},
      {"a page whose file is no picture", [&] { return pictureDeck(noPicture()); }, nullptr,
       {"Photo", "broken.png", "is no picture"}},
      {"a destination that cannot be written", [&] { return textDeck(); },
       [&] { ASSERT_TRUE(QDir().mkpath(blocked)); }, {"cannot be written", "figures.pptx"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString deck = c.deck();
    const QByteArray before = fileBytes(deck);
    const auto object = automation();
    ASSERT_NE(object, nullptr);
    std::optional<MidCopy> hook;
    if (c.midCopy) hook.emplace(c.midCopy);
    try {
      const QString path = object->CreateOfflinePresentation(deck, dest_);
      ADD_FAILURE() << "a path instead of an error: " << path.toStdString();
    } catch (const AppError& e) {
      EXPECT_TRUE(e.description().contains(deck)) << e.description().toStdString();
      for (const char* part : c.says)
        EXPECT_TRUE(e.description().contains(QLatin1String(part))) << e.description().toStdString();
    }
    if (hook) {
      EXPECT_TRUE(hook->ran());
    }
    hook.reset();
    QDir(blocked).removeRecursively();
    EXPECT_EQ(QDir(dest_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(fileBytes(deck), before);
    expectProcessAsBefore();
  }
}

// Without sub-queries the copy is made of the rows the fill read: each connection is read once,
// so a database that goes away after the fill costs the copy nothing.
TEST_F(MidCopyFailure, WithoutSubQueriesTheCopyShowsTheRowsTheFillRead) {
  const QString deck = textDeck();
  const auto object = automation();
  ASSERT_NE(object, nullptr);
  QString path;
  {
    MidCopy gone([&] { ASSERT_TRUE(QFile::remove(database_)); });
    path = object->CreateOfflinePresentation(deck, dest_);
    EXPECT_TRUE(gone.ran());
  }
  const OpenedPresentation copy = openPresentation(path);
  EXPECT_EQ(texts(copy.presentation, QStringLiteral("V")), (QStringList{"r1", "r2", "r3", "-"}));
  EXPECT_EQ(textOf(copy.presentation, 4, QStringLiteral("Plain")), "r1");
  expectProcessAsBefore();
}

TEST_F(MidCopyFailure, ThroughTheCommandEachIsOneLineOnStandardErrorAndAnExitCode) {
  QProcess install;
  install.start(QStringLiteral(KORRIN_INSTALL_BINARY), {});
  ASSERT_TRUE(install.waitForFinished(60000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

  struct Case {
    const char* name;
    std::function<QString()> deck;
    std::vector<const char*> says;
  };
  const std::vector<Case> cases = {
      {"a connection that cannot be read",
       [&] {
         const QString deck = textDeck();
         QFile::remove(database_);
         writeFile(database_, "no database any more");
         return deck;
       },
       {"Figures"}},
      {"a page whose picture is missing", [&] { return pictureDeck(missingPicture()); }, {"Photo", "missing.png"}},
      {"a page whose file is no picture", [&] { return pictureDeck(noPicture()); },
       {"Photo", "broken.png", "is no picture"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString deck = c.deck();
    const KorrinRun run = runKorrin({QStringLiteral("offline"), deck, dest_});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardOutput, QString());
    const QStringList lines = korrinMessages(run);
    ASSERT_EQ(lines.size(), 1) << run.standardError.toStdString();
    EXPECT_TRUE(lines.first().startsWith(QLatin1String("korrin: offline: "))) << lines.first().toStdString();
    EXPECT_TRUE(lines.first().contains(deck)) << lines.first().toStdString();
    for (const char* part : c.says)
      EXPECT_TRUE(lines.first().contains(QLatin1String(part))) << lines.first().toStdString();
    EXPECT_EQ(QDir(dest_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
  }
}

}  // namespace
}  // namespace korrin::test
