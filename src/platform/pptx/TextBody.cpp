// Mapping between DrawingML paragraphs and the text model of the object model.
#include "platform/pptx/TextBody.h"

#include "platform/pptx/XmlCharMapping.h"
#include "platform/pptx/XmlNames.h"

namespace korrin::pptx::text {
namespace {

void readRuns(pugi::xml_node parent, QString& out) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    if (xml::is(c, ns::kA, "r") || xml::is(c, ns::kA, "fld")) {
      out += decodeXml(xml::child(c, ns::kA, "t").text().get());
    } else if (xml::is(c, ns::kA, "br")) {
      out += QChar(0x0B);
    } else if (xml::isAlternateContent(c)) {
      if (pugi::xml_node b = xml::selectBranch(c)) readRuns(b, out);
    }
  }
}

}  // namespace

pugi::xml_node body(pugi::xml_node owner) {
  if (pugi::xml_node b = xml::child(owner, ns::kP, "txBody")) return b;
  return xml::child(owner, ns::kA, "txBody");
}

pugi::xml_node ensureBody(pugi::xml_node owner) {
  if (pugi::xml_node b = body(owner)) return b;
  pugi::xml_node b;
  if (xml::is(owner, ns::kA, "tc")) {
    b = xml::insertChild(owner, ns::kA, "txBody", "a", {"tcPr", "extLst"});
  } else {
    b = xml::insertChild(owner, ns::kP, "txBody", "p", {"extLst"});
  }
  b.append_child(xml::qname(b, ns::kA, "bodyPr", "a").c_str());
  b.append_child(xml::qname(b, ns::kA, "lstStyle", "a").c_str());
  pugi::xml_node p = b.append_child(xml::qname(b, ns::kA, "p", "a").c_str());
  p.append_child(xml::qname(b, ns::kA, "endParaRPr", "a").c_str()).append_attribute("lang") = "en-US";
  return b;
}

std::vector<pugi::xml_node> paragraphs(pugi::xml_node body) {
  return xml::children(body, ns::kA, "p");
}

QString read(pugi::xml_node body) {
  QString out;
  bool first = true;
  for (pugi::xml_node p : paragraphs(body)) {
    if (!first) out += QChar(0x0D);
    first = false;
    readRuns(p, out);
  }
  return out;
}

void write(pugi::xml_node owner, const QString& text) {
  pugi::xml_node b = ensureBody(owner);
  const auto paras = paragraphs(b);
  // Templates taken before the old paragraphs go.
  pugi::xml_document tmpl;
  pugi::xml_node pPr, rPr, endRPr;
  if (!paras.empty()) {
    if (pugi::xml_node n = xml::child(paras.front(), ns::kA, "pPr")) pPr = tmpl.append_copy(n);
    for (pugi::xml_node p : paras) {
      for (pugi::xml_node c = p.first_child(); c && !rPr; c = c.next_sibling())
        if (xml::is(c, ns::kA, "r") || xml::is(c, ns::kA, "fld") || xml::is(c, ns::kA, "br"))
          if (pugi::xml_node r = xml::child(c, ns::kA, "rPr")) rPr = tmpl.append_copy(r);
      if (rPr) break;
    }
    for (pugi::xml_node p : paras)
      if (pugi::xml_node e = xml::child(p, ns::kA, "endParaRPr")) {
        endRPr = tmpl.append_copy(e);
        break;
      }
  }
  for (pugi::xml_node p : paras) b.remove_child(p);

  const std::string pName = xml::qname(b, ns::kA, "p", "a");
  const std::string rName = xml::qname(b, ns::kA, "r", "a");
  const std::string tName = xml::qname(b, ns::kA, "t", "a");
  const std::string brName = xml::qname(b, ns::kA, "br", "a");
  const std::string rPrName = xml::qname(b, ns::kA, "rPr", "a");
  pugi::xml_node charTemplate = rPr ? rPr : endRPr;

  pugi::xml_node para;
  QString segment;
  auto newParagraph = [&]() {
    para = b.append_child(pName.c_str());
    if (pPr) para.append_copy(pPr);
  };
  auto addRunProps = [&](pugi::xml_node run) {
    if (charTemplate) {
      pugi::xml_node c = run.append_copy(charTemplate);
      c.set_name(rPrName.c_str());
    }
  };
  auto flushSegment = [&]() {
    if (segment.isEmpty()) return;
    pugi::xml_node r = para.append_child(rName.c_str());
    addRunProps(r);
    r.append_child(tName.c_str()).text().set(encodeXml(segment).c_str());
    segment.clear();
  };
  auto endParagraph = [&]() {
    flushSegment();
    if (endRPr) para.append_copy(endRPr);
  };

  newParagraph();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == QChar(0x0D)) {
      if (i + 1 < text.size() && text.at(i + 1) == QChar(0x0A)) ++i;
      endParagraph();
      newParagraph();
    } else if (c == QChar(0x0A) || c == QChar(0x0B)) {
      flushSegment();
      pugi::xml_node br = para.append_child(brName.c_str());
      addRunProps(br);
    } else {
      segment += c;
    }
  }
  endParagraph();
}

std::vector<pugi::xml_node> characterProperties(pugi::xml_node body, bool create) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node p : paragraphs(body)) {
    for (pugi::xml_node c = p.first_child(); c; c = c.next_sibling()) {
      if (xml::is(c, ns::kA, "r") || xml::is(c, ns::kA, "fld")) {
        pugi::xml_node r = xml::child(c, ns::kA, "rPr");
        if (!r && create) r = c.prepend_child(xml::qname(c, ns::kA, "rPr", "a").c_str());
        if (r) out.push_back(r);
      } else if (xml::is(c, ns::kA, "endParaRPr")) {
        out.push_back(c);
      }
    }
  }
  return out;
}

}  // namespace korrin::pptx::text
