// Pictures of the host for a person to look at: the main window on the example with the
// add-in's menu open, and the context menu over a selected picture, in English and German,
// with an add-in standing in for the real one. Writes OUTDIR/host-menu-<lang>.png and
// OUTDIR/host-context-picture-<lang>.png; exits non-zero when a menu did not open.
//
//   host_screenshots OUTDIR EXAMPLE.pptx
#include "CommandBarPresenter.h"
#include "DocumentView.h"
#include "HostWindow.h"
#include "SlideCanvas.h"
#include "gui/StandInAddIn.h"
#include "platform/office/Constants.h"
#include "platform/office/Presentation.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/pptx/PptxApplication.h"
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

QAction* Entry(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions())
    if (a->text() == text) return a;
  return nullptr;
}

bool Shoot(const QString& language, const QString& outDir, const QString& example) {
  QLocale::setDefault(language == QLatin1String("de") ? QLocale(QLocale::German, QLocale::Germany)
                                                      : QLocale(QLocale::English, QLocale::UnitedStates));
  auto app = pptx::PptxApplication::create();
  StandInAddIn addIn(language);
  gui::HostWindow host(app);
  addIn.OnConnection(app, office::ext_cm_Startup, {});
  host.resize(1280, 800);
  host.move(0, 0);
  host.show();
  gui::DocumentView* document = host.openFile(example);
  if (!document) return false;
  Settle(host);

  // The add-in's menu, open below its place on the menu bar.
  QMenu* menu = host.commandBars().popupMenu(addIn.menuPopup.get());
  if (!menu) return false;
  QMenuBar* bar = host.menuBar();
  Popup(menu, bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).bottomLeft()));
  Settle(host);
  if (!menu->isVisible()) return false;
  bool ok = Save(Compose(host, {menu}), outDir + QStringLiteral("/host-menu-%1.png").arg(language));
  menu->close();
  Settle(host);

  // Slide 3: the manager's photo selected, its context menu open with the add-in's entries.
  document->slideList()->setCurrentRow(2);
  Settle(host);
  const auto shapes = app->ActivePresentation()->Slides()->Item(3)->Shapes();
  std::shared_ptr<office::Shape> picture;
  for (std::int32_t i = 1; i <= shapes->Count() && !picture; ++i)
    if (const std::int32_t type = shapes->Item(i)->Type(); type == office::msoPicture || type == office::msoLinkedPicture)
      picture = shapes->Item(i);
  if (!picture) return false;
  const QPointF centre(picture->Left() + picture->Width() / 2, picture->Top() + picture->Height() / 2);
  gui::SlideCanvas* canvas = document->canvas();
  const QRectF page = canvas->slideRect();
  const QSizeF size = canvas->renderer()->slideSize();
  const QPoint at = QPointF(page.x() + centre.x() * page.width() / size.width(),
                            page.y() + centre.y() * page.height() / size.height())
                        .toPoint();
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
  ok = ok && Save(Compose(host, {context, own->menu()}), outDir + QStringLiteral("/host-context-picture-%1.png").arg(language));
  own->menu()->close();
  context->close();
  Settle(host);
  addIn.OnDisconnection(office::ext_dm_HostShutdown, {});
  app->SetDisplayAlerts(office::ppAlertsNone);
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
  const QString outDir = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(outDir);
  bool ok = true;
  for (const char* language : {"en", "de"})
    ok = korrin::test::Shoot(QString::fromLatin1(language), outDir, QString::fromLocal8Bit(argv[2])) && ok;
  return ok ? 0 : 1;
}
