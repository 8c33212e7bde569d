// Running the korrin binary and reading presentations back for the end-to-end tests.
#include "support/KorrinProcess.h"

#include <QFile>
#include <QProcess>

#include "platform/office/CustomLayout.h"
#include "platform/office/CustomLayouts.h"
#include "platform/office/Design.h"
#include "platform/office/Designs.h"
#include "platform/office/Master.h"
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/office/Rows.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/office/Table.h"
#include "platform/office/Cell.h"
#include "platform/office/Tags.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "platform/pptx/PptxApplication.h"

namespace korrin::test {

KorrinRun runKorrin(const QStringList& args) {
  QProcess process;
  process.setProgram(QStringLiteral(KORRIN_BINARY));
  process.setArguments(args);
  process.start();
  KorrinRun run;
  // A hung program fails the test through the test's own timeout rather than here.
  if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit) {
    run.standardError = QStringLiteral("korrin did not finish normally: ") + process.errorString();
    return run;
  }
  run.exitCode = process.exitCode();
  run.standardOutput = QString::fromLocal8Bit(process.readAllStandardOutput());
  run.standardError = QString::fromLocal8Bit(process.readAllStandardError());
  return run;
}

QStringList korrinMessages(const KorrinRun& run) {
  QStringList lines;
  for (const QString& line : run.standardError.split(u'\n')) {
    if (line.startsWith(QLatin1String("korrin:"))) lines << line;
  }
  return lines;
}

OpenedPresentation openPresentation(const QString& path) {
  OpenedPresentation opened;
  auto app = pptx::PptxApplication::create();
  opened.presentation = app->Presentations()->Open(path, -1, 0, 0);
  opened.app = app;
  return opened;
}

QString shapeText(const std::shared_ptr<office::Shape>& shape) {
  return shape->TextFrame()->TextRange()->Text();
}

QString cellText(const std::shared_ptr<office::Shape>& table, int row, int column) {
  return shapeText(table->Table()->Cell(row, column)->Shape());
}

int tableRows(const std::shared_ptr<office::Shape>& table) { return table->Table()->Rows()->Count(); }

namespace {

void addTags(QStringList& lines, const QString& where, const std::shared_ptr<office::Tags>& tags) {
  for (std::int32_t i = 1; i <= tags->Count(); ++i) {
    lines << where + u'|' + tags->Name(i) + u'=' + tags->Value(i);
  }
}

void addShapeTags(QStringList& lines, const QString& where, const std::shared_ptr<office::Shapes>& shapes) {
  for (std::int32_t i = 1; i <= shapes->Count(); ++i) {
    const auto shape = shapes->Item(i);
    addTags(lines, where + u'/' + shape->Name(), shape->Tags());
  }
}

}  // namespace

QStringList allTags(const std::shared_ptr<office::Presentation>& presentation) {
  QStringList lines;
  addTags(lines, QStringLiteral("presentation"), presentation->Tags());
  const auto designs = presentation->Designs();
  for (std::int32_t d = 1; d <= designs->Count(); ++d) {
    const auto master = designs->Item(d)->SlideMaster();
    const QString where = QStringLiteral("design %1").arg(d);
    addTags(lines, where, master->Tags());
    addShapeTags(lines, where, master->Shapes());
    const auto layouts = master->CustomLayouts();
    for (std::int32_t l = 1; l <= layouts->Count(); ++l) {
      const QString layout = where + QStringLiteral(" layout ") + layouts->Item(l)->Name();
      addTags(lines, layout, layouts->Item(l)->Tags());
      addShapeTags(lines, layout, layouts->Item(l)->Shapes());
    }
  }
  const auto slides = presentation->Slides();
  for (std::int32_t s = 1; s <= slides->Count(); ++s) {
    const QString where = QStringLiteral("slide %1").arg(s);
    addTags(lines, where, slides->Item(s)->Tags());
    addShapeTags(lines, where, slides->Item(s)->Shapes());
  }
  return lines;
}

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

}  // namespace korrin::test
