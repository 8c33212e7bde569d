// Pictures: sniffed, capped and decoded once per part; metafiles converted off the drawing
// thread, all of a package queued the first time one is drawn.
#include "platform/render/SlidePictures.h"

#include "platform/pptx/Document.h"
#include "platform/pptx/ImageHeader.h"
#include "platform/pptx/Package.h"
#include "platform/pptx/XmlNames.h"
#include "platform/render/Metafile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cctype>
#include <vector>

namespace korrin::render {

namespace xml = pptx::xml;
namespace ns = pptx::ns;
using Node = pugi::xml_node;

namespace {

// Caps: picture bytes, decoded pixels, picture side kept, metafiles queued for conversion.
constexpr std::uint64_t kMaxPictureBytes = 64ull * 1024 * 1024;
constexpr qint64 kMaxPixels = 100LL * 1000 * 1000;
constexpr int kMaxKeptSide = 4096;
constexpr std::uint64_t kMaxMetafileBytes = 16ull * 1024 * 1024;
constexpr std::size_t kMaxMetafilesQueued = 256;

}  // namespace

bool Picture::valid() const { return !image.isNull() || (svg && svg->isValid()); }

SlidePictures::SlidePictures(std::function<void(const QString&)> report) : report_(std::move(report)) {}

Picture SlidePictures::load(const pptx::RenderSource& src, const pptx::Part& from, Node blip, std::string& partName) {
  Picture out;
  partName.clear();
  if (!blip) return out;
  // An SVG blip rides in an extension beside its PNG fallback.
  std::string relId;
  for (Node ext : xml::children(xml::child(blip, ns::kA, "extLst"), ns::kA, "ext"))
    for (Node c : xml::elements(ext))
      if (xml::localName(c) == "svgBlip")
        if (pugi::xml_attribute a = xml::attr(c, ns::kR, "embed")) relId = a.value();
  const bool svg = !relId.empty();
  if (relId.empty())
    if (pugi::xml_attribute a = xml::attr(blip, ns::kR, "embed")) relId = a.value();
  return load(src, from, relId, partName, svg);
}

Picture SlidePictures::load(const pptx::RenderSource& src, const pptx::Part& from, const std::string& relId, std::string& partName,
                            bool svg) {
  Picture out;
  partName.clear();
  auto target = src.related(from, relId);
  if (!target) return out;
  partName = target->name();
  auto it = pictures_.find(target->name());
  if (it != pictures_.end()) return it->second;
  std::optional<std::string> bytes = src.relatedBytes(from, relId, kMaxPictureBytes);
  if (bytes) out = decode(src, *bytes, svg, target->name());
  // Asked again at the next paint, until its picture is ready.
  if (!out.pending) pictures_[target->name()] = out;
  return out;
}

// Every metafile of the package queued for conversion, the first time one is drawn.
void SlidePictures::prepareMetafiles(const pptx::RenderSource& src) {
  if (metafilesPrepared_) return;
  metafilesPrepared_ = true;
  std::vector<std::string> files;
  try {
    pptx::Package& pkg = src.doc->package();
    for (const auto& part : pkg.parts()) {
      std::string name = part->name();
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      const bool meta = name.ends_with(".emf") || name.ends_with(".wmf");
      if (!meta || pkg.sizeOf(*part) > kMaxMetafileBytes) continue;
      files.push_back(pkg.bytes(*part));
      if (files.size() >= kMaxMetafilesQueued) break;
    }
  } catch (...) {
  }
  metafile::prepare(files);
}

Picture SlidePictures::decode(const pptx::RenderSource& src, const std::string& bytes, bool svg, const std::string& name) {
  Picture out;
  if (!svg && metafile::looksLike(bytes)) {
    prepareMetafiles(src);
    out.image = metafile::picture(bytes, &out.pending);
    if (out.image.isNull() && !out.pending) report_(QStringLiteral("picture %1: a metafile that could not be converted is drawn as its frame").arg(QString::fromStdString(name)));
    return out;
  }
  const QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  if (svg || (bytes.size() > 5 && (bytes.find("<svg") != std::string::npos) && bytes.find("<svg") < 4096)) {
    auto r = std::make_shared<QSvgRenderer>(QByteArray(data));
    if (r->isValid()) out.svg = r;
    else report_(QStringLiteral("picture %1: unreadable SVG").arg(QString::fromStdString(name)));
    return out;
  }
  // Sizes the header claims are checked before anything is decoded.
  if (auto info = pptx::image::sniff(bytes); !info) {
    QBuffer probe;
    probe.setData(data);
    probe.open(QIODevice::ReadOnly);
    QImageReader r(&probe);
    const QSize s = r.size();
    if (!s.isValid() || static_cast<qint64>(s.width()) * s.height() > kMaxPixels) {
      report_(QStringLiteral("picture %1: no readable image of a sane size").arg(QString::fromStdString(name)));
      return out;
    }
  }
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAllocationLimit(512);
  const QSize size = reader.size();
  if (size.isValid() && static_cast<qint64>(size.width()) * size.height() > kMaxPixels) {
    report_(QStringLiteral("picture %1: too many pixels").arg(QString::fromStdString(name)));
    return out;
  }
  if (size.isValid() && (size.width() > kMaxKeptSide || size.height() > kMaxKeptSide))
    reader.setScaledSize(size.scaled(kMaxKeptSide, kMaxKeptSide, Qt::KeepAspectRatio));
  QImage img = reader.read();
  if (img.isNull()) {
    report_(QStringLiteral("picture %1: %2").arg(QString::fromStdString(name), reader.errorString()));
    return out;
  }
  out.image = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return out;
}

QRectF pictureCrop(Node blipFill) {
  Node r = xml::child(blipFill, ns::kA, "srcRect");
  auto f = [&](const char* n) {
    // Negative: the frame shows room beyond the picture's edge.
    return std::clamp(static_cast<double>(xml::toInt64(r.attribute(n).value(), 0)) / 100000.0, -10.0, 1.0);
  };
  const double l = f("l"), t = f("t"), rr = f("r"), b = f("b");
  if (l + rr >= 1 || t + b >= 1) return {0, 0, 1, 1};
  return {l, t, 1 - l - rr, 1 - t - b};
}

void drawPicture(QPainter& p, const Picture& pic, const QRectF& crop, const QRectF& rect) {
  if (pic.svg) {
    p.save();
    p.setClipRect(rect, Qt::IntersectClip);
    const QRectF full(rect.x() - crop.x() / crop.width() * rect.width(),
                      rect.y() - crop.y() / crop.height() * rect.height(), rect.width() / crop.width(),
                      rect.height() / crop.height());
    pic.svg->render(&p, full);
    p.restore();
  } else if (!pic.image.isNull()) {
    // The part of the crop inside the picture, where it falls in the frame.
    const QSizeF s = pic.image.size();
    const QRectF wanted(crop.x() * s.width(), crop.y() * s.height(), crop.width() * s.width(), crop.height() * s.height());
    const QRectF source = wanted & QRectF(QPointF(0, 0), s);
    if (source.isEmpty()) return;
    const double kx = rect.width() / wanted.width(), ky = rect.height() / wanted.height();
    const QRectF target(rect.x() + (source.x() - wanted.x()) * kx, rect.y() + (source.y() - wanted.y()) * ky,
                        source.width() * kx, source.height() * ky);
    p.drawImage(target, pic.image, source);
  }
}

}  // namespace korrin::render
