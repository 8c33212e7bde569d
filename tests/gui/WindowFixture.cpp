#include "gui/WindowFixture.h"

#include "SlideCanvas.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/DocumentWindow.h"
#include "platform/office/Presentation.h"
#include "platform/office/Selection.h"
#include "platform/office/Shape.h"
#include "platform/office/ShapeRange.h"
#include "platform/pptx/PptxApplication.h"
#include "support/TestEnvironment.h"
#include "support/builder/PresentationBuilder.h"

#include <QApplication>
#include <QtTest/QTest>

namespace korrin::test {

namespace {

QString NameOf(const std::shared_ptr<office::Presentation>& p) {
  try {
    return p ? p->Name() : QStringLiteral("(none)");
  } catch (...) {
    return QStringLiteral("(gone)");
  }
}

}  // namespace

void RecordingSink::NewPresentation(const std::shared_ptr<office::Presentation>& Pres) {
  events << QStringLiteral("NewPresentation:") + NameOf(Pres);
}

void RecordingSink::PresentationOpen(const std::shared_ptr<office::Presentation>& Pres) {
  events << QStringLiteral("PresentationOpen:") + NameOf(Pres);
  if (onOpen) onOpen(Pres);
}

void RecordingSink::PresentationClose(const std::shared_ptr<office::Presentation>& Pres) {
  events << QStringLiteral("PresentationClose:") + NameOf(Pres);
  if (onClose) onClose(Pres);
}

void RecordingSink::PresentationSave(const std::shared_ptr<office::Presentation>& Pres) {
  events << QStringLiteral("PresentationSave:") + NameOf(Pres);
  if (onSave) onSave(Pres);
}

void RecordingSink::WindowActivate(const std::shared_ptr<office::Presentation>& Pres,
                                   const std::shared_ptr<office::DocumentWindow>& Wn) {
  const bool same = Wn && Wn->Presentation() == Pres;
  events << QStringLiteral("WindowActivate:") + NameOf(Pres) + (same ? QString() : QStringLiteral(":wrong window"));
}

void RecordingSink::WindowSelectionChange(const std::shared_ptr<office::Selection>& Sel) {
  const std::int32_t type = Sel->Type();
  const std::int32_t count = type == office::ppSelectionShapes ? Sel->ShapeRange()->Count() : 0;
  events << QStringLiteral("WindowSelectionChange:%1:%2").arg(type).arg(count);
}

QStringList RecordingSink::named(const QString& prefix) const {
  QStringList out;
  for (const QString& e : events)
    if (e.startsWith(prefix)) out << e;
  return out;
}

void HostTest::SetUp() {
  app = pptx::PptxApplication::create();
  sink = std::make_shared<RecordingSink>();
  app->AddEventSink(sink);
  host = std::make_unique<gui::HostWindow>(app);
  host->resize(1200, 800);
  host->show();
  settle();
}

void HostTest::TearDown() {
  // Nothing is asked when the test leaves documents open.
  app->SetDisplayAlerts(office::ppAlertsNone);
  host.reset();
  settle();
}

void HostTest::settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  if (!host) return;
  host->commandBars().sync();
  for (gui::DocumentView* d : host->documents()) d->refresh();
}

gui::DocumentView* HostTest::open(const QString& path) {
  gui::DocumentView* d = host->openFile(path);
  settle();
  return d;
}

QString HostTest::deck(const PresentationBuilder& builder, const QString& name) {
  const QString path = freshDir(name) + u'/' + name + QStringLiteral(".pptx");
  builder.save(path);
  return path;
}

QPoint HostTest::canvasPoint(gui::DocumentView* document, const QPointF& slidePoint) {
  gui::SlideCanvas* canvas = document->canvas();
  const QRectF page = canvas->slideRect();
  const QSizeF size = canvas->renderer()->slideSize();
  return QPointF(page.x() + slidePoint.x() * page.width() / size.width(),
                 page.y() + slidePoint.y() * page.height() / size.height())
      .toPoint();
}

void HostTest::click(gui::DocumentView* document, const QPointF& slidePoint, Qt::KeyboardModifiers modifiers,
                     Qt::MouseButton button) {
  QTest::mouseClick(document->canvas(), button, modifiers, canvasPoint(document, slidePoint));
  settle();
}

QStringList HostTest::selectedNames() {
  QStringList names;
  const auto selection = app->ActiveWindow()->Selection();
  if (selection->Type() != office::ppSelectionShapes) return names;
  const auto range = selection->ShapeRange();
  for (std::int32_t i = 1; i <= range->Count(); ++i) names << range->Item(i)->Name();
  return names;
}

QString salesExample() { return QStringLiteral(KORRIN_EXAMPLES_DIR "/sales/sales.pptx"); }

}  // namespace korrin::test
