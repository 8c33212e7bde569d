#include "support/InstalledHost.h"

#include "CommandBarPresenter.h"
#include "DocumentView.h"
#include "HostWindow.h"
#include "SlideCanvas.h"
#include "platform/office/Presentation.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/registry/Registry.h"
#include "platform/render/SlideRenderer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace korrin::test {

QString UseRegistryFolder(const QString& folder) {
  const QString registry = folder + QStringLiteral("/registry");
  QDir().mkpath(registry);
  qputenv("KORRIN_REGISTRY_DIR", QFile::encodeName(registry));
  return registry;
}

InstallRun RunInstall() {
  QProcess process;
  process.start(QStringLiteral(KORRIN_INSTALL), {});
  InstallRun run;
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
    run.err = QStringLiteral("Install did not finish: ") + process.errorString();
    return run;
  }
  run.exitCode = process.exitCode();
  run.err = QString::fromLocal8Bit(process.readAllStandardError());
  return run;
}

void SetAddInSetting(const QString& name, const QString& value) {
  reg::writeValue(reg::Root::LocalMachine, QStringLiteral("Software\\Veltrasyn\\Korrin ENT 1.1"), name,
                  reg::Value::string(value));
}

QString CopySalesExample(const QString& folder) {
  const QString target = folder + QStringLiteral("/sales");
  QDir().mkpath(target);
  const QDir source(QStringLiteral(KORRIN_EXAMPLES_DIR "/sales"));
  for (const QString& file : source.entryList(QDir::Files)) QFile::copy(source.filePath(file), target + u'/' + file);
  return target + QStringLiteral("/sales.pptx");
}

void Settle(gui::HostWindow& host) {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  host.commandBars().sync();
  for (gui::DocumentView* d : host.documents()) d->refresh();
  QCoreApplication::processEvents();
}

std::shared_ptr<office::Shape> ShapeNamed(const std::shared_ptr<office::Presentation>& presentation, int slide,
                                          const QString& name) {
  const auto shapes = presentation->Slides()->Item(slide)->Shapes();
  for (std::int32_t i = 1; i <= shapes->Count(); ++i)
    if (shapes->Item(i)->Name() == name) return shapes->Item(i);
  return nullptr;
}

QPoint CanvasPointOf(gui::DocumentView* document, const std::shared_ptr<office::Shape>& shape) {
  const QPointF centre(shape->Left() + shape->Width() / 2, shape->Top() + shape->Height() / 2);
  gui::SlideCanvas* canvas = document->canvas();
  const QRectF page = canvas->slideRect();
  const QSizeF size = canvas->renderer()->slideSize();
  return QPointF(page.x() + centre.x() * page.width() / size.width(),
                 page.y() + centre.y() * page.height() / size.height())
      .toPoint();
}

}  // namespace korrin::test
