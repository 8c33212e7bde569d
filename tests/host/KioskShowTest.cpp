// The bundled example run as a kiosk show by the host window with the add-in: F5 starts it, the
// show's events arrive posted, the engine keeps the slides current on the virtual clock (data
// read again from the database, the region table paging, the alerts slide shown only while there
// are alerts, the clock ticking, automatic saves), and the end puts the presentation back.
#include "ShowHostFixture.h"

#include "common/ErrorLog.h"
#include "support/builder/ZipTools.h"
#include "runtime/ShowEngine.h"
#include "runtime/clsRuntime.h"
#include "platform/office/CustomLayout.h"
#include "platform/office/LinkFormat.h"
#include "platform/office/Shapes.h"
#include "platform/office/Tags.h"
#include "platform/office/Master.h"
#include "platform/office/SlideShowSettings.h"
#include "platform/office/SlideShowTransition.h"
#include "platform/pptx/PptxPresentation.h"
#include "platform/system/VirtualClock.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScriptedUi.h"

#include <QApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QCryptographicHash>
#include <QFileInfo>

namespace korrin::test {
namespace {

// Slides of the example.
enum : int { kCover = 1, kRegions, kFocus, kTargets, kAlerts };

class KioskShowTest : public ShowHostFixture {
 protected:
  std::shared_ptr<clsRuntime> runtime() const { return addin().CurrentRuntime; }
  QString clockText(const std::shared_ptr<office::Presentation>& p) const {
    return text(p->SlideMaster()->Shapes()->Item(QStringLiteral("Refreshed Clock")));
  }
  static QString errorLog() {
    QFile f(modGlobalFunctions::ErrorLogPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // The database db names one picture file, path.
  static void writePicturePath(const QString& db, const QString& path) {
    const QString name = QUuid::createUuid().toString();
    {
      QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
      d.setDatabaseName(db);
      EXPECT_TRUE(d.open());
      for (const QString& sql : {QStringLiteral("CREATE TABLE IF NOT EXISTS p (Path TEXT)"), QStringLiteral("DELETE FROM p"),
                                 QStringLiteral("INSERT INTO p VALUES ('%1')").arg(path)}) {
        QSqlQuery q(d);
        EXPECT_TRUE(q.exec(sql));
      }
      d.close();
    }
    QSqlDatabase::removeDatabase(name);
  }
  // Opens, as the user does, a deck whose linked picture "Pic" on slide 1 shows the file db
  // names, read again every second; saved as deck, linked to first.
  void openPictureDeck(const QString& db, const QString& first, const QString& deck) {
    PresentationBuilder b;
    b.presentationTags.emplace_back(QStringLiteral("MUNDARIX VERSION"), QStringLiteral("12"));
    b.presentationTags.emplace_back(QStringLiteral("MUNDARIX CONNECTION001"),
                                    QStringLiteral("1\nPictures\nProvider=SQLite;Data Source=%1\nSELECT Path FROM p\n*\n1000\n").arg(db));
    auto pic = ShapeSpec::of(ShapeSpec::Kind::LinkedPicture, QStringLiteral("Pic"));
    pic.target = first;
    pic.tag(QStringLiteral("MUNDARIX COLUMN TYPE"), QStringLiteral("3"))
        .tag(QStringLiteral("MUNDARIX COLUMN TAG"), QStringLiteral("001"))
        .tag(QStringLiteral("MUNDARIX COLUMN COLUMNNAME"), QStringLiteral("Path"))
        .tag(QStringLiteral("MUNDARIX COLUMN ROW"), QStringLiteral("1"));
    b.addSlide(QStringLiteral("Blank")).add(pic);
    b.save(deck);
    document_ = host_->openFile(deck);
    ASSERT_TRUE(document_);
  }
  static QByteArray hash(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
  }
  // What a show changes and its end or a save must put back, per slide: hidden, advance on time,
  // advance time.
  static QStringList transitions(const std::shared_ptr<office::Presentation>& p) {
    QStringList out;
    for (std::int32_t i = 1; i <= p->Slides()->Count(); ++i) {
      const auto t = p->Slides()->Item(i)->SlideShowTransition();
      out << QStringLiteral("%1 %2 %3").arg(t->Hidden() != 0).arg(t->AdvanceOnTime() != 0).arg(t->AdvanceTime());
    }
    return out;
  }
  // The file as another program reads it: no add-in, no fill.
  std::shared_ptr<office::Presentation> readBack(const QString& path) {
    reader_ = pptx::PptxApplication::create();
    return reader_->Presentations()->Open(path, office::msoTrue);
  }
  // The slide of a file that holds the named shape (the save road puts a notice slide first).
  static std::int32_t slideWith(const std::shared_ptr<office::Presentation>& p, const QString& name) {
    for (std::int32_t i = 1; i <= p->Slides()->Count(); ++i) {
      const auto shapes = p->Slides()->Item(i)->Shapes();
      for (std::int32_t k = 1; k <= shapes->Count(); ++k)
        if (shapes->Item(k)->Name() == name) return i;
    }
    return 0;
  }
  // The example in the window and its show started with F5, its events delivered; held, every
  // slide waits for the presenter (holdSlides).
  std::shared_ptr<office::Presentation> startExample(bool held = false) {
    const auto p = openExample();
    EXPECT_TRUE(p);
    if (!p) return nullptr;
    atStart_ = transitions(p);
    if (held) holdSlides(p);
    EXPECT_TRUE(pressF5());
    clock().runPosted();
    return p;
  }

  // Every slide waits for the presenter, so the show stands where a test puts it; and the
  // presentation counts as saved, so the show saves it by itself.
  static void holdSlides(const std::shared_ptr<office::Presentation>& p) {
    for (std::int32_t i = 1; i <= p->Slides()->Count(); ++i)
      p->Slides()->Item(i)->SlideShowTransition()->SetAdvanceOnTime(office::msoFalse);
    p->SetSaved(office::msoTrue);
  }
  // The slide on screen: its position and which slide it is.
  std::pair<std::int32_t, std::int32_t> place() const {
    return {show()->CurrentShowPosition(), show()->Slide()->SlideID()};
  }
  // Another program writes the text file of the cover's fields.
  void writeRegions(const QString& period) {
    QFile f(dir_ + QStringLiteral("/regions.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringLiteral("Region\tPeriod\tAuthor\nNorth\t%1\tSales Operations\n").arg(period).toUtf8());
    f.close();
    clock().touch(f.fileName());
  }
  QString period(const std::shared_ptr<office::Presentation>& p) const {
    return text(shape(p, kCover, QStringLiteral("Period")));
  }
  // Waits for the next automatic save, which changes the file.
  bool nextSave() {
    const QByteArray before = hash(examplePath());
    return runUntil([&] { return hash(examplePath()) != before; }, 70000);
  }
  static bool hasNoticeFirst(const std::shared_ptr<office::Presentation>& file) {
    return !file->Slides()->Item(1)->Tags()->Item(QStringLiteral("MUNDARIX KORRIN VIEWER SLIDE")).isEmpty();
  }

  std::shared_ptr<pptx::PptxApplication> reader_;
  QStringList atStart_;  // the transitions before the show
};

TEST_F(KioskShowTest, F5StartsTheKioskShowAndItsEventsArePostedNeverDeliveredInsideAMove) {
  const auto p = openExample();
  ASSERT_TRUE(p);
  const QStringList atStart = transitions(p);
  gui::SlideShowScreen* screen = pressF5();
  ASSERT_TRUE(screen);
  EXPECT_TRUE(screen->isFullScreen());
  EXPECT_TRUE(show()->kiosk());
  EXPECT_EQ(app_->ActivePresentation(), p) << "the show's presentation is the active one";
  EXPECT_TRUE(log_->events.isEmpty()) << "delivered inside the start";
  EXPECT_FALSE(runtime());

  clock().runPosted();
  EXPECT_EQ(log_->events, (QStringList{"begin", "next 1"}));
  ASSERT_TRUE(runtime());
  EXPECT_EQ(engineSlide(), kCover);
  EXPECT_EQ(show()->PointerType(), office::ppSlideShowPointerAlwaysHidden);
  EXPECT_EQ(screen->cursor().shape(), Qt::BlankCursor);
  EXPECT_EQ(text(shape(p, kCover, QStringLiteral("Period"))), QStringLiteral("First half of 2024"));

  // A click does nothing in a kiosk show; the keys still move it.
  QTest::mouseClick(screen, Qt::LeftButton);
  EXPECT_EQ(show()->CurrentShowPosition(), kCover);
  press(Qt::Key_End);
  EXPECT_EQ(show()->CurrentShowPosition(), kTargets) << "the alerts slide is hidden while there are none";
  EXPECT_EQ(log_->events.size(), 2) << "delivered inside the move";
  EXPECT_EQ(engineSlide(), kCover);
  clock().runPosted();
  EXPECT_EQ(log_->events.last(), QStringLiteral("next 4"));
  EXPECT_EQ(engineSlide(), kTargets);

  press(Qt::Key_Escape);
  EXPECT_FALSE(show());
  EXPECT_EQ(log_->events.size(), 3) << "delivered inside the end";
  EXPECT_TRUE(runtime()) << "the runtime lives until the end arrives";
  clock().runPosted();
  EXPECT_EQ(log_->events.last(), QStringLiteral("end"));
  EXPECT_FALSE(runtime());
  EXPECT_EQ(transitions(p), atStart);
  EXPECT_EQ(p->Saved(), office::msoTrue);
  // Nothing of the show runs on: no timer is armed by it any more.
  const auto values = text(shape(p, kCover, QStringLiteral("Period")));
  clock().advance(120000);
  EXPECT_EQ(log_->events.size(), 4);
  EXPECT_EQ(text(shape(p, kCover, QStringLiteral("Period"))), values);
}

TEST_F(KioskShowTest, ValuesPagesTheAlertsSlideAndTheClockFollowTheDatabaseAndTheTime) {
  const auto p = startExample();
  ASSERT_TRUE(show());
  const auto regions = shape(p, kRegions, QStringLiteral("Region Totals"));
  const auto alerts = shape(p, kAlerts, QStringLiteral("Alerts Table"));
  EXPECT_EQ(clockText(p), QStringLiteral("05-03-2026 09:00"));
  EXPECT_TRUE(hidden(p, kAlerts)) << "no alerts: the slide hides";

  // The kiosk moves on by itself; the region table shows a page of two, then the next page.
  ASSERT_TRUE(runUntil([&] { return show()->CurrentShowPosition() == kRegions; }, 11000));
  EXPECT_EQ(column(regions, 1), (QStringList{"Region", "North", "South"}));
  ASSERT_TRUE(runUntil([&] { return column(regions, 1) != QStringList{"Region", "North", "South"}; }, 8000));
  EXPECT_EQ(column(regions, 1), (QStringList{"Region", "East", "West"}));
  EXPECT_EQ(show()->CurrentShowPosition(), kRegions);
  // After the last page the show moves on, and the table starts again from its first page.
  ASSERT_TRUE(runUntil([&] { return show()->CurrentShowPosition() == kFocus; }, 8000));
  EXPECT_EQ(column(regions, 1), (QStringList{"Region", "North", "South"}));

  // Another program changes the data: an alert is raised, West sells most.
  changeData({QStringLiteral("INSERT INTO alerts VALUES ('2026-03-05 09:01', 'West', 'Stock low')"),
              QStringLiteral("UPDATE monthly_sales SET Revenue = Revenue + 900000 WHERE Region = 'West'")});
  ASSERT_TRUE(runUntil([&] { return !hidden(p, kAlerts); }, 10000)) << "an alert shows the slide";
  EXPECT_EQ(column(alerts, 3), (QStringList{"Message", "Stock low"}));
  ASSERT_TRUE(runUntil([&] { return show()->CurrentShowPosition() == kAlerts; }, 30000))
      << "the show visits the alerts slide now";
  ASSERT_TRUE(runUntil([&] { return show()->CurrentShowPosition() == kRegions; }, 30000));
  EXPECT_EQ(column(regions, 1), (QStringList{"Region", "West", "North"}));

  // The alert is dealt with: the slide hides again and the show passes it by.
  changeData({QStringLiteral("DELETE FROM alerts")});
  ASSERT_TRUE(runUntil([&] { return hidden(p, kAlerts); }, 60000));
  ASSERT_TRUE(runUntil([&] { return show()->CurrentShowPosition() == kTargets; }, 60000));
  ASSERT_TRUE(runUntil([&] { return show()->CurrentShowPosition() != kTargets; }, 12000));
  EXPECT_EQ(show()->CurrentShowPosition(), kCover);

  // The clock keeps time, and the photo from the database survives the linked-object refresh.
  clock().advance(3 * 60 * 1000);
  EXPECT_EQ(clockText(p), QStringLiteral("05-03-2026 09:0%1").arg(sys::Now().time().minute() % 10));
  EXPECT_NE(clockText(p), QStringLiteral("05-03-2026 09:00"));
  const QString photo = shape(p, kFocus, QStringLiteral("Manager Photo"))->LinkFormat()->SourceFullName();
  EXPECT_TRUE(QFileInfo(QUrl(photo).isLocalFile() ? QUrl(photo).toLocalFile() : photo).isFile()) << photo.toStdString();
  EXPECT_EQ(errorLog(), QString()) << "nothing went wrong during the show";
}

TEST_F(KioskShowTest, AnAutomaticSaveWritesTheDataPresentationAsItWasAtTheStartOfTheShow) {
  setSetting(QStringLiteral("AutoSave"), "1");
  const auto p = startExample();
  ASSERT_TRUE(show());
  const QStringList& atStart = atStart_;
  const QByteArray before = hash(examplePath());
  // On the region slide the show has changed its transition; the alerts slide is hidden.
  ASSERT_TRUE(runUntil([&] { return show()->CurrentShowPosition() == kRegions; }, 11000));
  ASSERT_NE(transitions(p), atStart);
  ASSERT_TRUE(runUntil([&] { return hash(examplePath()) != before; }, 70000)) << "no automatic save in a minute";
  EXPECT_TRUE(show()) << "the show goes on";
  EXPECT_NE(transitions(p), atStart) << "the show keeps its own state";
  EXPECT_EQ(text(shape(p, kCover, QStringLiteral("Period"))), QStringLiteral("First half of 2024"));

  const auto file = readBack(examplePath());
  const std::int32_t cover = slideWith(file, QStringLiteral("Period"));
  ASSERT_GT(cover, 0);
  EXPECT_EQ(file->Tags()->Item(QStringLiteral("MUNDARIX VERSION")), QStringLiteral("12"));
  EXPECT_FALSE(file->Tags()->Item(QStringLiteral("MUNDARIX CONNECTION006")).isEmpty());
  EXPECT_EQ(text(shape(file, cover, QStringLiteral("Period"))).trimmed(), QString()) << "values are written blank";
  EXPECT_EQ(shape(file, cover, QStringLiteral("Period"))->Tags()->Item(QStringLiteral("MUNDARIX COLUMN COLUMNNAME")),
            QStringLiteral("Period"));
  QStringList written = transitions(file);
  written = written.mid(cover - 1);
  EXPECT_EQ(written, atStart) << "hidden flags and transitions as at the start of the show";

  // The saved state the show found comes back at its end.
  press(Qt::Key_Escape);
  clock().runPosted();
  EXPECT_EQ(p->Saved(), office::msoTrue);
}

TEST_F(KioskShowTest, AUsersSaveDuringTheShowKeepsTheStartOfShowFlagsAndTransitions) {
  const auto p = startExample();
  ASSERT_TRUE(show());
  const QStringList& atStart = atStart_;
  ASSERT_TRUE(runUntil([&] { return show()->CurrentShowPosition() == kRegions; }, 11000));
  changeData({QStringLiteral("INSERT INTO alerts VALUES ('2026-03-05 09:00', 'East', 'Late delivery')")});
  ASSERT_TRUE(runUntil([&] { return !hidden(p, kAlerts); }, 60000));
  const QStringList during = transitions(p);
  ASSERT_NE(during, atStart);

  // Ctrl+S in the main window while the show runs.
  host_->activateWindow();
  const auto before = place();
  QTest::keyClick(host_.get(), Qt::Key_S, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(transitions(p), during) << "the show goes on with its own state";
  ASSERT_TRUE(show());
  EXPECT_EQ(place(), before) << "and on its slide";
  EXPECT_EQ(p->Slides()->Count(), 5);

  const auto file = readBack(examplePath());
  const std::int32_t cover = slideWith(file, QStringLiteral("Period"));
  ASSERT_GT(cover, 0);
  EXPECT_EQ(transitions(file).mid(cover - 1), atStart);
  EXPECT_EQ(text(shape(file, cover, QStringLiteral("Period"))).trimmed(), QString());
}

TEST_F(KioskShowTest, TheEndPutsTransitionsHiddenFlagsLinksAndTheSavedStateBack) {
  const auto p = openExample();
  ASSERT_TRUE(p);
  const auto photo = shape(p, kFocus, QStringLiteral("Manager Photo"));
  const std::int32_t update = photo->LinkFormat()->AutoUpdate();
  const std::int32_t visible = photo->Visible();
  const QStringList atStart = transitions(p);
  ASSERT_TRUE(pressF5());
  clock().runPosted();
  changeData({QStringLiteral("INSERT INTO alerts VALUES ('2026-03-05 09:00', 'East', 'Late delivery')")});
  ASSERT_TRUE(runUntil([&] { return show()->CurrentShowPosition() == kRegions; }, 11000));
  ASSERT_TRUE(runUntil([&] { return !hidden(p, kAlerts); }, 60000));
  ASSERT_NE(transitions(p), atStart);

  press(Qt::Key_Escape);
  clock().runPosted();
  EXPECT_FALSE(runtime());
  EXPECT_EQ(transitions(p), atStart);
  EXPECT_EQ(photo->LinkFormat()->AutoUpdate(), update);
  EXPECT_EQ(photo->Visible(), visible);
  EXPECT_EQ(p->Saved(), office::msoTrue);
}

TEST_F(KioskShowTest, AShowEndedDuringATickEndsCleanly) {
  const auto p = startExample();
  ASSERT_TRUE(show());
  const QStringList& atStart = atStart_;
  // The engine leaves the region slide after its last page from inside its tick; the presenter's
  // Esc arrives while that tick waits for the move.
  bool endedInTick = false;
  log_->onNextSlide = [&] {
    const auto r = runtime();
    if (!r || !r->RuntimeTimer() || !r->RuntimeTimer()->Busy() || !show()) return;
    endedInTick = true;
    press(Qt::Key_Escape);
    sys::yield();
  };
  ASSERT_TRUE(runUntil([&] { return endedInTick; }, 40000));
  log_->onNextSlide = nullptr;
  clock().runPosted();
  clock().advance(5000);
  EXPECT_FALSE(show());
  EXPECT_EQ(log_->events.last(), QStringLiteral("end"));
  EXPECT_FALSE(runtime());
  EXPECT_EQ(clock().armedTimers(), 0) << "an engine timer outlived the show";
  EXPECT_EQ(transitions(p), atStart);
}

// An automatic save, whatever the deck and wherever its show stands, leaves the show on its
// slide with its values following the data, asks nothing, and writes the data presentation.
TEST_F(KioskShowTest, AnAutomaticSaveLeavesTheShowWhereItWasWithItsValuesLive) {
  setSetting(QStringLiteral("AutoSave"), "1");
  using Pres = std::shared_ptr<office::Presentation>;
  struct Case {
    const char* what;
    std::function<void(const Pres&)> prepare;  // before the show
    std::function<void()> go;                  // where the show is when it saves
    bool ask;
    int slides;
    int on;
    std::function<void()> change;              // the data changes
    std::function<bool(const Pres&)> follows;  // and the show shows it
  };
  const Case cases[] = {
      {"a one-slide dashboard",
       [](const Pres& p) {
         for (std::int32_t i = p->Slides()->Count(); i > 1; --i) p->Slides()->Item(i)->Delete();
       },
       {}, false, 1, kCover, [&] { writeRegions(QStringLiteral("Second half of 2024")); },
       [&](const Pres& p) { return period(p) == QStringLiteral("Second half of 2024"); }},
      {"the last slide on screen",
       [&](const Pres&) { changeData({QStringLiteral("INSERT INTO alerts VALUES ('2026-03-05 08:00', 'East', 'Late delivery')")}); },
       [&] {
         press(Qt::Key_End);
         clock().runPosted();
       },
       false, 5, kAlerts,
       [&] { changeData({QStringLiteral("INSERT INTO alerts VALUES ('2026-03-05 09:01', 'West', 'Stock low')")}); },
       [&](const Pres& p) { return column(shape(p, kAlerts, QStringLiteral("Alerts Table")), 3).contains(QStringLiteral("Stock low")); }},
      {"the refresh question switched on", {}, {}, true, 5, kCover,
       [&] { writeRegions(QStringLiteral("Whole of 2024")); },
       [&](const Pres& p) { return period(p) == QStringLiteral("Whole of 2024"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.ask) {
      setSetting(QStringLiteral("AskRefreshConfirmation"), "1");
      // At the opening and at the start of the show; never at a save.
      ui::ScriptedUi::current()->expectMessage(ui::vbYes, QStringLiteral("refresh the content"));
      ui::ScriptedUi::current()->expectMessage(ui::vbYes, QStringLiteral("refresh the content"));
    }
    const auto p = openExample();
    ASSERT_TRUE(p);
    if (c.prepare) c.prepare(p);
    holdSlides(p);
    ASSERT_TRUE(pressF5());
    clock().runPosted();
    if (c.go) c.go();
    ASSERT_TRUE(show());
    ASSERT_EQ(show()->CurrentShowPosition(), c.on);
    const auto before = place();
    const std::int32_t followed = engineSlide();

    ASSERT_TRUE(nextSave()) << "no automatic save in a minute";
    ASSERT_TRUE(show()) << "the show goes on";
    EXPECT_EQ(p->Slides()->Count(), c.slides) << "the notice slide is gone again";
    EXPECT_EQ(place(), before) << "on the same slide";
    EXPECT_EQ(engineSlide(), followed);
    // After the next ticks it shows new data and keeps the time.
    c.change();
    const QString clockBefore = clockText(p);
    EXPECT_TRUE(runUntil([&] { return c.follows(p); }, 30000)) << "values stand still";
    EXPECT_TRUE(runUntil([&] { return clockText(p) != clockBefore; }, 65000)) << "the clock stands still";
    EXPECT_EQ(place(), before);

    const auto file = readBack(examplePath());
    EXPECT_EQ(file->Slides()->Count(), c.slides + 1);
    EXPECT_TRUE(hasNoticeFirst(file));
    EXPECT_EQ(text(shape(file, 2, QStringLiteral("Period"))).trimmed(), QString()) << "values are written blank";
    EXPECT_EQ(errorLog(), QString());
    EXPECT_EQ(ui::ScriptedUi::current()->pending(), 0);

    press(Qt::Key_Escape);
    clock().runPosted();
    setSetting(QStringLiteral("AskRefreshConfirmation"), nullptr);
    ASSERT_TRUE(host_->closeDocument(document_));
    QCoreApplication::processEvents();
  }
}

// A save that cannot write the file (its name now belongs to a folder, which stops root too)
// leaves the presentation of the show exactly as it was, and the show's error log says so.
TEST_F(KioskShowTest, AFailedAutomaticSaveLeavesTheShowAsItWasAndReachesTheErrorLog) {
  setSetting(QStringLiteral("AutoSave"), "1");
  const auto p = startExample(true);
  ASSERT_TRUE(p);
  ASSERT_TRUE(runUntil([&] { return engineSlide() == kCover && period(p) == QStringLiteral("First half of 2024"); }, 5000));
  const auto before = place();
  const QStringList during = transitions(p);
  const auto alerts = shape(p, kAlerts, QStringLiteral("Alerts Table"));
  const std::int32_t alertsVisible = alerts->Visible();
  ASSERT_TRUE(QFile::rename(examplePath(), examplePath() + QStringLiteral(".moved")));
  ASSERT_TRUE(QDir().mkpath(examplePath() + QStringLiteral("/kept")));

  ASSERT_TRUE(runUntil([&] { return !errorLog().isEmpty(); }, 70000)) << "the failure reached no error log";
  ASSERT_TRUE(show());
  EXPECT_EQ(p->Slides()->Count(), 5) << "no notice slide left behind";
  EXPECT_EQ(place(), before);
  EXPECT_EQ(transitions(p), during) << "the show's own hidden flags and transitions";
  EXPECT_EQ(alerts->Visible(), alertsVisible);
  EXPECT_EQ(period(p), QStringLiteral("First half of 2024")) << "the values are shown, not blanked";
  EXPECT_EQ(clockText(p).trimmed().isEmpty(), false);
  writeRegions(QStringLiteral("Second half of 2024"));
  EXPECT_TRUE(runUntil([&] { return period(p) == QStringLiteral("Second half of 2024"); }, 30000));
  EXPECT_TRUE(QFileInfo(examplePath()).isDir()) << "nothing was written in its place";

  // The end offers the log.
  ui::ScriptedUi::current()->expectMessage(ui::vbNo, QStringLiteral("errors encountered during the presentation"));
  press(Qt::Key_Escape);
  clock().runPosted();
  EXPECT_EQ(ui::ScriptedUi::current()->pending(), 0);
}

// Another user saved the deck while the show ran: the show's automatic save leaves their version
// in place and says so in the error log, which the show's end offers.
TEST_F(KioskShowTest, AnAutomaticSaveLeavesAVersionAnotherUserSavedAndLogsIt) {
  setSetting(QStringLiteral("AutoSave"), "1");
  const auto p = startExample(true);
  ASSERT_TRUE(p);
  ASSERT_TRUE(runUntil([&] { return engineSlide() == kCover; }, 5000));
  {
    auto other = pptx::PptxApplication::create();
    const auto theirs = other->Presentations()->Open(examplePath(), office::msoFalse);
    theirs->Tags()->Add(QStringLiteral("SAVED BY"), QStringLiteral("another user"));
    theirs->Save();
  }
  const QByteArray theirs = hash(examplePath());

  ASSERT_TRUE(runUntil([&] { return !errorLog().isEmpty(); }, 70000)) << "the skipped save reached no error log";
  EXPECT_TRUE(errorLog().contains(QStringLiteral("was saved by someone else"))) << errorLog().toStdString();
  (void)runUntil([] { return false; }, 70000);
  EXPECT_EQ(hash(examplePath()), theirs) << "an automatic save replaced their version";
  ASSERT_TRUE(show());

  ui::ScriptedUi::current()->expectMessage(ui::vbNo, QStringLiteral("errors encountered during the presentation"));
  press(Qt::Key_Escape);
  clock().runPosted();
  EXPECT_EQ(ui::ScriptedUi::current()->pending(), 0);
}

// A picture whose file name comes from the data shows, after a save, the picture of the data
// the show has read, not that of the opening.
TEST_F(KioskShowTest, AfterAnAutomaticSaveADataPictureShowsWhatTheShowShowed) {
  setSetting(QStringLiteral("AutoSave"), "1");
  const QString first = dir_ + QStringLiteral("/first.png"), second = dir_ + QStringLiteral("/second.png");
  for (const QString& f : {first, second}) writeFile(f, PresentationBuilder::pngBytes());
  const QString db = dir_ + QStringLiteral("/pictures.db");
  auto setPicture = [&](const QString& path) { writePicturePath(db, path); };
  setPicture(first);
  const QString path = dir_ + QStringLiteral("/pictures.pptx");
  openPictureDeck(db, first, path);
  const std::shared_ptr<office::Presentation> p(document_->presentation());
  holdSlides(p);
  const auto source = [&] { return shape(p, 1, QStringLiteral("Pic"))->LinkFormat()->SourceFullName(); };
  ASSERT_TRUE(source().endsWith(QStringLiteral("/first.png")));
  ASSERT_TRUE(pressF5());
  clock().runPosted();

  setPicture(second);
  ASSERT_TRUE(runUntil([&] { return source().endsWith(QStringLiteral("/second.png")); }, 10000));
  const QByteArray before = hash(path);
  ASSERT_TRUE(runUntil([&] { return hash(path) != before; }, 70000)) << "no automatic save in a minute";
  clock().advance(5000);
  EXPECT_TRUE(source().endsWith(QStringLiteral("/second.png"))) << source().toStdString();
  EXPECT_EQ(shape(p, 1, QStringLiteral("Pic"))->Visible(), office::msoTrue);
  EXPECT_EQ(show()->CurrentShowPosition(), 1);
  const auto file = readBack(path);
  EXPECT_TRUE(hasNoticeFirst(file));
  EXPECT_EQ(file->Slides()->Count(), 2);
}

// The end of the show gives every slide the page and every shape the visibility it had before
// the show; a save after it writes none of the show's state.
TEST_F(KioskShowTest, TheEndGivesTheSlidesTheirPageAndTheShapesTheirVisibilityBack) {
  const auto p = openExample();
  ASSERT_TRUE(p);
  const auto regions = shape(p, kRegions, QStringLiteral("Region Totals"));
  const auto alerts = shape(p, kAlerts, QStringLiteral("Alerts Table"));
  const QStringList page = column(regions, 1);
  const std::int32_t visible = alerts->Visible();
  ASSERT_TRUE(pressF5());
  clock().runPosted();
  ASSERT_TRUE(runUntil([&] { return show()->CurrentShowPosition() == kRegions; }, 11000));
  ASSERT_TRUE(runUntil([&] { return column(regions, 1) == QStringList{"Region", "East", "West"}; }, 8000));
  ASSERT_NE(alerts->Visible(), visible) << "the show hid the table of no alerts";

  press(Qt::Key_Escape);
  clock().runPosted();
  EXPECT_EQ(column(regions, 1), page);
  EXPECT_EQ(alerts->Visible(), visible);

  host_->activateWindow();
  QTest::keyClick(host_.get(), Qt::Key_S, Qt::ControlModifier);
  QCoreApplication::processEvents();
  const auto file = readBack(examplePath());
  EXPECT_EQ(shape(file, slideWith(file, QStringLiteral("Alerts Table")), QStringLiteral("Alerts Table"))->Visible(),
            visible);
}

// The kiosk example as it comes runs on through several automatic saves: at every save the
// show is on the slide it was on, the presentation holds its own slides, and the values go on
// following the data.
TEST_F(KioskShowTest, TheKioskExampleRunsThroughSeveralAutomaticSavesWithItsValuesAndPlaceIntact) {
  setSetting(QStringLiteral("AutoSave"), "1");
  struct Watch : office::ApplicationEvents {
    std::function<bool()> showing;
    std::function<std::pair<std::int32_t, std::int32_t>()> where;
    std::pair<std::int32_t, std::int32_t> lastMove;  // the slide of the last show event
    QStringList faults;
    int saves = 0;
    void SlideShowNextSlide(const std::shared_ptr<office::SlideShowWindow>& w) override {
      lastMove = {w->View()->CurrentShowPosition(), w->View()->Slide()->SlideID()};
    }
    // Raised after the add-in's save road has run.
    void PresentationSave(const std::shared_ptr<office::Presentation>& p) override {
      ++saves;
      if (!showing()) return;
      if (where() != lastMove)
        faults << QStringLiteral("save %1: on %2, was on %3").arg(saves).arg(where().first).arg(lastMove.first);
      if (p->Slides()->Count() != 5) faults << QStringLiteral("save %1: %2 slides").arg(saves).arg(p->Slides()->Count());
    }
  };
  const auto watch = std::make_shared<Watch>();
  watch->showing = [this] { return show() != nullptr; };
  watch->where = [this] { return place(); };
  app_->AddEventSink(watch);
  const auto p = startExample();
  ASSERT_TRUE(show());
  const auto regions = shape(p, kRegions, QStringLiteral("Region Totals"));
  ASSERT_TRUE(runUntil([&] { return watch->saves >= 4; }, 5 * 60 * 1000)) << "fewer than four automatic saves";
  EXPECT_EQ(watch->faults, QStringList());
  ASSERT_TRUE(show());

  // The data changes: the show follows, whichever slide it is on.
  changeData({QStringLiteral("UPDATE monthly_sales SET Revenue = Revenue + 900000 WHERE Region = 'West'")});
  writeRegions(QStringLiteral("Second half of 2024"));
  EXPECT_TRUE(runUntil([&] { return period(p) == QStringLiteral("Second half of 2024"); }, 90000));
  EXPECT_TRUE(runUntil([&] { return column(regions, 1).value(1) == QStringLiteral("West"); }, 90000));
  const int saves = watch->saves;
  ASSERT_TRUE(runUntil([&] { return watch->saves > saves; }, 70000));
  EXPECT_EQ(watch->faults, QStringList());
  EXPECT_EQ(errorLog(), QString());

  const auto file = readBack(examplePath());
  EXPECT_TRUE(hasNoticeFirst(file));
  EXPECT_EQ(file->Slides()->Count(), 6);
  EXPECT_EQ(text(shape(file, 2, QStringLiteral("Period"))).trimmed(), QString());
  app_->RemoveEventSink(watch);
}

// A save after a show, by Ctrl+S or Save As, leaves the window showing what the show left in it:
// the data the show read, not the data read when the deck was opened.
TEST_F(KioskShowTest, ASaveAfterTheShowKeepsTheValuesTheShowLeft) {
  for (const bool saveAs : {false, true}) {
    SCOPED_TRACE(saveAs ? "Save As" : "Save");
    const auto p = openExample();
    ASSERT_TRUE(p);
    holdSlides(p);
    const auto regions = shape(p, kRegions, QStringLiteral("Region Totals"));
    ASSERT_EQ(column(regions, 1), (QStringList{"Region", "North", "South"}));
    ASSERT_TRUE(pressF5());
    clock().runPosted();
    clock().advance(2000);  // the file's change falls in a later second than its reading
    writeRegions(QStringLiteral("Whole of 2024"));
    changeData({QStringLiteral("UPDATE monthly_sales SET Revenue = Revenue + 900000 WHERE Region = 'West'")});
    ASSERT_TRUE(runUntil([&] { return period(p) == QStringLiteral("Whole of 2024") && column(regions, 1).value(1) == "West"; },
                         30000))
        << period(p).toStdString() << " / " << column(regions, 1).join(u',').toStdString();
    press(Qt::Key_Escape);
    clock().runPosted();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QStringList shown = column(regions, 1);
    ASSERT_EQ(shown, (QStringList{"Region", "West", "North"}));
    ASSERT_EQ(period(p), QStringLiteral("Whole of 2024"));

    const QString copy = dir_ + QStringLiteral("/copy.pptx");
    ASSERT_TRUE(saveAs ? host_->saveAs(document_, copy) : host_->save(document_));
    QCoreApplication::processEvents();
    EXPECT_EQ(period(p), QStringLiteral("Whole of 2024"));
    EXPECT_EQ(column(regions, 1), shown);
    const auto file = readBack(saveAs ? copy : examplePath());
    EXPECT_EQ(text(shape(file, 2, QStringLiteral("Period"))).trimmed(), QString()) << "values are written blank";
    ASSERT_TRUE(host_->closeDocument(document_));
    QCoreApplication::processEvents();
  }
}

// The layout's "In focus" field names the region whose figures slide 3 shows: it follows the
// text file while the show runs, as the slide's own fields do.
TEST_F(KioskShowTest, ALinkedValueOnTheSlidesLayoutFollowsTheData) {
  const auto p = openExample();
  ASSERT_TRUE(p);
  holdSlides(p);
  const auto field = p->Slides()->Item(kFocus)->CustomLayout()->Shapes()->Item(QStringLiteral("Focus Region"));
  const auto manager = shape(p, kFocus, QStringLiteral("Manager"));
  ASSERT_EQ(text(field), QStringLiteral("North"));
  const QString northManager = text(manager);
  ASSERT_TRUE(pressF5());
  clock().runPosted();
  press(Qt::Key_3);
  press(Qt::Key_Return);
  clock().runPosted();
  ASSERT_EQ(show()->CurrentShowPosition(), kFocus);
  clock().advance(2000);  // the file's change falls in a later second than its reading

  QFile f(dir_ + QStringLiteral("/regions.csv"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("Region\tPeriod\tAuthor\nSouth\tFirst half of 2024\tSales Operations\n");
  f.close();
  clock().touch(f.fileName());
  ASSERT_TRUE(runUntil([&] { return text(manager) != northManager; }, 10000)) << "the slide's manager stays";
  EXPECT_TRUE(runUntil([&] { return text(field) == QStringLiteral("South"); }, 5000))
      << "the layout's field stays " << text(field).toStdString();
}

// With no slide shape on "Focus", the connections that filter by it still get its value: the
// show loads what the placeholders name, and the slide keeps its figures, photo and manager.
TEST_F(KioskShowTest, AConnectionOnlyAPlaceholderNamesIsLoadedForTheShow) {
  const auto p = openExample();
  ASSERT_TRUE(p);
  holdSlides(p);
  for (const char* name : {"Period", "Author"}) {
    const auto tags = shape(p, kCover, QString::fromLatin1(name))->Tags();
    QStringList names;
    for (std::int32_t i = 1; i <= tags->Count(); ++i)
      if (tags->Name(i).startsWith(QLatin1String("MUNDARIX"))) names << tags->Name(i);
    for (const QString& n : names) tags->Delete(n);
  }
  const auto manager = shape(p, kFocus, QStringLiteral("Manager"));
  const QString managerName = text(manager);
  ASSERT_FALSE(managerName.trimmed().isEmpty());
  ASSERT_TRUE(pressF5());
  clock().runPosted();
  press(Qt::Key_3);
  press(Qt::Key_Return);
  clock().runPosted();
  clock().advance(3000);
  ASSERT_EQ(show()->CurrentShowPosition(), kFocus);
  EXPECT_EQ(text(manager), managerName);
  EXPECT_EQ(shape(p, kFocus, QStringLiteral("Manager Photo"))->Visible(), office::msoTrue);
}

// A picture that cannot be shown during the show is logged once; Esc offers the log and raises
// no box of its own for the same failure when the end fills the slides a last time.
TEST_F(KioskShowTest, AFailureTheShowLoggedIsOfferedAtItsEndAndRaisesNoBox) {
  const QString first = dir_ + QStringLiteral("/first.png");
  writeFile(first, PresentationBuilder::pngBytes());
  const QString db = dir_ + QStringLiteral("/pictures.db");
  writePicturePath(db, first);
  openPictureDeck(db, first, dir_ + QStringLiteral("/pictures.pptx"));
  const std::shared_ptr<office::Presentation> p(document_->presentation());
  holdSlides(p);
  ASSERT_TRUE(pressF5());
  clock().runPosted();

  writePicturePath(db, dir_ + QStringLiteral("/gone.png"));
  ASSERT_TRUE(runUntil([&] { return errorLog().contains(QStringLiteral("is not filled")); }, 10000));
  clock().advance(5000);

  ui::ScriptedUi::current()->expectMessage(ui::vbNo, QStringLiteral("errors encountered during the presentation"));
  press(Qt::Key_Escape);
  clock().runPosted();
  EXPECT_EQ(ui::ScriptedUi::current()->pending(), 0);
  EXPECT_EQ(errorLog().count(QStringLiteral("is not filled")), 1) << errorLog().toStdString();
}

}  // namespace
}  // namespace korrin::test
