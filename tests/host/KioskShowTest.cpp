// The bundled example run as a kiosk show by the host window with the add-in: F5 starts it, the
// show's events arrive posted, the engine keeps the slides current on the virtual clock (data
// read again from the database, the region table paging, the alerts slide shown only while there
// are alerts, the clock ticking, automatic saves), and the end puts the presentation back.
#include "ShowHostFixture.h"

#include "common/ErrorLog.h"
#include "runtime/ShowEngine.h"
#include "runtime/clsRuntime.h"
#include "platform/office/LinkFormat.h"
#include "platform/office/Master.h"
#include "platform/office/SlideShowSettings.h"
#include "platform/office/SlideShowTransition.h"
#include "platform/system/VirtualClock.h"

#include <QApplication>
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
  // The example in the window and its show started with F5, its events delivered.
  std::shared_ptr<office::Presentation> startExample() {
    const auto p = openExample();
    EXPECT_TRUE(p);
    if (!p) return nullptr;
    atStart_ = transitions(p);
    EXPECT_TRUE(pressF5());
    clock().runPosted();
    return p;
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
  QTest::keyClick(host_.get(), Qt::Key_S, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(transitions(p), during) << "the show goes on with its own state";
  EXPECT_TRUE(show());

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

}  // namespace
}  // namespace korrin::test
