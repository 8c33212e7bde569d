// Pictures of the host for a person to look at: the main window on the example with the
// add-in's menu open, and the context menu over a selected picture, in English and German; once
// with an add-in standing in for the real one (OUTDIR/host-menu-<lang>.png,
// OUTDIR/host-context-picture-<lang>.png), once with the built add-in as Install registers it, in
// a registry folder of its own (OUTDIR/addin-menu-<lang>.png, OUTDIR/addin-context-picture-<lang>.png).
// Exits non-zero when a menu did not open or a message box came up.
//
//   host_screenshots OUTDIR EXAMPLE.pptx
#include "CommandBarPresenter.h"
#include "DocumentView.h"
#include "HostWindow.h"
#include "SlideCanvas.h"
#include "gui/StandInAddIn.h"
#include "support/InstalledHost.h"
#include "platform/office/Constants.h"
#include "platform/office/Presentation.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/pptx/PptxApplication.h"
#include "platform/pptx/PptxPresentation.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/ui/UiFailure.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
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
  return ok && !asked ? 0 : 1;
}
