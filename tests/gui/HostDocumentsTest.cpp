// Presentations opened, created and shown in the host: one document window each, listed in the
// Window menu; the events that come with them; thumbnails, the views, recent files, the main
// window's geometry.
#include "gui/HostFixture.h"

#include "MasterCanvas.h"
#include "RecentFiles.h"
#include "SlideCanvas.h"
#include "platform/office/Constants.h"
#include "platform/office/DocumentWindow.h"
#include "platform/office/DocumentWindows.h"
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "platform/pptx/PptxApplication.h"
#include "platform/pptx/PptxWindow.h"
#include "platform/registry/Registry.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestEnvironment.h"
#include "support/builder/PresentationBuilder.h"

#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QStackedWidget>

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

}  // namespace
}  // namespace korrin::test
