// Control members over ax:ocxPr name/value pairs.
#include "platform/pptx/PptxControlObject.h"

#include "platform/AppError.h"
#include "platform/office/Constants.h"
#include "platform/office/OfficeErrors.h"
#include "platform/pptx/XmlCharMapping.h"
#include "platform/pptx/XmlNames.h"

namespace korrin::pptx {
namespace {

bool is(const QString& member, const char* name) { return member.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

// The browser keeps its address as "Location", the media player as "URL".
constexpr const char* kLocation = "Location";
constexpr const char* kUrl = "URL";

}  // namespace

pugi::xml_node PptxControlObject::ocx() {
  ref_.check("OLEFormat.Object");
  return ref_.doc->package().xml(*control_).document_element();
}

void PptxControlObject::noSuchMember(const QString& member) {
  throw AppError(office::kErrNoSuchMember, QStringLiteral("OLEFormat.Object"),
                 QStringLiteral("OLEFormat.Object : The control has no member \"%1\".").arg(member));
}

QString PptxControlObject::property(const QString& name) {
  for (pugi::xml_node p : xml::children(ocx(), ns::kAx, "ocxPr"))
    if (decodeXml(xml::attr(p, ns::kAx, "name").value()).compare(name, Qt::CaseInsensitive) == 0)
      return decodeXml(xml::attr(p, ns::kAx, "value").value());
  return {};
}

void PptxControlObject::setProperty(const QString& name, const QString& value) {
  pugi::xml_node root = ocx();
  const std::string persistence = xml::attr(root, ns::kAx, "persistence").value();
  if (!persistence.empty() && persistence != "persistPropertyBag")
    office::throwInvalidRequest(QStringLiteral("OLEFormat.Object"),
                                QStringLiteral("The control keeps its properties in binary form (%1).")
                                    .arg(QString::fromStdString(control_->name())));
  const std::string v = encodeXml(value);
  pugi::xml_node target;
  for (pugi::xml_node p : xml::children(root, ns::kAx, "ocxPr"))
    if (decodeXml(xml::attr(p, ns::kAx, "name").value()).compare(name, Qt::CaseInsensitive) == 0) target = p;
  if (!target) {
    target = xml::insertChild(root, ns::kAx, "ocxPr", "ax", {});
    xml::setAttr(target, ns::kAx, "name", "ax", encodeXml(name).c_str());
  }
  xml::setAttr(target, ns::kAx, "value", "ax", v.c_str());
  ref_.doc->touch(*control_);
  ref_.changed(shapeIndex_, office::ChangeKind::Link);
}

QVariant PptxControlObject::Get(const QString& member) {
  if (is(member, "url")) {
    const QString u = property(QLatin1String(kUrl));
    return u.isEmpty() ? property(QLatin1String(kLocation)) : u;
  }
  if (is(member, "locationurl")) {
    const QString l = property(QLatin1String(kLocation));
    return l.isEmpty() ? property(QLatin1String(kUrl)) : l;
  }
  if (is(member, "busy")) return false;
  noSuchMember(member);
}

void PptxControlObject::Set(const QString& member, const QVariant& value) {
  if (is(member, "url")) return setProperty(QLatin1String(kUrl), value.toString());
  noSuchMember(member);
}

QVariant PptxControlObject::Call(const QString& member, const QVariantList& args) {
  if (is(member, "navigate")) {
    if (args.isEmpty())
      throw AppError(kErrInvalidArgument, QStringLiteral("OLEFormat.Object"),
                     QStringLiteral("OLEFormat.Object : navigate needs an address."));
    const QString address = args.front().toString();
    setProperty(QLatin1String(kLocation), address);
    if (!property(QLatin1String(kUrl)).isEmpty()) setProperty(QLatin1String(kUrl), address);
    return {};
  }
  noSuchMember(member);
}

}  // namespace korrin::pptx
