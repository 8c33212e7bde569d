// libFuzzer target: any bytes as a chart part, read and drawn by the slide renderer's chart
// painter as a slide's chart is. The package road reaches charts too, but a mutation of a whole
// package rarely survives its zip; this one mutates the chart's XML itself.
#include "FuzzInput.h"

#include "platform/pptx/PackageLimits.h"
#include "platform/pptx/SafeXml.h"
#include "platform/render/ChartPainter.h"
#include "platform/render/Theme.h"

#include <QImage>
#include <QLoggingCategory>
#include <QPainter>

#include <pugixml.hpp>

// fontconfig keeps what it learns about each font family for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

korrin::fuzz::Outcome DriveChartPart(const std::string& path, const std::string&) {
  return korrin::fuzz::Guarded(path, [&](korrin::fuzz::Outcome& outcome) {
    QByteArray bytes;
    if (!korrin::fuzz::ReadInput(path, static_cast<qint64>(korrin::pptx::kMaxXmlPartBytes), bytes, outcome.error)) return;
    pugi::xml_document doc;
    korrin::pptx::parseXml(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), doc,
                           QString::fromStdString(path), "ppt/charts/chart1.xml");
    korrin::render::Theme theme;
    theme.load(pugi::xml_node(), pugi::xml_node(), pugi::xml_node());  // the stock colours
    korrin::render::ChartPicture chart;
    QString problem;
    outcome.opened = chart.build(doc.document_element(), theme, &problem);
    if (!outcome.opened) outcome.error = korrin::fuzz::ErrorNamingFile(path, problem);
    // A chart of a slide's size (points) drawn small: the caps, not the pixel count, must keep
    // a hostile chart cheap. A chart that was not built draws nothing.
    QImage image(QSize(96, 64), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(96.0 / 480, 64.0 / 320);
    chart.paint(painter, QRectF(0, 0, 480, 320));
  });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  korrin::fuzz::StartApplication(argc, argv);
  QLoggingCategory::setFilterRules(QStringLiteral("korrin.render.debug=false"));
  // Once before the clock runs: fonts load on the first drawing.
  korrin::fuzz::WarmUp(
      "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart><c:plotArea>"
      "<c:pieChart><c:ser><c:idx val=\"0\"/><c:val><c:numRef><c:numCache><c:pt idx=\"0\"><c:v>1</c:v></c:pt>"
      "</c:numCache></c:numRef></c:val></c:ser></c:pieChart></c:plotArea></c:chart></c:chartSpace>",
      QStringLiteral("chart1.xml"), DriveChartPart);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korrin::fuzz::RunInput(data, size, QStringLiteral("chart1.xml"), DriveChartPart);
  return 0;
}
