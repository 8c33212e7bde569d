// A kiosk machine after Install: the host started on the example as `korrin --show` starts it,
// with the built add-in keeping the show current on a virtual clock, and Esc ending it with the
// presentation as it was.
#include <gtest/gtest.h>

#include "DocumentView.h"
#include "HostWindow.h"
#include "SlideShow.h"
#include "platform/office/Cell.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/Presentation.h"
#include "platform/office/Shape.h"
#include "platform/office/SlideShowTransition.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/office/Table.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "platform/pptx/PptxApplication.h"
#include "platform/system/Folders.h"
#include "platform/system/VirtualClock.h"
#include "support/InstalledHost.h"
#include "platform/office/SlideShowWindows.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestEnvironment.h"
#include "support/builder/PresentationBuilder.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QtTest/QTest>

namespace korrin::test {
namespace {

QString TextOf(const std::shared_ptr<office::Shape>& shape) {
  return shape ? shape->TextFrame()->TextRange()->Text() : QStringLiteral("(no shape)");
}

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Transitions(const std::shared_ptr<office::Presentation>& p) {
  QStringList out;
  for (std::int32_t i = 1; i <= p->Slides()->Count(); ++i) {
    const auto t = p->Slides()->Item(i)->SlideShowTransition();
    out << QStringLiteral("%1 %2 %3").arg(t->Hidden() != 0).arg(t->AdvanceOnTime() != 0).arg(t->AdvanceTime());
  }
  return out;
}

TEST(KioskMachine, TheShowStartedAsKorrinShowStartsItRunsCurrentAndEscEndsIt) {
  const QString folder = freshDir(QStringLiteral("kiosk"));
  UseRegistryFolder(folder);
  const InstallRun install = RunInstall();
  ASSERT_EQ(install.exitCode, 0) << install.err.toStdString();
  const QString example = CopySalesExample(folder);
  const QByteArray before = Bytes(example);
  sys::VirtualClock clock(QDateTime(QDate(2026, 3, 5), QTime(9, 0, 0)));

  gui::HostSession session({});
  QPointer<gui::SlideShowScreen> screen = session.startShow(example);
  ASSERT_TRUE(screen);
  const auto show = screen->show();
  EXPECT_TRUE(screen->isFullScreen());
  EXPECT_TRUE(show->kiosk());
  clock.runPosted();
  const auto p = show->Presentation();
  EXPECT_EQ(TextOf(ShapeNamed(p, 1, QStringLiteral("Period"))), QStringLiteral("First half of 2024"));
  EXPECT_EQ(show->PointerType(), office::ppSlideShowPointerAlwaysHidden);

  // The add-in keeps the show going: on to the region table, a page, then the next page.
  const auto table = ShapeNamed(p, 2, QStringLiteral("Region Totals"))->Table();
  auto firstRegion = [&] { return TextOf(table->Cell(2, 1)->Shape()); };
  QStringList seen;
  for (int s = 0; s < 40 && show->CurrentShowPosition() < 3; ++s) {
    if (show->CurrentShowPosition() == 2 && !seen.contains(firstRegion())) seen << firstRegion();
    clock.advance(1000);
  }
  EXPECT_EQ(seen, (QStringList{"North", "East"}));
  EXPECT_EQ(show->CurrentShowPosition(), 3);
  const QStringList during = Transitions(p);

  QTest::keyClick(screen.data(), Qt::Key_Escape);
  EXPECT_TRUE(show->ended());
  clock.runPosted();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(screen) << "the show's window closes with the show";
  EXPECT_NE(Transitions(p), during);
  EXPECT_EQ(Transitions(p).value(1), QStringLiteral("0 1 10")) << "the region slide's own transition is back";
  EXPECT_EQ(p->Saved(), office::msoTrue);
  EXPECT_EQ(Bytes(example), before) << "the show wrote the file";
  session.application()->SetDisplayAlerts(office::ppAlertsNone);
}

TEST(KioskMachine, AShowOfAPresentationWithoutSlidesSaysSoAndDoesNotStart) {
  const QString folder = freshDir(QStringLiteral("kiosk-empty"));
  UseRegistryFolder(folder);
  const QString empty = folder + QStringLiteral("/empty.pptx");
  PresentationBuilder().save(empty);
  gui::HostSession session({});
  ui::ScriptedUi::current()->expectMessage(ui::vbOK, QStringLiteral("empty.pptx has no slide to show"));
  EXPECT_FALSE(session.startShow(empty));
  EXPECT_EQ(session.application()->SlideShowWindows()->Count(), 0);
  session.application()->SetDisplayAlerts(office::ppAlertsNone);
}

// The program of a kiosk machine (`korrin --show`) ends with its show, but only once the add-in
// has had the show's end: Esc offers the error log as F5's show in the window does, and the
// program ends after the answer.
TEST(KioskMachine, EscOffersTheShowsErrorLogBeforeTheProgramEnds) {
  const QString folder = freshDir(QStringLiteral("kiosk-log"));
  UseRegistryFolder(folder);
  const InstallRun install = RunInstall();
  ASSERT_EQ(install.exitCode, 0) << install.err.toStdString();
  const QString example = CopySalesExample(folder);
  sys::VirtualClock clock(QDateTime(QDate(2026, 3, 5), QTime(9, 0, 0)));

  gui::HostSession session({}, false);
  bool ended = false;
  int unanswered = -1;
  QPointer<gui::SlideShowScreen> screen = session.runShow(example, [&] {
    ended = true;
    unanswered = ui::ScriptedUi::current()->pending();
  });
  ASSERT_TRUE(screen);
  // The cover's text file goes before the show reads it: the show's start fails and logs it.
  ASSERT_TRUE(QFile::remove(QFileInfo(example).path() + QStringLiteral("/regions.csv")));
  clock.runPosted();
  ASSERT_TRUE(screen);

  ui::ScriptedUi::current()->expectMessage(ui::vbNo, QStringLiteral("errors encountered during the presentation"));
  QTest::keyClick(screen.data(), Qt::Key_Escape);
  // The show's window goes first, as the event loop deletes it before the posted end arrives.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(screen);
  EXPECT_FALSE(ended) << "the program ends before the add-in had the show's end";
  clock.runPosted();
  EXPECT_TRUE(ended);
  EXPECT_EQ(unanswered, 0) << "the program ended before the error log was offered";
  EXPECT_EQ(ui::ScriptedUi::current()->pending(), 0);
  session.application()->SetDisplayAlerts(office::ppAlertsNone);
}

// A kiosk has nobody to click OK: what opening the deck reports (a text file gone) goes to the
// error log without a window that waits, the show starts, and its end offers the log.
TEST(KioskMachine, AnOpeningErrorWaitsForNobodyAndTheShowsEndOffersIt) {
  const QString folder = freshDir(QStringLiteral("kiosk-open-error"));
  UseRegistryFolder(folder);
  const InstallRun install = RunInstall();
  ASSERT_EQ(install.exitCode, 0) << install.err.toStdString();
  const QString example = CopySalesExample(folder);
  ASSERT_TRUE(QFile::remove(QFileInfo(example).path() + QStringLiteral("/regions.csv")));
  sys::VirtualClock clock(QDateTime(QDate(2026, 3, 5), QTime(9, 0, 0)));

  gui::HostSession session({}, false);
  QPointer<gui::SlideShowScreen> screen = session.runShow(example, [] {});
  ASSERT_TRUE(screen) << "the show did not start";
  clock.runPosted();
  EXPECT_FALSE(screen->show()->ended());
  // The add-in's error log, in the user's Documents folder.
  QFile log(sys::documentsFolder() + QStringLiteral("/KR11ENT.log"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("regions.csv")));
  EXPECT_EQ(session.application()->DisplayAlerts(), office::ppAlertsAll) << "the show's end could not ask";

  ui::ScriptedUi::current()->expectMessage(ui::vbNo, QStringLiteral("errors encountered during the presentation"));
  QTest::keyClick(screen.data(), Qt::Key_Escape);
  clock.runPosted();
  EXPECT_EQ(ui::ScriptedUi::current()->pending(), 0);
  session.application()->SetDisplayAlerts(office::ppAlertsNone);
}

}  // namespace
}  // namespace korrin::test
