// Presentations opened, created and shown in the host: one document window each, listed in the
// Window menu; the events that come with them; thumbnails, the views, recent files, the main
// window's geometry.
#include "gui/WindowFixture.h"

#include "MasterCanvas.h"
#include "RecentFiles.h"
#include "WindowPlace.h"
#include "SlideCanvas.h"
#include "SlideShow.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/DocumentWindow.h"
#include "platform/office/DocumentWindows.h"
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/SlideShowWindows.h"
#include "platform/office/Slides.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "platform/pptx/PptxApplication.h"
#include "platform/pptx/PptxPresentation.h"
#include "platform/pptx/PptxWindow.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestEnvironment.h"
#include "support/builder/PresentationBuilder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QMenu>
#include <QStackedWidget>
#include <QtTest/QTest>

#include <algorithm>

namespace korrin::test {
namespace {


PresentationBuilder TwoSlideBuilder() {
  PresentationBuilder b;
  b.addSlide().add(ShapeSpec::textBox(QStringLiteral("Title"), QStringLiteral("First")).at(72, 72, 400, 80));
  b.addSlide().add(ShapeSpec::textBox(QStringLiteral("Body"), QStringLiteral("Second")).at(72, 200, 400, 80));
  return b;
}

QAction* ActionNamed(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions())
    if (a->text() == text) return a;
  return nullptr;
}

QStringList Texts(QMenu* menu) {
  QStringList out;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) out << a->text();
  return out;
}

// How many colours an icon's picture holds (a blank thumbnail has one).
int Colours(const QIcon& icon, const QSize& size) {
  const QImage image = icon.pixmap(size).toImage();
  QSet<QRgb> seen;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) seen.insert(image.pixel(x, y));
  return static_cast<int>(seen.size());
}

TEST_F(HostTest, EachPresentationGetsAWindowListedInTheWindowMenu) {
  const QString first = deck(TwoSlideBuilder(), QStringLiteral("first"));
  bool windowAtOpen = false;
  sink->onOpen = [&](const std::shared_ptr<office::Presentation>& p) {
    windowAtOpen = app->ActiveWindow()->Presentation() == p && p->Window() != nullptr;
  };
  gui::DocumentView* a = open(first);
  ASSERT_TRUE(a);
  EXPECT_TRUE(windowAtOpen) << "the open event came before the presentation had its window";
  gui::DocumentView* b = open(salesExample());
  ASSERT_TRUE(b);

  EXPECT_EQ(host->documents().size(), 2);
  EXPECT_EQ(app->Windows()->Count(), 2);
  EXPECT_EQ(host->activeDocument(), b);
  EXPECT_EQ(app->ActivePresentation()->Name(), QStringLiteral("sales.pptx"));
  EXPECT_EQ(sink->events, (QStringList{"PresentationOpen:first.pptx", "WindowActivate:first.pptx",
                                       "PresentationOpen:sales.pptx", "WindowActivate:sales.pptx"}));

  QMenu* windows = host->hostMenu(QStringLiteral("&Window"));
  EXPECT_EQ(Texts(windows), (QStringList{"&1 first.pptx", "&2 sales.pptx"}));
  ASSERT_TRUE(ActionNamed(windows, QStringLiteral("&2 sales.pptx")));
  EXPECT_TRUE(ActionNamed(windows, QStringLiteral("&2 sales.pptx"))->isChecked());
  EXPECT_FALSE(ActionNamed(windows, QStringLiteral("&1 first.pptx"))->isChecked());

  sink->events.clear();
  ActionNamed(windows, QStringLiteral("&1 first.pptx"))->trigger();
  settle();
  EXPECT_EQ(host->activeDocument(), a);
  EXPECT_EQ(app->ActivePresentation()->Name(), QStringLiteral("first.pptx"));
  EXPECT_EQ(sink->events, QStringList{"WindowActivate:first.pptx"});
  EXPECT_TRUE(ActionNamed(windows, QStringLiteral("&1 first.pptx"))->isChecked());

  // Opening it again shows the window it has.
  sink->events.clear();
  EXPECT_EQ(open(first), a);
  EXPECT_EQ(host->documents().size(), 2);
  EXPECT_TRUE(sink->named(QStringLiteral("PresentationOpen")).isEmpty());
}

TEST_F(HostTest, NewPresentationRaisesItsEventAndGetsAWindow) {
  gui::DocumentView* d = host->newPresentation();
  settle();
  ASSERT_TRUE(d);
  EXPECT_EQ(sink->events, (QStringList{"NewPresentation:Presentation1", "WindowActivate:Presentation1"}));
  EXPECT_EQ(app->ActiveWindow()->Presentation()->Name(), QStringLiteral("Presentation1"));
}

// A presentation without slides has nothing to show: no black screen the user must escape
// from, and no show the add-in hears of.
TEST_F(HostTest, APresentationWithoutSlidesStartsNoShow) {
  gui::DocumentView* d = host->newPresentation();
  settle();
  ASSERT_TRUE(d);
  ASSERT_EQ(d->presentation()->Slides()->Count(), 0);
  QApplication::setActiveWindow(host.get());
  for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers{}, Qt::KeyboardModifiers{Qt::ShiftModifier}}) {
    QTest::keyClick(d, Qt::Key_F5, modifiers);
    settle();
    EXPECT_EQ(app->SlideShowWindows()->Count(), 0) << modifiers.toInt();
    const QWidgetList windows = QApplication::topLevelWidgets();
    EXPECT_TRUE(std::none_of(windows.begin(), windows.end(), [](QWidget* w) {
      return w->objectName() == QLatin1String("slideShowWindow") && w->isVisible();
    }));
  }
  EXPECT_EQ(host->startShow(d, false), nullptr);
}

TEST_F(HostTest, ThumbnailsShowEverySlideAndFollowTheModel) {
  gui::DocumentView* d = open(salesExample());
  ASSERT_TRUE(d);
  const int slides = app->ActivePresentation()->Slides()->Count();
  ASSERT_EQ(slides, 5);
  ASSERT_EQ(d->slideList()->count(), slides);
  ASSERT_EQ(d->sorter()->count(), slides);
  for (int i = 0; i < slides; ++i) {
    EXPECT_GT(Colours(d->slideList()->item(i)->icon(), d->slideList()->iconSize()), 2) << "slide " << i + 1;
    EXPECT_GT(Colours(d->sorter()->item(i)->icon(), d->sorter()->iconSize()), 2) << "slide " << i + 1;
  }

  // A change of the model redraws the slide's thumbnail.
  const auto shapes = app->ActivePresentation()->Slides()->Item(1)->Shapes();
  std::shared_ptr<office::Shape> text;
  for (std::int32_t i = 1; i <= shapes->Count() && !text; ++i)
    if (shapes->Item(i)->HasTextFrame() == office::msoTrue) text = shapes->Item(i);
  ASSERT_TRUE(text);
  const QImage before = d->slideList()->item(0)->icon().pixmap(d->slideList()->iconSize()).toImage();
  text->TextFrame()->TextRange()->SetText(QStringLiteral("WWWWWWWWWWWW WWWWWWWWWWWWW WWWWWWWWW"));
  settle();
  const QImage after = d->slideList()->item(0)->icon().pixmap(d->slideList()->iconSize()).toImage();
  EXPECT_NE(before, after);
}

TEST_F(HostTest, TheSlideListScrollsUpAndDownOnly) {
  // A window too low for every thumbnail gives the list a vertical scroll bar; the thumbnails
  // and their numbers still fit beside it, with nothing to scroll sideways.
  gui::DocumentView* d = open(salesExample());
  ASSERT_TRUE(d);
  host->resize(1200, 360);
  settle();
  ASSERT_TRUE(d->slideList()->verticalScrollBar()->isVisible());
  EXPECT_FALSE(d->slideList()->horizontalScrollBar()->isVisible());
}

TEST_F(HostTest, AClickBetweenThumbnailsKeepsTheShownSlideMarked) {
  // The gap between two thumbnails holds no slide: the slide shown stays marked, in the slide
  // list beside the slide and in the sorter.
  gui::DocumentView* d = open(salesExample());
  ASSERT_TRUE(d);
  for (const bool sorter : {false, true}) {
    SCOPED_TRACE(sorter ? "sorter" : "slide list");
    QListWidget* list = sorter ? d->sorter() : d->slideList();
    if (sorter) app->ActiveWindow()->SetViewType(office::ppViewSlideSorter);
    d->slideList()->setCurrentRow(1);
    settle();
    const QRect first = list->visualItemRect(list->item(1)), second = list->visualItemRect(list->item(2));
    // Below the first in a list, beside it in the sorter's rows.
    const QPoint gap = second.top() > first.bottom() ? QPoint(first.center().x(), (first.bottom() + second.top()) / 2)
                                                     : QPoint((first.right() + second.left()) / 2, first.center().y());
    ASSERT_FALSE(list->itemAt(gap)) << "no gap between thumbnails";
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, gap);
    settle();
    EXPECT_EQ(d->currentSlide(), 2);
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->row(list->selectedItems().front()), 1);
  }
}

TEST_F(HostTest, TheViewMenuSwitchesTheActiveWindowsView) {
  gui::DocumentView* d = open(salesExample());
  ASSERT_TRUE(d);
  QMenu* view = host->hostMenu(QStringLiteral("&View"));
  struct Case {
    const char* action;
    std::int32_t viewType;
    QWidget* shown;
  };
  const Case cases[] = {{"Slide &Sorter", office::ppViewSlideSorter, d->sorter()},
                        {"Slide &Master", office::ppViewSlideMaster, d->masterCanvas()},
                        {"&Normal", office::ppViewNormal, d->canvas()}};
  for (const Case& c : cases) {
    QAction* a = ActionNamed(view, QString::fromLatin1(c.action));
    ASSERT_TRUE(a) << c.action;
    a->trigger();
    settle();
    EXPECT_EQ(app->ActiveWindow()->ViewType(), c.viewType) << c.action;
    EXPECT_TRUE(c.shown->isVisible()) << c.action;
    EXPECT_TRUE(a->isChecked()) << c.action;
    EXPECT_EQ(d->slideList()->isVisible(), c.viewType == office::ppViewNormal) << c.action;
  }
  EXPECT_TRUE(d->masterCanvas()->renderer()) << "the master view has nothing to draw";
}

TEST_F(HostTest, TheSlideListChoosesTheSlideTheCanvasAndTheWindowShow) {
  gui::DocumentView* d = open(salesExample());
  ASSERT_TRUE(d);
  EXPECT_EQ(d->currentSlide(), 1);
  d->slideList()->setCurrentRow(2);
  settle();
  EXPECT_EQ(d->currentSlide(), 3);
  const auto window = std::dynamic_pointer_cast<pptx::PptxDocumentWindow>(app->ActiveWindow());
  ASSERT_TRUE(window);
  EXPECT_EQ(window->viewSlideId(), app->ActivePresentation()->Slides()->Item(3)->SlideID());
  ASSERT_TRUE(d->canvas()->renderer());

  // Page Down and Page Up turn one slide, from the list or the slide, and stop at the ends.
  const int slides = d->slideList()->count();
  auto press = [&](QWidget* to, Qt::Key key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(to, &e);
    settle();
    return d->currentSlide();
  };
  EXPECT_EQ(press(d->slideList(), Qt::Key_PageDown), 4);
  EXPECT_EQ(press(d->canvas(), Qt::Key_PageUp), 3);
  d->showSlide(slides);
  EXPECT_EQ(press(d->slideList(), Qt::Key_PageDown), slides);
  EXPECT_EQ(d->slideList()->currentRow(), slides - 1);
  d->showSlide(1);
  EXPECT_EQ(press(d->canvas(), Qt::Key_PageUp), 1);
}

PresentationBuilder FourSlides() {
  PresentationBuilder b;
  for (int i = 1; i <= 4; ++i) b.addSlide().add(ShapeSpec::textBox(QStringLiteral("Box"), QString::number(i)).at(72, 72, 400, 80));
  return b;
}

// On the slide, Up, Down, Home and End turn it as they move the slide list, stopping at the
// ends; with a shape selected there they leave the slide and the selection alone.
TEST_F(HostTest, TheSlideListsKeysTurnTheSlideOnTheSlideToo) {
  gui::DocumentView* d = open(deck(FourSlides(), QStringLiteral("four")));
  ASSERT_TRUE(d);
  struct Case {
    int from;
    Qt::Key key;
    int to;
  };
  const Case cases[] = {{2, Qt::Key_Down, 3}, {2, Qt::Key_Up, 1}, {4, Qt::Key_Down, 4},
                        {1, Qt::Key_Up, 1},   {3, Qt::Key_Home, 1}, {2, Qt::Key_End, 4}};
  for (const Case& c : cases) {
    for (QWidget* on : {static_cast<QWidget*>(d->slideList()), static_cast<QWidget*>(d->canvas())}) {
      d->showSlide(c.from);
      settle();
      QTest::keyClick(on, c.key);
      settle();
      EXPECT_EQ(d->currentSlide(), c.to) << on->objectName().toStdString() << " from " << c.from << ": "
                                         << QKeySequence(c.key).toString().toStdString();
      EXPECT_EQ(d->slideList()->currentRow(), c.to - 1);
    }
  }
  d->showSlide(2);
  settle();
  click(d, {100, 100});
  ASSERT_EQ(selectedNames(), QStringList{"Box"});
  for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End}) {
    QTest::keyClick(d->canvas(), key);
    settle();
    EXPECT_EQ(d->currentSlide(), 2) << QKeySequence(key).toString().toStdString();
    EXPECT_EQ(selectedNames(), QStringList{"Box"});
  }
}

// Back from the show, the normal view stands on the slide the show ended on; when that slide
// went meanwhile, on the slide it stood on before.
TEST_F(HostTest, AfterTheShowTheNormalViewStandsOnTheSlideLastShown) {
  struct Case {
    const char* name;
    bool deleteShown;
    int expected;
  };
  for (const Case& c : {Case{"shown", false, 4}, Case{"gone", true, 2}}) {
    gui::DocumentView* d = open(deck(FourSlides(), QString::fromLatin1(c.name)));
    ASSERT_TRUE(d);
    d->showSlide(2);
    settle();
    QPointer<gui::SlideShowScreen> screen = host->startShow(d, true);
    ASSERT_TRUE(screen);
    QTest::keyClick(screen.data(), Qt::Key_PageDown);
    QTest::keyClick(screen.data(), Qt::Key_PageDown);
    ASSERT_EQ(screen->show()->CurrentShowPosition(), 4);
    if (c.deleteShown) d->presentation()->Slides()->Item(4)->Delete();
    QTest::keyClick(screen.data(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    EXPECT_FALSE(screen) << c.name;
    EXPECT_EQ(d->currentSlide(), c.expected) << c.name;
    EXPECT_EQ(d->window()->viewSlideId(), d->presentation()->Slides()->Item(c.expected)->SlideID()) << c.name;
  }
}

// Back from a show started with F5, the window it came from has the keys again: Ctrl+S saves at
// once, without a click into the window first.
TEST_F(HostTest, AfterTheShowTheWindowItCameFromTakesTheKeysAgain) {
  gui::DocumentView* d = open(deck(FourSlides(), QStringLiteral("keys")));
  ASSERT_TRUE(d);
  QApplication::setActiveWindow(host.get());
  d->setFocus();
  settle();
  QTest::keyClick(d, Qt::Key_F5);
  settle();
  QPointer<gui::SlideShowScreen> screen;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* s = qobject_cast<gui::SlideShowScreen*>(w); s && s->isVisible()) screen = s;
  ASSERT_TRUE(screen);
  ASSERT_EQ(QApplication::activeWindow(), screen.data());
  QTest::keyClick(screen.data(), Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  settle();
  ASSERT_FALSE(screen);
  EXPECT_EQ(QApplication::activeWindow(), host.get());
  EXPECT_TRUE(host->isAncestorOf(QApplication::focusWidget()));
  sink->events.clear();
  QTest::keyClick(d, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(sink->named(QStringLiteral("PresentationSave")).join(u' ').toStdString(), "PresentationSave:keys.pptx");
}

TEST_F(HostTest, RecentFilesAreKeptInTheUsersHive) {
  const QString first = deck(TwoSlideBuilder(), QStringLiteral("recent-a"));
  const QString second = deck(TwoSlideBuilder(), QStringLiteral("recent-b"));
  ASSERT_TRUE(open(first));
  ASSERT_TRUE(open(second));
  const QStringList expected{"&1 " + second, "&2 " + first};
  EXPECT_EQ(Texts(host->recentMenu()).mid(0, 2), expected);
  const auto stored = reg::readValue(reg::Root::CurrentUser, QString::fromLatin1(gui::kRecentFilesKey), QStringLiteral("File1"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->type(), reg::REG_SZ);
  EXPECT_EQ(stored->text(), second);

  // Another start of the host offers the same list; a file that is gone leaves it.
  gui::HostWindow again(app);
  EXPECT_EQ(Texts(again.recentMenu()).mid(0, 2), expected);
  ASSERT_TRUE(QFile::remove(second));
  ui::ScriptedUi::current()->expectMessage(ui::vbOK, QStringLiteral("no longer there"));
  again.recentMenu()->actions().first()->trigger();
  EXPECT_EQ(Texts(again.recentMenu()).first(), "&1 " + first);
  EXPECT_FALSE(gui::readRecentFiles().contains(second));
}

// However a file is reached, it is one document: two would each save over the other's work.
TEST_F(HostTest, OneFileReachedByAnotherPathShowsTheWindowItHas) {
  const QString first = deck(TwoSlideBuilder(), QStringLiteral("reached"));
  const QFileInfo file(first);
  const QString links = freshDir(QStringLiteral("links"));
  ASSERT_TRUE(QFile::link(first, links + QStringLiteral("/to-file.pptx")));
  ASSERT_TRUE(QFile::link(file.absolutePath(), links + QStringLiteral("/to-folder")));
  gui::DocumentView* a = open(first);
  ASSERT_TRUE(a);
  const struct {
    const char* how;
    QString path;
  } ways[] = {
      {"a link to the file", links + QStringLiteral("/to-file.pptx")},
      {"a link to its folder", links + QStringLiteral("/to-folder/") + file.fileName()},
      {"a way round through ..", file.absolutePath() + QStringLiteral("/../") + file.dir().dirName() + u'/' + file.fileName()},
  };
  for (const auto& way : ways) {
    sink->events.clear();
    EXPECT_EQ(open(way.path), a) << way.how;
    EXPECT_TRUE(sink->named(QStringLiteral("PresentationOpen")).isEmpty()) << way.how;
  }
  EXPECT_EQ(host->documents().size(), 1);
  EXPECT_EQ(app->Presentations()->Count(), 1);
}

// The main window comes back where, as large as, and maximized as the last session left it.
TEST_F(HostTest, TheWindowComesBackWhereTheLastSessionLeftIt) {
  const QRect normal(60, 50, 900, 640);
  {
    gui::HostSession session({});
    session.window().setGeometry(normal);
    settle();
    session.application()->SetDisplayAlerts(office::ppAlertsNone);
  }
  {
    gui::HostSession session({});
    settle();
    EXPECT_EQ(session.window().geometry(), normal);
    session.window().showMaximized();
    settle();
  }
  gui::HostSession session({});
  settle();
  EXPECT_TRUE(session.window().isMaximized());
  EXPECT_EQ(session.window().normalGeometry(), normal);
  // A kiosk's window, never shown, keeps nothing.
  reg::deleteValue(reg::Root::CurrentUser, QString::fromLatin1(gui::kWindowKey), QStringLiteral("Placement"));
  { gui::HostSession kiosk({}, false); }
  EXPECT_FALSE(reg::readValue(reg::Root::CurrentUser, QString::fromLatin1(gui::kWindowKey), QStringLiteral("Placement")));
}

TEST_F(HostTest, AFileThatIsNoPresentationIsReportedAndOpensNothing) {
  const QString path = freshDir(QStringLiteral("notes")) + QStringLiteral("/notes.pptx");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("plain notes\n");
  f.close();
  ui::ScriptedUi::current()->expectMessage(ui::vbOK, QStringLiteral("cannot be opened"));
  EXPECT_EQ(open(path), nullptr);
  EXPECT_TRUE(host->documents().isEmpty());
  EXPECT_TRUE(sink->events.isEmpty());
}

TEST_F(HostTest, TheApplicationsBoundsFollowTheMainWindowInPoints) {
  host->resize(1000, 700);
  settle();
  const double toPoints = 72.0 / host->logicalDpiX();
  EXPECT_DOUBLE_EQ(app->Width(), host->frameGeometry().width() * toPoints);
  EXPECT_DOUBLE_EQ(app->Height(), host->frameGeometry().height() * toPoints);
  host->move(40, 30);
  settle();
  EXPECT_DOUBLE_EQ(app->Left(), host->frameGeometry().x() * toPoints);
  EXPECT_DOUBLE_EQ(app->Top(), host->frameGeometry().y() * toPoints);
}

// A presentation the add-in opens with a window (an off-line copy, untitled) is the user's as one
// opened from the File menu: it gets its document window and becomes the active one there and
// in the model, and leaving asks about its changes.
TEST_F(HostTest, APresentationTheAddInOpensWithAWindowGetsADocumentWindowAndIsActive) {
  gui::DocumentView* original = open(deck(TwoSlideBuilder(), QStringLiteral("original")));
  ASSERT_TRUE(original);
  const QString copyFile = deck(TwoSlideBuilder(), QStringLiteral("copy"));
  sink->events.clear();

  const auto copy = app->Presentations()->Open(copyFile, office::msoFalse, office::msoTrue, office::msoTrue);
  settle();
  ASSERT_EQ(host->documents().size(), 2);
  gui::DocumentView* shown = host->activeDocument();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->presentation(), copy);
  EXPECT_EQ(app->ActiveWindow()->Presentation(), copy);
  EXPECT_EQ(sink->events, (QStringList{"NewPresentation:Presentation1", "WindowActivate:Presentation1"}));
  EXPECT_TRUE(ActionNamed(host->hostMenu(QStringLiteral("&Window")), QStringLiteral("&2 Presentation1")));

  // Back in the original, the model's active window is the original's too; so it is when the
  // model made another window active meanwhile.
  host->activateDocument(original);
  settle();
  EXPECT_EQ(app->ActiveWindow()->Presentation(), original->presentation());
  app->activate(copy);
  host->activateDocument(original);
  settle();
  EXPECT_EQ(app->ActiveWindow()->Presentation(), original->presentation());

  copy->SetSaved(office::msoFalse);
  ui::ScriptedUi::current()->expectMessage(ui::vbNo, QStringLiteral("changes you made to Presentation1"));
  EXPECT_TRUE(host->closeAll());
  EXPECT_TRUE(host->documents().isEmpty());
}

// A presentation the add-in closes takes its window along; the other is the active one then.
TEST_F(HostTest, APresentationTheAddInClosesTakesItsWindowAlong) {
  gui::DocumentView* a = open(deck(TwoSlideBuilder(), QStringLiteral("kept")));
  gui::DocumentView* b = open(deck(TwoSlideBuilder(), QStringLiteral("closed")));
  ASSERT_TRUE(a && b);
  b->presentation()->Close();
  settle();
  EXPECT_EQ(host->documents(), QList<gui::DocumentView*>{a});
  EXPECT_EQ(host->activeDocument(), a);
  EXPECT_EQ(app->ActiveWindow()->Presentation(), a->presentation());
  EXPECT_EQ(Texts(host->hostMenu(QStringLiteral("&Window"))), QStringList{"&1 kept.pptx"});
}

// Closing one of two windows leaves the other filling the area, whichever of them was active.
TEST_F(HostTest, ClosingOneOfTwoWindowsLeavesTheOtherFillingTheArea) {
  for (const bool closeActive : {true, false}) {
    SCOPED_TRACE(closeActive);
    gui::DocumentView* a = open(deck(TwoSlideBuilder(), QStringLiteral("a")));
    gui::DocumentView* b = open(deck(TwoSlideBuilder(), QStringLiteral("b")));
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(host->closeDocument(closeActive ? b : a));
    settle();
    gui::DocumentView* left = closeActive ? a : b;
    auto* area = host->findChild<QMdiArea*>(QStringLiteral("documents"));
    ASSERT_TRUE(area);
    ASSERT_EQ(area->subWindowList().size(), 1);
    QMdiSubWindow* sub = area->subWindowList().first();
    EXPECT_EQ(sub->widget(), left);
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_EQ(sub->geometry(), area->viewport()->rect());
    EXPECT_EQ(host->activeDocument(), left);
    ASSERT_TRUE(host->closeDocument(left));
    settle();
  }
}

// A closing window's selection goes first, so nothing of it stays enabled or named.
TEST_F(HostTest, ClosingAWindowDropsItsSelectionBeforeTheCloseEvent) {
  PresentationBuilder b;
  b.addSlide().add(ShapeSpec::textBox(QStringLiteral("Title"), QStringLiteral("First")).at(72, 72, 400, 80));
  gui::DocumentView* d = open(deck(b, QStringLiteral("selected")));
  ASSERT_TRUE(d);
  click(d, QPointF(100, 100));
  ASSERT_EQ(selectedNames(), QStringList{"Title"});
  sink->events.clear();
  ASSERT_TRUE(host->closeDocument(d));
  EXPECT_EQ(sink->events, (QStringList{"WindowSelectionChange:0:0", "PresentationClose:selected.pptx"}));
}

// Each key is on one command only, and does it: none is left ambiguous (and then dead).
TEST_F(HostTest, EveryShortcutIsOnOneCommandAndDoesIt) {
  ASSERT_TRUE(open(deck(TwoSlideBuilder(), QStringLiteral("keys-a"))));
  ASSERT_TRUE(open(deck(TwoSlideBuilder(), QStringLiteral("keys-b"))));
  QMap<QString, QStringList> owners;
  for (QAction* a : host->findChildren<QAction*>())
    for (const QKeySequence& key : a->shortcuts()) owners[key.toString()] << a->text();
  for (auto it = owners.cbegin(); it != owners.cend(); ++it)
    EXPECT_EQ(it.value().size(), 1) << it.key().toStdString() << ": " << it.value().join(u'|').toStdString();
  EXPECT_EQ(owners.value(QStringLiteral("Ctrl+Shift+S")), QStringList{"Save &As..."});

  // Made active at once: shortcuts reach only the active window, and waiting for a window
  // manager would put real time into the test.
  QApplication::setActiveWindow(host.get());
  ASSERT_TRUE(host->isActiveWindow());
  const auto press = [&](int key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(host->activeDocument() ? static_cast<QWidget*>(host->activeDocument()) : host.get(),
                    static_cast<Qt::Key>(key), modifiers);
    settle();
  };
  press(Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(host->documents().size(), 1);
  press(Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(host->documents().size(), 2);
  auto& script = *ui::ScriptedUi::current();
  script.expectPick(ui::PickKind::SaveFile, QString());
  press(Qt::Key_S, Qt::ControlModifier);  // a new presentation is saved as
  script.expectPick(ui::PickKind::SaveFile, QString());
  press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  script.expectPick(ui::PickKind::OpenFile, QString());
  press(Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(script.pending(), 0);
  app->SetDisplayAlerts(office::ppAlertsNone);
  press(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(host->documents().isEmpty());
}

}  // namespace
}  // namespace korrin::test
