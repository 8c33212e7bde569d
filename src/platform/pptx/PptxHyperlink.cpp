// Hyperlinks on text runs.
#include "platform/pptx/PptxHyperlink.h"

#include "platform/office/OfficeConstants.h"
#include "platform/office/OfficeErrors.h"
#include "platform/pptx/PptxTextFrame.h"
#include "platform/pptx/TextBody.h"
#include "platform/pptx/XmlCharMapping.h"
#include "platform/pptx/XmlNames.h"

#include <set>

namespace korrin::pptx {
namespace {

const char* elementFor(std::int32_t which) {
  return which == office::ppMouseOver ? "hlinkMouseOver" : "hlinkClick";
}

// The first link element on the host's runs.
pugi::xml_node firstLink(const TextHost& host, std::int32_t which) {
  if (host.owners.empty()) return {};
  for (pugi::xml_node rPr : text::ownerCharacterProperties(host.owners.front()))
    if (pugi::xml_node l = xml::child(rPr, ns::kA, elementFor(which))) return l;
  return {};
}

bool referenced(pugi::xml_node root, const std::string& id) {
  pugi::xml_node n = root;
  while (n) {
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
      if (id == a.value() && std::string_view(a.name()).find(':') != std::string_view::npos &&
          xml::localName(a.name()) == "id" && !std::string_view(a.name()).starts_with("xmlns"))
        return true;
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && !n.next_sibling()) n = n.parent();
    if (n) n = n.next_sibling();
  }
  return false;
}

// Puts a link with relationship `rid` on every run of every owner ("" removes the links).
void applyLink(const TextHost& host, std::int32_t which, const std::string& rid) {
  Relationships& rels = host.ref.doc->package().rels(host.ref.part->name());
  std::set<std::string> old;
  for (pugi::xml_node o : host.owners) {
    pugi::xml_node body = text::body(o);
    if (!body && rid.empty()) continue;
    if (!body) body = text::ensureBody(o);
    for (pugi::xml_node rPr : text::characterProperties(body, !rid.empty())) {
      pugi::xml_node l = xml::child(rPr, ns::kA, elementFor(which));
      if (l) {
        if (pugi::xml_attribute a = xml::attr(l, ns::kR, "id")) old.insert(a.value());
        rPr.remove_child(l);
      }
      if (rid.empty()) continue;
      std::initializer_list<std::string_view> followers =
          which == office::ppMouseOver ? std::initializer_list<std::string_view>{"rtl", "extLst"}
                                       : std::initializer_list<std::string_view>{"hlinkMouseOver", "rtl", "extLst"};
      l = xml::insertChild(rPr, ns::kA, elementFor(which), "a", followers);
      xml::setAttr(l, ns::kR, "id", "r", rid.c_str());
    }
  }
  pugi::xml_node root = host.ref.root();
  for (const auto& id : old) {
    const Relationship* r = rels.byId(id);
    if (id != rid && r && relTypeIs(r->type, "hyperlink") && !referenced(root, id)) rels.remove(id);
  }
  host.ref.doc->touchInsideShape(*host.ref.part);
  host.ref.changed(host.shapeIndex, office::ChangeKind::Link);
}

}  // namespace

std::shared_ptr<office::ActionSetting> PptxActionSettings::Item(std::int32_t index) {
  host_.ref.check("ActionSettings.Item");
  if (index != office::ppMouseClick && index != office::ppMouseOver)
    office::throwOutOfRange(QStringLiteral("ActionSettings.Item"), index, 2, QStringLiteral("actions"));
  return std::make_shared<PptxActionSetting>(host_, index);
}

std::int32_t PptxActionSetting::Action() {
  host_.ref.check("ActionSetting.Action");
  pugi::xml_node l = firstLink(host_, which_);
  if (!l) return office::ppActionNone;
  const std::string_view action = l.attribute("action").value();
  // Jumps and other actions are stored as ppaction:// verbs; only a plain link is a hyperlink.
  if (!action.empty() && !action.starts_with("ppaction://hlinkfile")) return office::ppActionNone;
  return office::ppActionHyperlink;
}

void PptxActionSetting::SetAction(std::int32_t action) {
  host_.ref.check("ActionSetting.Action");
  if (action == office::ppActionNone) {
    if (firstLink(host_, which_)) applyLink(host_, which_, {});
    return;
  }
  if (action != office::ppActionHyperlink)
    office::throwInvalidRequest(QStringLiteral("ActionSetting.Action"),
                                QStringLiteral("Only ppActionNone and ppActionHyperlink are supported."));
  // The link itself appears with its address.
}

std::shared_ptr<office::Hyperlink> PptxActionSetting::Hyperlink() {
  host_.ref.check("ActionSetting.Hyperlink");
  return std::make_shared<PptxHyperlink>(host_, which_);
}

QString PptxHyperlink::Address() {
  host_.ref.check("Hyperlink.Address");
  pugi::xml_node l = firstLink(host_, which_);
  pugi::xml_attribute rid = xml::attr(l, ns::kR, "id");
  if (!rid) return {};
  const Relationship* r = host_.ref.doc->package().rels(host_.ref.part->name()).byId(rid.value());
  if (!r || !r->external) return {};
  return decodeXml(r->target.c_str());
}

void PptxHyperlink::SetAddress(const QString& address) {
  host_.ref.check("Hyperlink.Address");
  if (address.isEmpty()) {
    applyLink(host_, which_, {});
    return;
  }
  Relationships& rels = host_.ref.doc->package().rels(host_.ref.part->name());
  const std::string rid = rels.addExternal(rel::type("hyperlink"), encodeXml(address));
  applyLink(host_, which_, rid);
}

QString PptxHyperlink::TextToDisplay() { return readText(host_); }

void PptxHyperlink::SetTextToDisplay(const QString& text) {
  host_.ref.check("Hyperlink.TextToDisplay");
  pugi::xml_node l = firstLink(host_, which_);
  pugi::xml_attribute a = xml::attr(l, ns::kR, "id");
  const std::string rid = a ? a.value() : "";
  writeText(host_, text);
  if (!rid.empty()) applyLink(host_, which_, rid);
}

}  // namespace korrin::pptx
