// Pictures of the host for a person to look at: the main window on the example with the
// add-in's menu open, and the context menu over a selected picture, in English and German; once
// with an add-in standing in for the real one (OUTDIR/host-menu-<lang>.png,
// OUTDIR/host-context-picture-<lang>.png), once with the built add-in as Install registers it, in
// a registry folder of its own (OUTDIR/addin-menu-<lang>.png, OUTDIR/addin-context-picture-<lang>.png);
// and the example's kiosk show with the built add-in at two moments of a virtual clock, the data
// changed in between (OUTDIR/kiosk-show-1.png, OUTDIR/kiosk-show-2.png).
// Exits non-zero when a menu did not open, the show did not run as expected or a message box
// came up.
//
//   host_screenshots OUTDIR EXAMPLE.pptx
#include "CommandBarPresenter.h"
#include "DocumentView.h"
#include "HostWindow.h"
#include "SlideCanvas.h"
#include "SlideShow.h"
#include "gui/StandInAddIn.h"
#include "support/InstalledHost.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/Presentation.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/pptx/PptxApplication.h"
#include "platform/office/Cell.h"
#include "platform/office/Table.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "platform/pptx/PptxPresentation.h"
#include "platform/system/VirtualClock.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/ui/UiFailure.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest/QTest>

#include <cstdio>

namespace korrin::test {
namespace {

void Settle(gui::HostWindow& host) {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  host.commandBars().sync();
  for (gui::DocumentView* d : host.documents()) d->refresh();
  QCoreApplication::processEvents();
}

// Opens a menu where a user's click would; a screen smaller than the window (offscreen) would
// push it elsewhere.
void Popup(QMenu* menu, const QPoint& globalPos) {
  menu->popup(globalPos);
  if (menu->pos() != globalPos) menu->move(globalPos);
}

// The window with its open menus painted where they lie, the later ones over the earlier.
QImage Compose(QWidget& window, const QList<QMenu*>& menus) {
  QPixmap shot = window.grab();
  QPainter p(&shot);
  for (QMenu* m : menus)
    if (m && m->isVisible()) p.drawPixmap(window.mapFromGlobal(m->mapToGlobal(QPoint(0, 0))), m->grab());
  return shot.toImage();
}

bool Save(const QImage& image, const QString& path) {
  if (!image.save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

QAction* Entry(QWidget* menu, const QString& text) {
  for (QAction* a : menu->actions())
    if (a->text() == text) return a;
  return nullptr;
}

void SetLanguage(const QString& language) {
  QLocale::setDefault(language == QLatin1String("de") ? QLocale(QLocale::German, QLocale::Germany)
                                                      : QLocale(QLocale::English, QLocale::UnitedStates));
}

// The window on the example with the add-in's menu open, then slide 3 with the manager's photo
// selected and its context menu open on the add-in's popup: PREFIX-menu-<lang>.png and
// PREFIX-context-picture-<lang>.png.
bool ShootWindow(gui::HostWindow& host, QMenu* menu, const QString& prefix, const QString& language) {
  host.resize(1280, 800);
  host.move(0, 0);
  host.show();
  gui::DocumentView* document = host.activeDocument();
  if (!document || !menu) return false;
  Settle(host);

  // The add-in's menu, open below its place on the menu bar.
  QMenuBar* bar = host.menuBar();
  Popup(menu, bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).bottomLeft()));
  Settle(host);
  if (!menu->isVisible()) return false;
  bool ok = Save(Compose(host, {menu}), QStringLiteral("%1-menu-%2.png").arg(prefix, language));
  menu->close();
  Settle(host);

  // Slide 3: the manager's photo selected, its context menu open with the add-in's entries.
  document->slideList()->setCurrentRow(2);
  Settle(host);
  const auto shapes = document->presentation()->Slides()->Item(3)->Shapes();
  std::shared_ptr<office::Shape> picture;
  for (std::int32_t i = 1; i <= shapes->Count() && !picture; ++i)
    if (const std::int32_t type = shapes->Item(i)->Type(); type == office::msoPicture || type == office::msoLinkedPicture)
      picture = shapes->Item(i);
  if (!picture) return false;
  gui::SlideCanvas* canvas = document->canvas();
  const QPoint at = CanvasPointOf(document, picture);
  QTest::mouseClick(canvas, Qt::LeftButton, {}, at);
  QTest::mouseClick(canvas, Qt::RightButton, {}, at);
  Settle(host);
  QMenu* context = host.contextMenu();
  if (!context) return false;
  context->move(canvas->mapToGlobal(at));
  QAction* own = Entry(context, QStringLiteral("K&orrin"));
  if (!own || !own->menu()) return false;
  context->setActiveAction(own);
  // To the right of its entry, or to the left where the window ends, as a screen would have it.
  const QRect entry = context->actionGeometry(own);
  QPoint subAt = context->mapToGlobal(entry.topRight());
  const int width = own->menu()->sizeHint().width();
  if (subAt.x() + width > host.mapToGlobal(QPoint(host.width(), 0)).x())
    subAt = context->mapToGlobal(entry.topLeft()) - QPoint(width, 0);
  Popup(own->menu(), subAt);
  Settle(host);
  ok = ok && Save(Compose(host, {context, own->menu()}),
                  QStringLiteral("%1-context-picture-%2.png").arg(prefix, language));
  own->menu()->close();
  context->close();
  Settle(host);
  return ok;
}

bool ShootStandIn(const QString& language, const QString& outDir, const QString& example) {
  SetLanguage(language);
  auto app = pptx::PptxApplication::create();
  StandInAddIn addIn(language);
  gui::HostWindow host(app);
  addIn.OnConnection(app, office::ext_cm_Startup, {});
  host.resize(1280, 800);
  host.show();
  if (!host.openFile(example)) return false;
  Settle(host);
  const bool ok = ShootWindow(host, host.commandBars().popupMenu(addIn.menuPopup.get()),
                              outDir + QStringLiteral("/host"), language);
  addIn.OnDisconnection(office::ext_dm_HostShutdown, {});
  app->SetDisplayAlerts(office::ppAlertsNone);
  return ok;
}

// The add-in as a user has it: Install run, the language set where an administrator sets it,
// the host started on a copy of the example.
bool ShootInstalled(const QString& language, const QString& outDir) {
  SetLanguage(language);
  const QString folder = freshDir(QStringLiteral("installed-") + language);
  UseRegistryFolder(folder);
  const InstallRun install = RunInstall();
  if (install.exitCode != 0) {
    std::fprintf(stderr, "Install failed: %s\n", qPrintable(install.err));
    return false;
  }
  SetAddInSetting(QStringLiteral("Language"), language.toUpper());
  gui::HostSession session({CopySalesExample(folder)});
  Settle(session.window());
  QAction* popup = Entry(session.window().menuBar(), QStringLiteral("K&orrin"));
  const bool ok = ShootWindow(session.window(), popup ? popup->menu() : nullptr, outDir + QStringLiteral("/addin"),
                              language);
  session.application()->SetDisplayAlerts(office::ppAlertsNone);
  return ok;
}

// Runs SQL on the example's database, as another program changing the data does.
bool ChangeData(const QString& database, const QStringList& statements) {
  bool ok = true;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("kiosk-change"));
    db.setDatabaseName(database);
    ok = db.open();
    for (const QString& s : statements) ok = QSqlQuery(db).exec(s) && ok;
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("kiosk-change"));
  return ok;
}

// The example's kiosk show as the built add-in runs it: on its region slide with the first page
// of regions at 09:00, then, the data changed meanwhile (West far ahead), on the same slide a few
// minutes later. The clock is virtual, so the pictures are the same at every run.
bool ShootKioskShow(const QString& outDir) {
  SetLanguage(QStringLiteral("en"));
  const QString folder = freshDir(QStringLiteral("kiosk"));
  UseRegistryFolder(folder);
  if (RunInstall().exitCode != 0) return false;
  sys::VirtualClock clock(QDateTime(QDate(2026, 3, 5), QTime(9, 0, 0)));
  const QString deck = CopySalesExample(folder);
  gui::HostSession session({deck});
  Settle(session.window());
  gui::DocumentView* document = session.window().activeDocument();
  if (!document) return false;
  const auto presentation = document->presentation();
  QPointer<gui::SlideShowScreen> screen = session.window().startShow(document, false);
  if (!screen) return false;
  clock.runPosted();
  const auto table = ShapeNamed(presentation, 2, QStringLiteral("Region Totals"))->Table();
  auto firstRegion = [&] { return table->Cell(2, 1)->Shape()->TextFrame()->TextRange()->Text(); };
  // A second at a time until the show is on the region slide showing `region` first.
  auto runTo = [&](const QString& region) {
    for (int s = 0; s < 600; ++s) {
      if (screen && screen->show()->CurrentShowPosition() == 2 && firstRegion() == region) return true;
      clock.advance(1000);
    }
    return false;
  };
  auto shoot = [&](const QString& name) {
    Settle(session.window());
    const bool hidden = screen->show()->PointerType() == office::ppSlideShowPointerAlwaysHidden &&
                        screen->cursor().shape() == Qt::BlankCursor;
    if (!hidden) std::fprintf(stderr, "the pointer shows in the kiosk show\n");
    return hidden && Save(screen->grab().toImage(), outDir + u'/' + name);
  };
  bool ok = runTo(QStringLiteral("North")) && shoot(QStringLiteral("kiosk-show-1.png"));
  ok = ok && ChangeData(QFileInfo(deck).absolutePath() + QStringLiteral("/sales.sqlite"),
                        {QStringLiteral("UPDATE monthly_sales SET Revenue = Revenue + 900000 WHERE Region = 'West'")});
  clock.advance(3 * 60 * 1000);
  ok = ok && runTo(QStringLiteral("West")) && shoot(QStringLiteral("kiosk-show-2.png"));
  if (screen) screen->show()->Exit();
  clock.runPosted();
  session.application()->SetDisplayAlerts(office::ppAlertsNone);
  return ok;
}

}  // namespace
}  // namespace korrin::test

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: host_screenshots OUTDIR EXAMPLE.pptx\n", stderr);
    return 2;
  }
  // The user's own hives and recent files stay untouched.
  korrin::test::setUpProcessEnvironment();
  QApplication app(argc, argv);
  // A message box would wait for a person: it is answered with Cancel and fails the run.
  bool asked = false;
  korrin::ui::ScriptedUi script;
  korrin::ui::setFailureHandler([&asked](const QString& what) {
    std::fprintf(stderr, "%s\n", qPrintable(what));
    asked = true;
  });
  const QString outDir = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(outDir);
  bool ok = true;
  for (const char* language : {"en", "de"}) {
    const QString lang = QString::fromLatin1(language);
    ok = korrin::test::ShootStandIn(lang, outDir, QString::fromLocal8Bit(argv[2])) && ok;
    ok = korrin::test::ShootInstalled(lang, outDir) && ok;
  }
  ok = korrin::test::ShootKioskShow(outDir) && ok;
  return ok && !asked ? 0 : 1;
}
