// The data and connection ticks: which slides a tick refreshes, new data from the database,
// and a show that outlives a database outage.
#include "ShowHarness.h"

#include <QDir>

namespace korrin::test {
namespace {

class DataTick : public ShowFixture {
 protected:
  void SetUp() override {
    ShowFixture::SetUp();
    startLog();
  }
  // Eight slides, each with a field of connection 1 at its own row; `hiddenSlides` hidden by
  // the hiding rule (they hold no data of their own and are not hidden at the start).
  // A text file of values v1..v8 (or the given ones); a text file is read again only when it
  // changed.
  QString values(QStringList v = {}) {
    if (v.isEmpty())
      for (int i = 1; i <= 8; ++i) v << QStringLiteral("v%1").arg(i);
    const QString file = dataDir_ + QStringLiteral("/values.txt");
    writeFile(file, ("V\n" + v.join(QLatin1Char('\n')) + "\n").toUtf8().toStdString());
    return file;
  }
  PresentationBuilder eightSlides(const QString& file) {
    PresentationBuilder b = dataDeck();
    addTextConnection(b, 1, file);
    for (int i = 1; i <= 8; ++i)
      b.addSlide(QStringLiteral("Blank")).add(textField(QStringLiteral("F"), 1, QStringLiteral("V"), i));
    return b;
  }
  // The slides refreshed by the next data tick, in order (0 the master).
  QList<int> refreshedByNextTick() {
    const int before = logLines(QStringLiteral("RefreshSlide:")).size();
    clock_->advance(engine_->tmrData().Interval());
    QList<int> out;
    const QStringList lines = logLines(QStringLiteral("RefreshSlide:"));
    for (qsizetype i = before; i < lines.size(); ++i) out << lines[i].mid(13).toInt();
    return out;
  }
};

TEST_F(DataTick, RefreshesTheSlideOnScreenTheNextVisibleOneAndTheHiddenOnesBetween) {
  struct Case {
    int current;
    QList<int> hiddenSlides;
    QList<int> refreshed;
  } cases[] = {
      {3, {4, 5}, {3, 6, 4, 5}},
      {8, {1}, {8, 2, 1}},
      {2, {}, {2, 3}},
      {1, {2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},  // the only visible slide
  };
  const QString file = values();
  for (const Case& c : cases) {
    user_ = open(eightSlides(file));
    startShowOn(user_, c.current);
    for (int s : c.hiddenSlides) user_->Slides()->Item(s)->SlideShowTransition()->SetHidden(office::msoTrue);
    // Hidden by the show (as its hiding rules do), so a refresh may show them again: keep
    // them hidden through a schedule that is never in its window.
    for (int s : c.hiddenSlides)
      user_->Slides()->Item(s)->Tags()->Add(QStringLiteral("QUENDRAILSCHEDULE"), QStringLiteral("01012000\n01012000"));
    clock_->advance(engine_->tmrData().Interval());  // the file's first reading counts as new
    EXPECT_EQ(refreshedByNextTick(), c.refreshed) << "slide " << c.current;
    engine_->Unload();
    engine_.reset();
  }
}

TEST_F(DataTick, NewDataIsShownOnTheSlideOnScreenAndRefreshesEverySlideOnce) {
  const QString file = values();
  startShow(eightSlides(file), 3);
  EXPECT_EQ(shown(3, QStringLiteral("F")), "v3");
  EXPECT_EQ(shown(7, QStringLiteral("F")), "v7");
  clock_->advance(engine_->tmrData().Interval());  // the file's first reading counts as new
  EXPECT_EQ(refreshedByNextTick(), (QList<int>{3, 4}));  // nothing new

  values({"a", "b", "c", "d", "e", "f", "g", "h"});
  clock_->touch(file);
  EXPECT_EQ(refreshedByNextTick(), (QList<int>{3, 4, 1, 2, 5, 6, 7, 8}));
  EXPECT_EQ(shown(3, QStringLiteral("F")), "c");
  EXPECT_EQ(shown(7, QStringLiteral("F")), "g");
  EXPECT_EQ(refreshedByNextTick(), (QList<int>{3, 4}));
}

TEST_F(DataTick, ADatabaseIsQueriedAgainAtItsRefreshRate) {
  const QString db = numbers(QStringLiteral("a.db"), 3);
  PresentationBuilder b = dataDeck();
  addConnection(b, 1, db, QStringLiteral("SELECT N, V FROM t ORDER BY N"), QStringLiteral("Figures"), 5000);
  b.addSlide(QStringLiteral("Blank")).add(textField(QStringLiteral("F"), 1, QStringLiteral("V"), 2));
  startShow(b);
  ASSERT_EQ(engine_->tmrData().Interval(), 5000);
  rewrite(db, {"x", "y", "z"});
  clock_->advance(5001);
  EXPECT_EQ(shown(1, QStringLiteral("F")), "y");
}

TEST_F(DataTick, AShowOutlivesADatabaseOutageAndShowsTheDataWhenItReturns) {
  const QString db = numbers(QStringLiteral("a.db"), 3);
  PresentationBuilder b = dataDeck();
  addConnection(b, 1, db, QStringLiteral("SELECT N, V FROM t ORDER BY N"), QStringLiteral("Figures"), 1000);
  b.addSlide(QStringLiteral("Blank")).add(textField(QStringLiteral("F"), 1, QStringLiteral("V"), 1));
  b.addSlide(QStringLiteral("Blank")).add(textField(QStringLiteral("F"), 1, QStringLiteral("V"), 2));
  startShow(b);
  EXPECT_EQ(shown(1, QStringLiteral("F")), "r1");

  // The server is away: the database file is gone, and the show window's calls fail as a
  // lost connection makes them fail.
  const QString away = db + QStringLiteral(".away");
  ASSERT_TRUE(QFile::rename(db, away));
  view_->failure = [] { throw AppError(kErrUnspecified, QStringLiteral("Db"), QStringLiteral("Connection lost")); };
  clock_->advance(10000);
  EXPECT_TRUE(engine_->tmrData().Enabled());

  view_->failure = nullptr;
  QFile::remove(db);
  ASSERT_TRUE(QFile::rename(away, db));
  rewrite(db, {"back", "again"});
  clock_->touch(db);
  clock_->advance(2000);
  EXPECT_EQ(shown(1, QStringLiteral("F")), "back");
  EXPECT_EQ(shown(2, QStringLiteral("F")), "again");
}

TEST_F(DataTick, TheConnectionTickRequeriesAndAppliesTheHidingRulesToEverySlide) {
  const QString db = numbers(QStringLiteral("a.db"), 4);
  PresentationBuilder b = dataDeck();
  addConnection(b, 1, db, QStringLiteral("SELECT N, V FROM t ORDER BY N"), QStringLiteral("Figures"), 1000);
  SlideSpec& s1 = b.addSlide(QStringLiteral("Blank"));
  s1.add(textField(QStringLiteral("F"), 1, QStringLiteral("V"), 1));
  scroll(s1, 1, 1, 60000);
  SlideSpec& s2 = b.addSlide(QStringLiteral("Blank"));
  s2.add(textField(QStringLiteral("F"), 1, QStringLiteral("V"), 4));
  hideWhenNoData(s2);
  b.addSlide(QStringLiteral("Blank"));
  startShow(b);
  ASSERT_TRUE(engine_->tmrConnections().Enabled());
  EXPECT_FALSE(hidden(2));

  rewrite(db, {"a", "b"});  // row 4 is gone
  clock_->touch(db);
  clock_->advance(engine_->tmrConnections().Interval() + 1000);
  EXPECT_TRUE(hidden(2));
  EXPECT_EQ(shown(1, QStringLiteral("F")), "a");

  rewrite(db, {"a", "b", "c", "d"});
  clock_->touch(db);
  clock_->advance(engine_->tmrConnections().Interval() + 1000);
  EXPECT_FALSE(hidden(2));
}

}  // namespace
}  // namespace korrin::test
