// Link sources through external relationships.
#include "platform/pptx/PptxLinkFormat.h"

#include "platform/office/OfficeConstants.h"
#include "platform/office/OfficeErrors.h"
#include "platform/pptx/PictureCache.h"
#include "platform/pptx/XmlCharMapping.h"
#include "platform/pptx/XmlNames.h"
#include "platform/system/FileNames.h"

#include <QByteArray>

#include <algorithm>

namespace korrin::pptx {
namespace {

bool isDrivePath(const QString& s) {
  return s.size() >= 2 && s.at(1) == QLatin1Char(':') && s.at(0).isLetter();
}

}  // namespace

QString PptxLinkFormat::targetToPath(const std::string& target) {
  const QString t = decodeXml(target.c_str());
  auto decoded = [](const QString& s) {
    // A file name's bytes need not be UTF-8.
    return sys::decodeFileName(QByteArray::fromPercentEncoding(s.toUtf8()));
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
    t = QStringLiteral("file://") + QString::fromLatin1(sys::encodeFileName(path).toPercentEncoding("/-._~"));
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
  return std::shared_ptr<PptxLinkFormat>(new PptxLinkFormat(ref, std::move(ids), s));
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
  if (auto blips = pictureBlips(); !blips.empty())
    pictureCache::refresh(ref_, blips, source, false, QStringLiteral("LinkFormat.SourceFullName"));
  ref_.doc->touchInsideShape(*ref_.part);
  ref_.changed(s_.topIndex, office::ChangeKind::Link);
}

void PptxLinkFormat::ClearSource() {
  SetSourceFullName(QString());
  if (auto blips = pictureBlips(); !blips.empty()) pictureCache::clear(ref_, blips);
}

std::vector<pugi::xml_node> PptxLinkFormat::pictureBlips() {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node t : s_.twins) {
    if (xml::localName(t) != "pic") continue;
    pugi::xml_node blip = xml::child(xml::child(t, ns::kP, "blipFill"), ns::kA, "blip");
    pugi::xml_attribute link = xml::attr(blip, ns::kR, "link");
    // A media clip's poster frame is no copy of its link.
    if (link && std::find(relIds_.begin(), relIds_.end(), std::string(link.value())) != relIds_.end())
      out.push_back(blip);
  }
  return out;
}

std::int32_t PptxLinkFormat::AutoUpdate() {
  ref_.check("LinkFormat.AutoUpdate");
  pugi::xml_node link = xml::child(shapes::oleObject(s_.node), ns::kP, "link");
  if (link && !xml::toBool(link.attribute("updateAutomatic").value(), false)) return office::ppUpdateOptionManual;
  return office::ppUpdateOptionAutomatic;
}

void PptxLinkFormat::SetAutoUpdate(std::int32_t option) {
  ref_.check("LinkFormat.AutoUpdate");
  if (option != office::ppUpdateOptionManual && option != office::ppUpdateOptionAutomatic)
    office::throwInvalidRequest(QStringLiteral("LinkFormat.AutoUpdate"),
                                QStringLiteral("The value must be ppUpdateOptionManual or ppUpdateOptionAutomatic."));
  std::vector<pugi::xml_node> links;
  // Every branch of an mc:AlternateContent keeps its own copy of the object.
  for (pugi::xml_node t : s_.twins)
    for (pugi::xml_node c : xml::elements(shapes::graphicData(t))) {
      std::vector<pugi::xml_node> objects;
      if (xml::is(c, ns::kP, "oleObj")) objects.push_back(c);
      if (xml::isAlternateContent(c))
        for (pugi::xml_node b : xml::branches(c)) objects.push_back(xml::child(b, ns::kP, "oleObj"));
      for (pugi::xml_node o : objects)
        if (pugi::xml_node l = xml::child(o, ns::kP, "link")) links.push_back(l);
    }
  if (links.empty())
    office::throwInvalidRequest(QStringLiteral("LinkFormat.AutoUpdate"),
                                QStringLiteral("This member can only be set for a linked OLE object."));
  for (pugi::xml_node l : links) {
    if (!l.attribute("updateAutomatic")) l.append_attribute("updateAutomatic");
    l.attribute("updateAutomatic").set_value(option == office::ppUpdateOptionAutomatic ? "1" : "0");
  }
  ref_.doc->touchInsideShape(*ref_.part);
  ref_.changed(s_.topIndex, office::ChangeKind::Link);
}

void PptxLinkFormat::Update() {
  ref_.check("LinkFormat.Update");
  auto blips = pictureBlips();
  if (blips.empty()) return;
  pictureCache::refresh(ref_, blips, SourceFullName(), true, QStringLiteral("LinkFormat.Update"));
  ref_.changed(s_.topIndex, office::ChangeKind::Link);
}

}  // namespace korrin::pptx
