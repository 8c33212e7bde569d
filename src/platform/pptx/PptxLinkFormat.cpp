// Link sources through external relationships.
#include "platform/pptx/PptxLinkFormat.h"

#include "platform/pptx/XmlCharMapping.h"
#include "platform/pptx/XmlNames.h"

#include <QByteArray>

namespace korrin::pptx {
namespace {

bool isDrivePath(const QString& s) {
  return s.size() >= 2 && s.at(1) == QLatin1Char(':') && s.at(0).isLetter();
}

}  // namespace

QString PptxLinkFormat::targetToPath(const std::string& target) {
  const QString t = decodeXml(target.c_str());
  auto decoded = [](const QString& s) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(s.toUtf8()));
  };
  if (t.startsWith(QLatin1String("file:///"), Qt::CaseInsensitive)) {
    const QString rest = decoded(t.mid(8));
    if (isDrivePath(rest) || rest.startsWith(QLatin1String("\\\\"))) return rest;
    return QLatin1Char('/') + rest;
  }
  if (t.startsWith(QLatin1String("file://"), Qt::CaseInsensitive)) return QStringLiteral("//") + decoded(t.mid(7));
  return t;
}

std::string PptxLinkFormat::pathToTarget(const QString& path) {
  QString t;
  if (path.startsWith(QLatin1Char('/')) && !path.startsWith(QLatin1String("//"))) {
    t = QStringLiteral("file://") + QString::fromUtf8(path.toUtf8().toPercentEncoding("/-._~"));
  } else if (isDrivePath(path) || path.startsWith(QLatin1String("\\\\"))) {
    t = QStringLiteral("file:///") + path;
  } else if (path.startsWith(QLatin1String("//"))) {
    t = QStringLiteral("file:") + path;
  } else {
    t = path;  // an address with a scheme, or a relative path, as given
  }
  return encodeXml(t);
}

std::shared_ptr<PptxLinkFormat> PptxLinkFormat::forShape(const ContainerRef& ref, const ShapeNode& s) {
  std::vector<pugi::xml_attribute> attrs;
  pugi::xml_node n = s.node;
  const std::string_view l = xml::localName(n);
  if (l == "pic") {
    pugi::xml_node blip = xml::child(xml::child(n, ns::kP, "blipFill"), ns::kA, "blip");
    attrs.push_back(xml::attr(blip, ns::kR, "link"));
    pugi::xml_node nv = shapes::nvPr(n);
    for (const char* m : {"videoFile", "audioFile", "quickTimeFile", "wavAudioFile"})
      attrs.push_back(xml::attr(xml::child(nv, ns::kA, m), ns::kR, "link"));
    for (pugi::xml_node ext : xml::children(xml::child(nv, ns::kP, "extLst"), ns::kP, "ext"))
      attrs.push_back(xml::attr(xml::child(ext, ns::kP14, "media"), ns::kR, "link"));
  } else if (l == "graphicFrame") {
    attrs.push_back(xml::attr(shapes::oleObject(n), ns::kR, "id"));
  }
  Relationships& rels = ref.doc->package().rels(ref.part->name());
  std::vector<std::string> ids;
  for (pugi::xml_attribute a : attrs) {
    if (!a) continue;
    const Relationship* r = rels.byId(a.value());
    if (r && r->external) ids.push_back(r->id);
  }
  if (ids.empty()) return nullptr;
  return std::shared_ptr<PptxLinkFormat>(new PptxLinkFormat(ref, std::move(ids), s.topIndex));
}

QString PptxLinkFormat::SourceFullName() {
  ref_.check("LinkFormat.SourceFullName");
  const Relationship* r = ref_.doc->package().rels(ref_.part->name()).byId(relIds_.front());
  return r ? targetToPath(r->target) : QString();
}

void PptxLinkFormat::SetSourceFullName(const QString& source) {
  ref_.check("LinkFormat.SourceFullName");
  Relationships& rels = ref_.doc->package().rels(ref_.part->name());
  const std::string target = pathToTarget(source);
  for (const auto& id : relIds_) rels.setTarget(id, target, true);
  ref_.doc->touch(*ref_.part);
  ref_.changed(shapeIndex_, office::ChangeKind::Link);
}

}  // namespace korrin::pptx
