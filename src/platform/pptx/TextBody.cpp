// Mapping between DrawingML paragraphs and the text model of the object model.
#include "platform/pptx/TextBody.h"

#include "platform/pptx/XmlCharMapping.h"
#include "platform/pptx/XmlNames.h"

namespace korrin::pptx::text {
namespace {

// Turns a text body into one string and rebuilds its paragraphs from a string. Reading runs
// through readBody() into readRuns(), which follows the selected branch of alternate content so
// that its text is counted once. write() picks its formatting templates out of the old paragraphs,
// lets writeInPlace() try a lone paragraph, and otherwise appends new paragraphs before it drops
// the old ones. Element tests share an AnchoredNames cache, so a step that may declare a namespace
// prefix has to be followed by forget().
void readRuns(xml::AnchoredNames& names, pugi::xml_node parent, QString& out) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    if (names.is(c, ns::kA, "r") || names.is(c, ns::kA, "fld")) {
      out += decodeXml(names.child(c, ns::kA, "t").text().get());
    } else if (names.is(c, ns::kA, "br")) {
      out += QChar(0x0B);
    } else if (xml::isAlternateContent(c)) {
      if (pugi::xml_node b = xml::selectBranch(c)) readRuns(names, b, out);
    }
  }
}

pugi::xml_node bodyOf(xml::AnchoredNames& names, pugi::xml_node owner) {
  if (pugi::xml_node b = names.child(owner, ns::kP, "txBody")) return b;
  return names.child(owner, ns::kA, "txBody");
}

// Collects live nodes, not copies, so a caller edits the tree through them. Line breaks contribute
// nothing here.
std::vector<pugi::xml_node> characterPropertiesIn(xml::AnchoredNames& names, pugi::xml_node body, bool create) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node p : names.children(body, ns::kA, "p")) {
    for (pugi::xml_node c = p.first_child(); c; c = c.next_sibling()) {
      if (names.is(c, ns::kA, "r") || names.is(c, ns::kA, "fld")) {
        pugi::xml_node r = names.child(c, ns::kA, "rPr");
        if (!r && create) {
          // Prepended because the schema wants rPr ahead of the run's text.
          r = c.prepend_child(xml::qname(c, ns::kA, "rPr", "a").c_str());
          // qname() may just have declared a prefix on the document element, which the gathered
          // declarations would lack.
          names.forget();
        }
        if (r) out.push_back(r);
      } else if (names.is(c, ns::kA, "endParaRPr")) {
        out.push_back(c);
      }
    }
  }
  return out;
}

QString readBody(xml::AnchoredNames& names, pugi::xml_node body) {
  QString out;
  bool first = true;
  for (pugi::xml_node p : names.children(body, ns::kA, "p")) {
    // The separator goes between paragraphs, so an empty paragraph still counts: "a", "" and "b"
    // read as a, CR, CR, b.
    if (!first) out += QChar(0x0D);
    first = false;
    readRuns(names, p, out);
  }
  return out;
}

// When the body's only paragraph is laid out as a write lays one out (its properties first,
// its end properties last, nothing on the paragraph itself) and the text stays one paragraph
// without breaks, the text goes into it in place: the same XML comes out, and a table filled
// cell by cell does not leave a dropped paragraph behind in the parser's memory for each cell.
bool writeInPlace(pugi::xml_node p, const QString& text, pugi::xml_node pPr, pugi::xml_node charTemplate,
                  pugi::xml_node endRPr, const std::string& pName, const std::string& rName,
                  const std::string& tName, const std::string& rPrName) {
  // All the refusals come before the first change to the tree, so after false the caller can still
  // rebuild from intact paragraphs. Attributes on the paragraph rule it out because a rebuilt
  // paragraph would not carry them.
  if (p.first_attribute() || pName != p.name()) return false;
  for (const QChar c : text)
    if (c == QChar(0x0D) || c == QChar(0x0A) || c == QChar(0x0B)) return false;
  if (pPr && p.first_child() != pPr) return false;
  if (endRPr && p.last_child() != endRPr) return false;
  // The content to replace is what lies between the paragraph properties and the end properties;
  // either bound may be missing.
  pugi::xml_node first = pPr ? pPr.next_sibling() : p.first_child();
  pugi::xml_node end = endRPr;  // null: to the end
  std::vector<pugi::xml_node> old;
  for (pugi::xml_node c = first; c && c != end; c = c.next_sibling()) old.push_back(c);
  const std::string value = encodeXml(text);
  // The one run there is already has the template's properties: only its text changes.
  if (!text.isEmpty() && old.size() == 1) {
    pugi::xml_node r = old.front();
    pugi::xml_node props = r.first_child();
    pugi::xml_node t = props.next_sibling();
    // props == charTemplate compares node identity: the template must be this very run's rPr, not
    // an equal one elsewhere. The text element may hold at most a single plain text node.
    if (rName == r.name() && !r.first_attribute() && props && props == charTemplate && rPrName == props.name() && t &&
        !t.next_sibling() && tName == t.name() && t.type() == pugi::node_element && !t.first_attribute() &&
        (!t.first_child() || (t.first_child().type() == pugi::node_pcdata && !t.first_child().next_sibling()))) {
      t.text().set(value.c_str());
      return true;
    }
  }
  if (!text.isEmpty()) {
    // The new run goes in while the old ones still stand, because charTemplate may be a child of
    // one of them.
    pugi::xml_node r = end ? p.insert_child_before(rName.c_str(), end) : p.append_child(rName.c_str());
    // The template may be an endParaRPr, hence the renaming of the copy.
    if (charTemplate) r.append_copy(charTemplate).set_name(rPrName.c_str());
    r.append_child(tName.c_str()).text().set(value.c_str());
  }
  // With empty text this is the only change, which leaves just the paragraph's own and end
  // properties.
  for (pugi::xml_node c : old) p.remove_child(c);
  return true;
}

}  // namespace

pugi::xml_node body(pugi::xml_node owner) {
  xml::AnchoredNames names(owner);
  return bodyOf(names, owner);
}

pugi::xml_node ensureBody(pugi::xml_node owner) {
  if (pugi::xml_node b = body(owner)) return b;
  pugi::xml_node b;
  if (xml::is(owner, ns::kA, "tc")) {
    // A cell's text body has to precede tcPr and extLst.
    b = xml::insertChild(owner, ns::kA, "txBody", "a", {"tcPr", "extLst"});
  } else {
    b = xml::insertChild(owner, ns::kP, "txBody", "p", {"extLst"});
  }
  // bodyPr, lstStyle, then paragraphs is the order the schema asks for.
  b.append_child(xml::qname(b, ns::kA, "bodyPr", "a").c_str());
  b.append_child(xml::qname(b, ns::kA, "lstStyle", "a").c_str());
  pugi::xml_node p = b.append_child(xml::qname(b, ns::kA, "p", "a").c_str());
  // With no run present yet, write() takes these end properties as its character template, so the
  // first text written gets lang="en-US" too.
  p.append_child(xml::qname(b, ns::kA, "endParaRPr", "a").c_str()).append_attribute("lang") = "en-US";
  return b;
}

std::vector<pugi::xml_node> paragraphs(pugi::xml_node body) {
  return xml::children(body, ns::kA, "p");
}

QString read(pugi::xml_node body) {
  xml::AnchoredNames names(body);
  return readBody(names, body);
}

// An owner without a text body reads as an empty string.
QString readOwner(pugi::xml_node owner) {
  xml::AnchoredNames names(owner);
  return readBody(names, bodyOf(names, owner));
}

void write(pugi::xml_node owner, const QString& text) {
  xml::AnchoredNames names(owner);
  pugi::xml_node b = bodyOf(names, owner);
  if (!b) {
    b = ensureBody(owner);
    // ensureBody() resolves names on its own and may have declared prefixes this cache has not
    // seen.
    names.forget();
  }
  // Listed before anything is appended, so the removal at the end hits the old paragraphs alone.
  const auto paras = names.children(b, ns::kA, "p");
  // The templates are copied from the old paragraphs, which go once the new ones stand.
  pugi::xml_node pPr, rPr, endRPr;
  if (!paras.empty()) {
    pPr = names.child(paras.front(), ns::kA, "pPr");
    for (pugi::xml_node p : paras) {
      // The search goes on past runs without properties: if the first run has no rPr and the
      // second is bold, the new text is bold.
      for (pugi::xml_node c = p.first_child(); c && !rPr; c = c.next_sibling())
        if (names.is(c, ns::kA, "r") || names.is(c, ns::kA, "fld") || names.is(c, ns::kA, "br"))
          rPr = names.child(c, ns::kA, "rPr");
      if (rPr) break;
    }
    // The first end properties found are used, even when they belong to a later paragraph.
    for (pugi::xml_node p : paras)
      if (pugi::xml_node e = names.child(p, ns::kA, "endParaRPr")) {
        endRPr = e;
        break;
      }
  }
  // Resolved once for the whole write; an empty prefix means the default namespace, and the names
  // then go out bare.
  const std::string prefix = names.prefixFor(b, ns::kA, "a");
  auto qualified = [&prefix](const char* local) { return prefix.empty() ? std::string(local) : prefix + ":" + local; };
  const std::string pName = qualified("p");
  const std::string rName = qualified("r");
  const std::string tName = qualified("t");
  const std::string brName = qualified("br");
  const std::string rPrName = qualified("rPr");
  // Without run properties, the end-of-paragraph formatting applies to the new text.
  pugi::xml_node charTemplate = rPr ? rPr : endRPr;
  if (paras.size() == 1 && writeInPlace(paras.front(), text, pPr, charTemplate, endRPr, pName, rName, tName, rPrName))
    return;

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
    // No run is made for an empty segment, so empty text yields a paragraph with just the copied
    // properties.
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
  // For example a, CR, LF, b, char 11, c gives one paragraph with run a and a second with run b, a
  // break and run c.
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == QChar(0x0D)) {
      // Skips the LF of a CR LF pair, which would otherwise add a line break to the next
      // paragraph.
      if (i + 1 < text.size() && text.at(i + 1) == QChar(0x0A)) ++i;
      endParagraph();
      newParagraph();
    } else if (c == QChar(0x0A) || c == QChar(0x0B)) {
      flushSegment();
      pugi::xml_node br = para.append_child(brName.c_str());
      addRunProps(br);
    } else {
      // Characters are gathered and encoded as a whole segment, which keeps surrogate pairs
      // together for the UTF-8 conversion.
      segment += c;
    }
  }
  // Closes the last paragraph; after a trailing CR that is an empty one, so the CR reads back.
  endParagraph();
  // Comes last because pPr, rPr and endRPr point into these paragraphs.
  for (pugi::xml_node p : paras) b.remove_child(p);
}

std::vector<pugi::xml_node> characterProperties(pugi::xml_node body, bool create) {
  xml::AnchoredNames names(body);
  return characterPropertiesIn(names, body, create);
}

std::vector<pugi::xml_node> ownerCharacterProperties(pugi::xml_node owner) {
  xml::AnchoredNames names(owner);
  return characterPropertiesIn(names, bodyOf(names, owner), false);
}

}  // namespace korrin::pptx::text
