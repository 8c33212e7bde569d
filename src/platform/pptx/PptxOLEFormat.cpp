// ProgIDs of OLE objects and controls.
#include "platform/pptx/PptxOLEFormat.h"

#include "platform/office/OfficeErrors.h"
#include "platform/pptx/PptxControlObject.h"
#include "platform/pptx/XmlCharMapping.h"
#include "platform/pptx/XmlNames.h"

namespace korrin::pptx {

QString PptxOLEFormat::progIdForClassId(const QString& classId) {
  QString id = classId.trimmed().toUpper();
  if (!id.startsWith(QLatin1Char('{'))) id = QLatin1Char('{') + id + QLatin1Char('}');
  if (id == QLatin1String("{8856F961-340A-11D0-A96B-00C04FD705A2}")) return QStringLiteral("Shell.Explorer.2");
  if (id == QLatin1String("{6BF52A52-394A-11D3-B153-00C04F79FAA6}")) return QStringLiteral("WMPlayer.OCX.7");
  return {};
}

std::shared_ptr<PptxOLEFormat> PptxOLEFormat::forShape(const ContainerRef& ref, const ShapeNode& s) {
  if (shapes::isControl(s.node))
    return std::shared_ptr<PptxOLEFormat>(new PptxOLEFormat(ref, s.node, s.topIndex));
  if (pugi::xml_node ole = shapes::oleObject(s.node))
    return std::shared_ptr<PptxOLEFormat>(new PptxOLEFormat(ref, ole, s.topIndex));
  return nullptr;
}

QString PptxOLEFormat::ProgID() {
  ref_.check("OLEFormat.ProgID");
  if (!shapes::isControl(node_)) return decodeXml(node_.attribute("progId").value());
  auto part = controlPart();
  if (!part) return {};
  pugi::xml_node ocx = ref_.doc->package().xml(*part).document_element();
  pugi::xml_attribute classId = xml::attr(ocx, ns::kAx, "classid");
  return progIdForClassId(decodeXml(classId.value()));
}

}  // namespace korrin::pptx

namespace korrin::pptx {

std::shared_ptr<Part> PptxOLEFormat::controlPart() {
  pugi::xml_attribute rid = xml::attr(node_, ns::kR, "id");
  if (!rid) return nullptr;
  Package& pkg = ref_.doc->package();
  return pkg.find(pkg.rels(ref_.part->name()).targetPart(rid.value()));
}

std::shared_ptr<office::OLEObject> PptxOLEFormat::Object() {
  ref_.check("OLEFormat.Object");
  if (!shapes::isControl(node_))
    office::throwInvalidRequest(QStringLiteral("OLEFormat.Object"),
                                QStringLiteral("Embedded and linked objects (%1) cannot be edited here.")
                                    .arg(ProgID()));
  auto part = controlPart();
  if (!part)
    office::throwInvalidRequest(QStringLiteral("OLEFormat.Object"),
                                QStringLiteral("The control's properties part is missing."));
  return std::make_shared<PptxControlObject>(ref_, part, shapeIndex_);
}

}  // namespace korrin::pptx
