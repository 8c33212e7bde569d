// p:sld/@show and p:transition (every copy of it inside mc:AlternateContent).
#include "platform/pptx/PptxSlideShowTransition.h"

#include "platform/AppError.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/OfficeErrors.h"
#include "platform/pptx/XmlNames.h"

#include <cmath>
#include <string>

namespace korrin::pptx {
namespace {

// The transition a reader takes, null when the slide has none.
pugi::xml_node readTransition(pugi::xml_node sld) {
  for (pugi::xml_node c = sld.first_child(); c; c = c.next_sibling()) {
    if (xml::is(c, ns::kP, "transition")) return c;
    if (xml::isAlternateContent(c))
      if (pugi::xml_node t = xml::child(xml::selectBranch(c), ns::kP, "transition")) return t;
  }
  return {};
}

// Every p:transition, creating one when there is none.
std::vector<pugi::xml_node> writeTransitions(pugi::xml_node sld) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node c = sld.first_child(); c; c = c.next_sibling()) {
    if (xml::is(c, ns::kP, "transition")) out.push_back(c);
    if (xml::isAlternateContent(c))
      for (pugi::xml_node b : xml::branches(c))
        if (pugi::xml_node t = xml::child(b, ns::kP, "transition")) out.push_back(t);
  }
  if (!out.empty()) return out;
  pugi::xml_node before;
  for (pugi::xml_node c = sld.first_child(); c && !before; c = c.next_sibling()) {
    if (xml::is(c, ns::kP, "timing") || xml::is(c, ns::kP, "extLst")) before = c;
    if (xml::isAlternateContent(c))
      for (pugi::xml_node b : xml::branches(c))
        if (xml::child(b, ns::kP, "timing")) before = c;
  }
  const std::string name = xml::qname(sld, ns::kP, "transition", "p");
  out.push_back(before ? sld.insert_child_before(name.c_str(), before) : sld.append_child(name.c_str()));
  return out;
}

void setAttribute(pugi::xml_node n, const char* name, const std::string& value) {
  if (!n.attribute(name)) n.append_attribute(name);
  n.attribute(name).set_value(value.c_str());
}

}  // namespace

Part& PptxSlideShowTransition::first(const char* member) {
  for (const auto& s : slides_)
    if (doc_->closed || s->removed()) office::throwObjectGone(QString::fromLatin1(member));
  if (slides_.empty()) office::throwInvalidRequest(QString::fromLatin1(member), QStringLiteral("No slides."));
  return *slides_.front();
}

void PptxSlideShowTransition::changed(Part& slide) {
  doc_->touch(slide);
  doc_->changed(slide, 0, office::ChangeKind::Transition);
}

std::int32_t PptxSlideShowTransition::Hidden() {
  Part& s = first("SlideShowTransition.Hidden");
  const bool shown = xml::toBool(doc_->root(s).attribute("show").value(), true);
  return shown ? office::msoFalse : office::msoTrue;
}

void PptxSlideShowTransition::SetHidden(std::int32_t hidden) {
  first("SlideShowTransition.Hidden");
  for (const auto& s : slides_) {
    pugi::xml_node root = doc_->root(*s);
    if (hidden != office::msoFalse)
      setAttribute(root, "show", "0");
    else
      root.remove_attribute("show");
    changed(*s);
  }
}

std::int32_t PptxSlideShowTransition::AdvanceOnClick() {
  Part& s = first("SlideShowTransition.AdvanceOnClick");
  pugi::xml_node t = readTransition(doc_->root(s));
  return xml::toBool(t.attribute("advClick").value(), true) ? office::msoTrue : office::msoFalse;
}

void PptxSlideShowTransition::SetAdvanceOnClick(std::int32_t value) {
  first("SlideShowTransition.AdvanceOnClick");
  for (const auto& s : slides_) {
    for (pugi::xml_node t : writeTransitions(doc_->root(*s))) {
      if (value != office::msoFalse)
        t.remove_attribute("advClick");
      else
        setAttribute(t, "advClick", "0");
    }
    changed(*s);
  }
}

std::int32_t PptxSlideShowTransition::AdvanceOnTime() {
  Part& s = first("SlideShowTransition.AdvanceOnTime");
  return readTransition(doc_->root(s)).attribute("advTm") ? office::msoTrue : office::msoFalse;
}

void PptxSlideShowTransition::SetAdvanceOnTime(std::int32_t value) {
  first("SlideShowTransition.AdvanceOnTime");
  for (const auto& s : slides_) {
    pugi::xml_node current = readTransition(doc_->root(*s));
    const bool on = current.attribute("advTm");
    if ((value != office::msoFalse) == on) continue;
    if (value != office::msoFalse) {
      const double seconds = doc_->pendingAdvanceTime.count(s.get()) ? doc_->pendingAdvanceTime[s.get()] : 0.0;
      const std::string ms = std::to_string(std::llround(seconds * 1000.0));
      for (pugi::xml_node t : writeTransitions(doc_->root(*s))) setAttribute(t, "advTm", ms);
    } else {
      doc_->pendingAdvanceTime[s.get()] = xml::toInt64(current.attribute("advTm").value(), 0) / 1000.0;
      for (pugi::xml_node t : writeTransitions(doc_->root(*s))) t.remove_attribute("advTm");
    }
    changed(*s);
  }
}

double PptxSlideShowTransition::AdvanceTime() {
  Part& s = first("SlideShowTransition.AdvanceTime");
  pugi::xml_node t = readTransition(doc_->root(s));
  if (pugi::xml_attribute a = t.attribute("advTm")) return static_cast<double>(xml::toInt64(a.value(), 0)) / 1000.0;
  auto it = doc_->pendingAdvanceTime.find(&s);
  return it == doc_->pendingAdvanceTime.end() ? 0.0 : it->second;
}

void PptxSlideShowTransition::SetAdvanceTime(double seconds) {
  first("SlideShowTransition.AdvanceTime");
  // The file holds whole milliseconds in an unsigned 32-bit number.
  if (!std::isfinite(seconds) || seconds < 0 || seconds * 1000.0 > 4294967295.0)
    throw AppError(office::kErrObjectModel, QStringLiteral("SlideShowTransition.AdvanceTime"),
                   QStringLiteral("SlideShowTransition.AdvanceTime : The value %1 is out of range.")
                       .arg(seconds));
  for (const auto& s : slides_) {
    pugi::xml_node current = readTransition(doc_->root(*s));
    if (!current.attribute("advTm")) {
      doc_->pendingAdvanceTime[s.get()] = seconds;
      continue;
    }
    const std::string ms = std::to_string(std::llround(seconds * 1000.0));
    for (pugi::xml_node t : writeTransitions(doc_->root(*s))) setAttribute(t, "advTm", ms);
    changed(*s);
  }
}

}  // namespace korrin::pptx
