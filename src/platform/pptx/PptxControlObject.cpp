// Control members over ax:ocxPr name/value pairs.
#include "platform/pptx/PptxControlObject.h"

#include "platform/AppError.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/OfficeErrors.h"
#include "platform/pptx/PptxOLEFormat.h"
#include "platform/pptx/XmlCharMapping.h"
#include "platform/pptx/XmlNames.h"

namespace korrin::pptx {
namespace {

// Serves a control's members by name through Get, Set and Call, and passes its events to
// subscribed handlers. Values come from two places: name/value pairs in the control part, read by
// property and written by setProperty, and the ControlRun state that the document holds for the
// control, which has the play state, modes and handlers. Member names match without regard to
// case, and a name that no branch takes ends in noSuchMember.
bool is(const QString& member, const char* name) { return member.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

// The browser keeps its address as "Location", the media player as "URL".
constexpr const char* kLocation = "Location";
constexpr const char* kUrl = "URL";

}  // namespace

pugi::xml_node PptxControlObject::ocx() {
  ref_.check("OLEFormat.Object");
  return ref_.doc->package().xml(*control_).document_element();
}

// Always throws, which is why Get and Call can end with it instead of a return.
void PptxControlObject::noSuchMember(const QString& member) {
  throw AppError(office::kErrNoSuchMember, QStringLiteral("OLEFormat.Object"),
                 QStringLiteral("OLEFormat.Object : The control has no member \"%1\".").arg(member));
}

// The first matching pair wins. A missing property and one stored empty both come back empty, and
// callers treat the two alike.
QString PptxControlObject::property(const QString& name) {
  for (pugi::xml_node p : xml::children(ocx(), ns::kAx, "ocxPr"))
    if (decodeXml(xml::attr(p, ns::kAx, "name").value()).compare(name, Qt::CaseInsensitive) == 0)
      return decodeXml(xml::attr(p, ns::kAx, "value").value());
  return {};
}

void PptxControlObject::setProperty(const QString& name, const QString& value) {
  pugi::xml_node root = ocx();
  // A missing persistence attribute counts as a property bag. Any other form is refused before the
  // XML is touched.
  const std::string persistence = xml::attr(root, ns::kAx, "persistence").value();
  if (!persistence.empty() && persistence != "persistPropertyBag")
    office::throwInvalidRequest(QStringLiteral("OLEFormat.Object"),
                                QStringLiteral("The control keeps its properties in binary form (%1).")
                                    .arg(QString::fromStdString(control_->name())));
  const std::string v = encodeXml(value);
  pugi::xml_node target;
  for (pugi::xml_node p : xml::children(root, ns::kAx, "ocxPr"))
    if (decodeXml(xml::attr(p, ns::kAx, "name").value()).compare(name, Qt::CaseInsensitive) == 0) target = p;
  // Only a new pair gets its name written; an existing one keeps the spelling it has.
  if (!target) {
    target = xml::insertChild(root, ns::kAx, "ocxPr", "ax", {});
    xml::setAttr(target, ns::kAx, "name", "ax", encodeXml(name).c_str());
  }
  xml::setAttr(target, ns::kAx, "value", "ax", v.c_str());
  // Both calls come after the edit, so whoever reacts to the change reads the new value.
  ref_.doc->touch(*control_);
  ref_.changed(shapeIndex_, office::ChangeKind::Link);
}

// Matches by prefix, so the version at the end of the ProgID does not matter.
bool PptxControlObject::isPlayer() {
  return PptxOLEFormat::progIdForClassId(decodeXml(xml::attr(ocx(), ns::kAx, "classid").value()))
      .startsWith(QLatin1String("WMPlayer.OCX."));
}

Document::ControlRun& PptxControlObject::run() {
  ref_.check("OLEFormat.Object");
  return ref_.doc->controlRun(control_);
}

QVariant PptxControlObject::Get(const QString& member) {
  if (isPlayer()) {
    if (is(member, "playState")) return run().playState;
    if (is(member, "uiMode")) {
      // A mode set during the run comes first, then the one stored in the file, then "full".
      const QString mode = run().uiMode;
      if (!mode.isEmpty()) return mode;
      const QString stored = property(QStringLiteral("uiMode"));
      return stored.isEmpty() ? QStringLiteral("full") : stored;
    }
  }
  if (is(member, "url")) {
    // Each address member falls back to the other's property, so a control with only a Location
    // answers both url and locationurl with it.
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
  // The mode a show sets is the running player's, not the file's.
  if (is(member, "uiMode") && isPlayer()) {
    run().uiMode = value.toString();
    return;
  }
  noSuchMember(member);
}

QVariant PptxControlObject::Call(const QString& member, const QVariantList& args) {
  if (is(member, "navigate")) {
    if (args.isEmpty())
      throw AppError(kErrInvalidArgument, QStringLiteral("OLEFormat.Object"),
                     QStringLiteral("OLEFormat.Object : navigate needs an address."));
    const QString address = args.front().toString();
    setProperty(QLatin1String(kLocation), address);
    // Get("url") prefers URL, so an old value left there would hide the new address. A control
    // without a URL does not gain one.
    if (!property(QLatin1String(kUrl)).isEmpty()) setProperty(QLatin1String(kUrl), address);
    return {};
  }
  if (isPlayer() && (is(member, "setMode") || is(member, "getMode"))) {
    // getMode needs one argument and setMode two; the args[1] access below relies on this test.
    if (args.isEmpty() || (is(member, "setMode") && args.size() < 2))
      throw AppError(kErrInvalidArgument, QStringLiteral("OLEFormat.Object"),
                     QStringLiteral("OLEFormat.Object : %1 needs a mode name%2.")
                         .arg(member, is(member, "setMode") ? QStringLiteral(" and a value") : QString()));
    // Lower case makes "Loop" and "loop" the same key.
    const QString mode = args.front().toString().toLower();
    auto& modes = run().modes;
    // Counting first keeps a query from adding an entry; a mode never set reads as false.
    if (is(member, "getMode")) return modes.count(mode) ? modes[mode] : false;
    modes[mode] = args[1].toBool();
    return {};
  }
  noSuchMember(member);
}

std::shared_ptr<void> PptxControlObject::Advise(EventHandler handler) {
  // The list keeps only a weak reference, so the caller's returned pointer keeps the subscription
  // alive, and dropping it unsubscribes. Expired entries are cleared at the next Advise.
  auto held = std::make_shared<EventHandler>(std::move(handler));
  auto& handlers = run().handlers;
  std::erase_if(handlers, [](const auto& h) { return h.expired(); });
  handlers.push_back(held);
  return held;
}

void PptxControlObject::RaiseEvent(const QString& event, const QVariantList& args) {
  Document::ControlRun& r = run();
  // Stored before delivery, so a handler that asks for playState already gets the new state.
  if (event.compare(QLatin1String("PlayStateChange"), Qt::CaseInsensitive) == 0 && !args.isEmpty())
    r.playState = args.front().toInt();
  // A copy: a handler may advise or release while the event is delivered.
  const auto handlers = r.handlers;
  // The lock keeps a handler alive throughout its own call; released and empty handlers are
  // skipped.
  for (const auto& weak : handlers)
    if (const auto h = weak.lock(); h && *h) (*h)(event, args);
}

}  // namespace korrin::pptx
