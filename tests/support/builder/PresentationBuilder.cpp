// Writes the XML of every part by hand, so that the reader is tested against files it
// did not write itself.
#include "support/builder/PresentationBuilder.h"

#include "support/builder/ZipTools.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <cmath>
#include <map>

namespace korrin::test {
namespace {

// The line break after the declaration is part of the string, so callers append the root element
// directly.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
// Starts with a space, because callers append it straight after an element name, as in "<p:sld" +
// kNs.
const std::string kNs =
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";
// Rels::add puts this in front of a short type such as "image". A type that already holds "://" is
// used as it stands.
const std::string kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
// Ends in a dot. Callers append the rest, so kPml + "slide+xml" gives the content type of a slide
// part.
const std::string kPml = "application/vnd.openxmlformats-officedocument.presentationml.";

// Makes text fit for both element content and quoted attributes. Tab, line feed and carriage
// return become character references, since an XML parser turns them into spaces in an attribute
// value and folds a bare carriage return into a line feed. The loop runs over UTF-8 bytes. The
// bytes of a multi-byte character are above the ASCII range, so they match no case and pass
// through whole.
std::string esc(const QString& s) {
  std::string out;
  for (const char c : s.toUtf8().toStdString()) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default: out += c;
    }
  }
  return out;
}

// Sizes in the specs are in points and the file wants whole EMUs, 12700 to a point: 48 points
// become 609600. Rounding keeps a fractional point, such as a table width divided by its columns,
// from being written with decimals.
std::string emu(double points) { return std::to_string(std::llround(points * 12700.0)); }

std::string str(long long v) { return std::to_string(v); }

// The relationships of one part, kept as finished XML in the order they were added. Ids come from
// the position (first rId1, then rId2), so entries must not be removed or reordered once an id has
// been handed out. The text is written out by xml(), which has to run after the last add().
struct Rels {
  std::vector<std::string> items;
  // Returns the id for the caller to place in the part's own XML. The target goes in unescaped, so
  // callers pass free text such as a URL through esc() first. An external target is marked with
  // TargetMode, which stops a reader from resolving it inside the package.
  std::string add(const std::string& type, const std::string& target, bool external = false) {
    const std::string id = "rId" + std::to_string(items.size() + 1);
    items.push_back("<Relationship Id=\"" + id + "\" Type=\"" +
                    (type.find("://") == std::string::npos ? kRel + type : type) + "\" Target=\"" + target + "\"" +
                    (external ? " TargetMode=\"External\"" : "") + "/>");
    return id;
  }
  std::string xml() const {
    std::string s = kDecl + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (const auto& i : items) s += i;
    return s + "</Relationships>";
  }
};

// "ppt/slides/slide1.xml" becomes "ppt/slides/_rels/slide1.xml.rels". For a name without a slash,
// npos + 1 wraps to 0, so the folder is empty and the result is "_rels/name.rels".
std::string relsName(const std::string& part) {
  const std::size_t slash = part.rfind('/');
  return part.substr(0, slash + 1) + "_rels/" + part.substr(slash + 1) + ".rels";
}

// The sign of bullet picks one of three outcomes: positive writes a bullet character, negative
// writes buNone to switch an inherited bullet off, and 0 writes neither, so the bullet is
// inherited. Level 2 with a bullet gets marL 228600 + 228600 = 457200 and an indent of -228600,
// which hangs the bullet to the left of the text. Sizes are in hundredths of a point: 28 points at
// level 1, 24 below it.
std::string level(int n, int bullet) {
  std::string s = "<a:lvl" + std::to_string(n) + "pPr marL=\"" + std::to_string(228600 * (n - 1) + (bullet > 0 ? 228600 : 0)) + "\"" +
                  (bullet > 0 ? " indent=\"-228600\"" : "") + ">";
  if (bullet > 0) s += "<a:buFont typeface=\"Arial\"/><a:buChar char=\"&#8226;\"/>";
  if (bullet < 0) s += "<a:buNone/>";
  return s + "<a:defRPr sz=\"" + std::to_string(n == 1 ? 2800 : 2400) + "\"/></a:lvl" + std::to_string(n) + "pPr>";
}

// Collects the package while parts() walks the specs. One Writer serves the whole package, so its
// counters number parts across masters, layouts and slides alike and two shapes cannot end up with
// the same part name.
class Writer {
 public:
  std::vector<std::pair<std::string, std::string>> parts;
  std::vector<std::pair<std::string, std::string>> overrides;
  // Raised before use, so numbering starts at 1. Chart workbooks and OLE objects share embeddings:
  // a chart followed by an OLE object gives Microsoft_Excel_Worksheet1.xlsx and oleObject2.bin.
  int tagParts = 0, images = 0, charts = 0, embeddings = 0, controls = 0;

  // Without a content type no Override is written, and the part depends on the Default entry for
  // its extension. parts() declares defaults for rels, xml and png.
  void add(const std::string& name, const std::string& bytes, const std::string& contentType = {}) {
    parts.emplace_back(name, bytes);
    if (!contentType.empty()) overrides.emplace_back(name, contentType);
  }

  // Writes a new part per call, even for equal lists, and returns its full name. The caller still
  // has to add the relationship that leads to it.
  std::string tagPart(const TagList& tags) {
    const std::string name = "ppt/tags/tag" + std::to_string(++tagParts) + ".xml";
    std::string s = kDecl + "<p:tagLst" + kNs + ">";
    for (const auto& [n, v] : tags) s += "<p:tag name=\"" + esc(n) + "\" val=\"" + esc(v) + "\"/>";
    add(name, s + "</p:tagLst>", kPml + "tags+xml");
    return name;
  }

  // Stores a fresh copy of the same picture bytes under the next number. No content type is
  // passed, as the png default covers it.
  std::string image() {
    const std::string name = "ppt/media/image" + std::to_string(++images) + ".png";
    add(name, PresentationBuilder::pngBytes());
    return name;
  }
};

// What the shape functions need while they write one part: the package-wide writer, the
// relationships of that part and the next shape id. It holds references, so the Writer and the
// Rels must outlive it. A new Ctx per part restarts the shape ids, which need to be unique within
// that part.
struct Ctx {
  Writer& w;
  Rels& rels;
  std::string partDir;  // "../" prefix to reach ppt/
  // Starts at 2 because kGroupProps already uses id 1 for the root of the shape tree.
  int nextId = 2;
  // Filled by shapeCore for controls, which do not belong in the shape tree, and written by cSld
  // after the tree is closed.
  std::string controlsXml;
};

// An empty list yields neither an element nor a part. Otherwise this adds a tag part and a
// relationship, so a second call for the same owner would write both again. substr(4) drops
// "ppt/", leaving "../tags/tag1.xml", which resolves for owners one folder below ppt. The
// presentation part is not, so parts() writes its tags itself.
std::string custData(Ctx& c, const TagList& tags) {
  if (tags.empty()) return {};
  const std::string part = c.w.tagPart(tags);
  return "<p:custDataLst><p:tags r:id=\"" + c.rels.add("tags", "../" + part.substr(4)) + "\"/></p:custDataLst>";
}

// Turns a paragraph's text into runs. The hyperlink relationship is added once and its id shared
// by the runs and breaks of the paragraph, so a link over three lines still makes one
// relationship.
std::string runs(Ctx& c, const Para& p) {
  std::string link;
  if (!p.hyperlink.isEmpty())
    link = "<a:hlinkClick r:id=\"" + c.rels.add("hyperlink", esc(p.hyperlink), true) + "\"/>";
  const std::string rPr = link.empty() ? "<a:rPr lang=\"en-US\" dirty=\"0\"/>" : "<a:rPr lang=\"en-US\" dirty=\"0\">" + link + "</a:rPr>";
  std::string s;
  // A vertical tab stands for a line break inside the paragraph. Empty pieces get no run, so "a",
  // two tabs and "b" give run, break, break, run, and an empty text gives nothing.
  const QStringList lines = p.text.split(QChar(0x0B));
  for (int i = 0; i < lines.size(); ++i) {
    if (i > 0) s += "<a:br>" + rPr + "</a:br>";
    if (!lines[i].isEmpty()) s += "<a:r>" + rPr + "<a:t>" + esc(lines[i]) + "</a:t></a:r>";
  }
  return s;
}

// The prefix is "p" for a shape and "a" for a table cell, whose text body lives in the drawing
// namespace. Paragraphs with links add relationships to c as they are written.
std::string txBody(Ctx& c, const ShapeSpec& s, const char* prefix) {
  std::string x = std::string("<") + prefix + ":txBody><a:bodyPr/><a:lstStyle>";
  if (s.listStyleBullet) x += level(1, s.listStyleBullet);
  x += "</a:lstStyle>";
  std::vector<Para> paras = s.paras;
  // A text body must hold at least one paragraph, so a shape without text gets an empty one.
  if (paras.empty()) paras.push_back({});
  for (const auto& p : paras) {
    x += "<a:p>";
    // Properties appear only when they differ from the default, so a plain paragraph inherits its
    // level and bullet. As in level(), a negative bullet switches it off rather than leaving it
    // out.
    if (p.level || p.bullet) {
      x += "<a:pPr" + (p.level ? " lvl=\"" + std::to_string(p.level) + "\"" : std::string()) + ">";
      if (p.bullet > 0) x += "<a:buChar char=\"-\"/>";
      if (p.bullet < 0) x += "<a:buNone/>";
      x += "</a:pPr>";
    }
    x += runs(c, p) + "<a:endParaRPr lang=\"en-US\" dirty=\"0\"/></a:p>";
  }
  return x + "</" + prefix + ":txBody>";
}

// With noXfrm the element is left out, and a placeholder then takes its position from the one it
// matches on the layout or master. Graphic frames pass "p", since their transform is in the
// presentation namespace.
std::string xfrm(const ShapeSpec& s, const char* prefix = "a") {
  if (s.noXfrm) return {};
  return std::string("<") + prefix + ":xfrm><a:off x=\"" + emu(s.x) + "\" y=\"" + emu(s.y) + "\"/><a:ext cx=\"" + emu(s.w) +
         "\" cy=\"" + emu(s.h) + "\"/></" + prefix + ":xfrm>";
}

std::string cNvPr(Ctx& c, const ShapeSpec& s, int id) {
  return "<p:cNvPr id=\"" + std::to_string(id) + "\" name=\"" + esc(s.name) + "\"" + (s.hidden ? " hidden=\"1\"" : "") + "/>";
}

// Keeps the order the schema asks for: placeholder, media, custom data, then the extra XML. media
// and extraNvPr are inserted unescaped and must be well-formed. The call has side effects through
// custData, so call it once per shape.
std::string nvPr(Ctx& c, const ShapeSpec& s, const std::string& media = {}) {
  std::string x = "<p:nvPr>";
  if (s.kind == ShapeSpec::Kind::Placeholder) {
    x += "<p:ph";
    // An empty type and a negative index are left out rather than written. A layout placeholder
    // with type "" and index 1 becomes <p:ph idx="1"/>.
    if (!s.phType.isEmpty()) x += " type=\"" + esc(s.phType) + "\"";
    if (s.phIdx >= 0) x += " idx=\"" + std::to_string(s.phIdx) + "\"";
    x += "/>";
  }
  return x + media + custData(c, s.tags) + s.extraNvPr + "</p:nvPr>";
}

// Declared early because a group in shapeCore writes its children through shapeXml, which in turn
// calls shapeCore.
std::string shapeXml(Ctx& c, const ShapeSpec& s);

// blipAttrs is appended directly to "<a:blip", so it must start with a space. Callers add the
// image relationship first and pass its id in that string.
std::string picture(Ctx& c, const ShapeSpec& s, int id, const std::string& blipAttrs, const std::string& media) {
  return "<p:pic><p:nvPicPr>" + cNvPr(c, s, id) + "<p:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></p:cNvPicPr>" +
         nvPr(c, s, media) + "</p:nvPicPr><p:blipFill><a:blip" + blipAttrs +
         "/><a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr>" + xfrm(s) +
         "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></p:spPr></p:pic>";
}

// The shared shell of tables, charts and OLE objects. The uri tells a reader which kind of content
// data holds, so the two must agree, and data goes in unescaped.
std::string frame(Ctx& c, const ShapeSpec& s, int id, const std::string& uri, const std::string& data) {
  return "<p:graphicFrame><p:nvGraphicFramePr>" + cNvPr(c, s, id) +
         "<p:cNvGraphicFramePr><a:graphicFrameLocks noGrp=\"1\"/></p:cNvGraphicFramePr>" + nvPr(c, s) +
         "</p:nvGraphicFramePr>" + xfrm(s, "p") + "<a:graphic><a:graphicData uri=\"" + uri + "\">" + data +
         "</a:graphicData></a:graphic></p:graphicFrame>";
}

// Without explicit properties a control gets a single URL property taken from target. Once
// controlProps has an entry, target is no longer written, so a test that wants a URL as well must
// list it.
std::string controlProps(const ShapeSpec& s) {
  if (s.controlProps.empty()) return "<ax:ocxPr ax:name=\"URL\" ax:value=\"" + esc(s.target) + "\"/>";
  std::string x;
  for (const auto& [n, v] : s.controlProps) x += "<ax:ocxPr ax:name=\"" + esc(n) + "\" ax:value=\"" + esc(v) + "\"/>";
  return x;
}

// Gives a single letter, 0 for A up to 25 for Z, so a table handed to the chart code can have at
// most 26 columns.
std::string colName(int col) { return std::string(1, static_cast<char>('A' + col)); }

// Returns the chart part's XML and, along the way, adds its workbook and its relationship part to
// the writer. It needs the chart's part name for the latter. The first row of cells holds the
// series names, the first column the categories and the rest the values.
std::string chartXml(Ctx& c, const ShapeSpec& s, const std::string& name) {
  const std::string head = kDecl + "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
                                   "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                                   "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
  // A chart without cells gets an empty plot area and no workbook. Returning here also protects
  // the front() calls below and in chartWorkbook, which need at least one row.
  if (s.cells.empty()) return head + "<c:chart><c:plotArea><c:layout/></c:plotArea></c:chart></c:chartSpace>";
  // The header row and the category column do not count as data. Three rows of two columns give n
  // = 2 points, one series and last = "3", so the ranges read $A$2:$A$3 and $B$2:$B$3.
  const int n = static_cast<int>(s.cells.size()) - 1;
  const int series = static_cast<int>(s.cells.front().size()) - 1;
  const std::string last = std::to_string(n + 1);
  std::string x = head + "<c:chart><c:autoTitleDeleted val=\"1\"/><c:plotArea><c:layout/><c:barChart><c:barDir val=\"col\"/>"
                         "<c:grouping val=\"clustered\"/><c:varyColors val=\"0\"/>";
  const char* colors[] = {"4472C4", "ED7D31", "A5A5A5", "FFC000"};
  for (int i = 0; i < series; ++i) {
    // Column A holds the categories, so series 0 lives in column B.
    const std::string col = colName(i + 1);
    x += "<c:ser><c:idx val=\"" + std::to_string(i) + "\"/><c:order val=\"" + std::to_string(i) + "\"/>";
    x += "<c:tx><c:strRef><c:f>Sheet1!$" + col + "$1</c:f><c:strCache><c:ptCount val=\"1\"/><c:pt idx=\"0\"><c:v>" +
         esc(s.cells[0][static_cast<std::size_t>(i + 1)]) + "</c:v></c:pt></c:strCache></c:strRef></c:tx>";
    // The four colours repeat, so series 4 looks like series 0.
    x += std::string("<c:spPr><a:solidFill><a:srgbClr val=\"") + colors[i % 4] + "\"/></a:solidFill></c:spPr>";
    x += "<c:invertIfNegative val=\"0\"/>";
    // The cached texts and numbers repeat the cells, because a reader may draw the chart from the
    // cache without opening the workbook. The point indexes count from 0 while the sheet rows
    // start at 2.
    x += "<c:cat><c:strRef><c:f>Sheet1!$A$2:$A$" + last + "</c:f><c:strCache><c:ptCount val=\"" + std::to_string(n) + "\"/>";
    for (int r = 0; r < n; ++r)
      x += "<c:pt idx=\"" + std::to_string(r) + "\"><c:v>" + esc(s.cells[static_cast<std::size_t>(r + 1)][0]) + "</c:v></c:pt>";
    x += "</c:strCache></c:strRef></c:cat>";
    // valueFormat is inserted unescaped here, on the value axis and in the workbook's styles, so a
    // format with quotes or an ampersand has to arrive already escaped.
    x += "<c:val><c:numRef><c:f>Sheet1!$" + col + "$2:$" + col + "$" + last +
         "</c:f><c:numCache><c:formatCode>" + s.valueFormat + "</c:formatCode><c:ptCount val=\"" + std::to_string(n) + "\"/>";
    for (int r = 0; r < n; ++r)
      x += "<c:pt idx=\"" + std::to_string(r) + "\"><c:v>" + esc(s.cells[static_cast<std::size_t>(r + 1)][static_cast<std::size_t>(i + 1)]) +
           "</c:v></c:pt>";
    x += "</c:numCache></c:numRef></c:val>";
    // The series number closes the first group of the id, which keeps ids distinct and eight
    // digits long for series 0 to 9.
    x += "<c:extLst><c:ext uri=\"{C3380CC4-5D6E-409C-BE32-E72D297353CC}\" xmlns:c16=\"http://schemas.microsoft.com/office/drawing/2014/chart\">"
         "<c16:uniqueId val=\"{0000000" + std::to_string(i) + "-0000-0000-0000-000000000000}\"/></c:ext></c:extLst></c:ser>";
  }
  // The ids 1001 and 1002 tie the bars to their axes, and each axis names the other in crossAx.
  // Change them together.
  x += "<c:gapWidth val=\"150\"/><c:axId val=\"1001\"/><c:axId val=\"1002\"/></c:barChart>"
       "<c:catAx><c:axId val=\"1001\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/>"
       "<c:axPos val=\"b\"/><c:numFmt formatCode=\"General\" sourceLinked=\"1\"/><c:tickLblPos val=\"nextTo\"/>"
       "<c:crossAx val=\"1002\"/><c:crosses val=\"autoZero\"/><c:auto val=\"1\"/><c:lblAlgn val=\"ctr\"/><c:lblOffset val=\"100\"/></c:catAx>"
       "<c:valAx><c:axId val=\"1002\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/>"
       "<c:axPos val=\"l\"/><c:majorGridlines/><c:numFmt formatCode=\"" + s.valueFormat + "\" sourceLinked=\"1\"/><c:tickLblPos val=\"nextTo\"/>"
       "<c:crossAx val=\"1001\"/><c:crosses val=\"autoZero\"/><c:crossBetween val=\"between\"/></c:valAx></c:plotArea>"
       "<c:legend><c:legendPos val=\"r\"/><c:overlay val=\"0\"/></c:legend><c:plotVisOnly val=\"1\"/></c:chart>";
  const std::string book = "ppt/embeddings/Microsoft_Excel_Worksheet" + std::to_string(++c.w.embeddings) + ".xlsx";
  // Built from the same cells and format as the caches above, so the embedded data and the drawn
  // data agree.
  c.w.add(book, PresentationBuilder::chartWorkbook(s.cells, s.valueFormat), "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
  // Written by hand instead of through Rels, as there is one entry. Its fixed rId1 is the id that
  // externalData names in the return below. substr(15) drops "ppt/embeddings/".
  c.w.add(relsName(name), kDecl + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                          "<Relationship Id=\"rId1\" Type=\"" + kRel + "package\" Target=\"../embeddings/" + book.substr(15) +
                          "\"/></Relationships>");
  return x + "<c:externalData r:id=\"rId1\"><c:autoUpdate val=\"0\"/></c:externalData></c:chartSpace>";
}

// Writes one shape under an id chosen by shapeXml, together with the parts and relationships it
// needs. Relationship ids follow from the order of these calls, and some calls share one
// expression whose operands may run in either order, so look an id up rather than assume its
// number.
std::string shapeCore(Ctx& c, const ShapeSpec& s, int id) {
  using K = ShapeSpec::Kind;
  switch (s.kind) {
    case K::TextBox:
    case K::AutoShape:
    case K::Placeholder: {
      // A text box and a plain shape are both p:sp elements; txBox="1" is what tells them apart.
      // noGrp on a placeholder forbids grouping it.
      std::string cNvSpPr = s.kind == K::TextBox ? "<p:cNvSpPr txBox=\"1\"/>"
                            : s.kind == K::Placeholder ? "<p:cNvSpPr><a:spLocks noGrp=\"1\"/></p:cNvSpPr>"
                                                       : "<p:cNvSpPr/>";
      // A placeholder without its own position gets no geometry either, leaving spPr empty so that
      // both are inherited.
      std::string spPr = "<p:spPr>" + xfrm(s) + (s.noXfrm ? "" : "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>") + "</p:spPr>";
      return "<p:sp><p:nvSpPr>" + cNvPr(c, s, id) + cNvSpPr + nvPr(c, s) + "</p:nvSpPr>" + spPr + txBody(c, s, "p") + "</p:sp>";
    }
    case K::Connector:
      return "<p:cxnSp><p:nvCxnSpPr>" + cNvPr(c, s, id) + "<p:cNvCxnSpPr/>" + nvPr(c, s) + "</p:nvCxnSpPr><p:spPr>" + xfrm(s) +
             "<a:prstGeom prst=\"line\"><a:avLst/></a:prstGeom></p:spPr></p:cxnSp>";
    case K::Picture: {
      const std::string img = c.w.image();
      return picture(c, s, id, " r:embed=\"" + c.rels.add("image", "../" + img.substr(4)) + "\"", {});
    }
    // Carries two image relationships: an embedded copy inside the package and the external file
    // it is linked to.
    case K::LinkedPicture: {
      const std::string img = c.w.image();
      const std::string embed = c.rels.add("image", "../" + img.substr(4));
      const std::string link = c.rels.add("image", esc(s.target), true);
      return picture(c, s, id, " r:embed=\"" + embed + "\" r:link=\"" + link + "\"", {});
    }
    // The embedded picture is the still image shown on the slide. The video is an external link,
    // held in the non-visual properties rather than in the blip.
    case K::Media: {
      const std::string img = c.w.image();
      const std::string embed = c.rels.add("image", "../" + img.substr(4));
      const std::string video = c.rels.add("video", esc(s.target), true);
      return picture(c, s, id, " r:embed=\"" + embed + "\"", "<a:videoFile r:link=\"" + video + "\"/>");
    }
    // A negative chW means the child space equals the group's own rectangle, so children are
    // placed in slide coordinates without scaling. With w = 200 and chW = 100, children appear
    // twice as wide as they are written.
    case K::Group: {
      std::string x = "<p:grpSp><p:nvGrpSpPr>" + cNvPr(c, s, id) + "<p:cNvGrpSpPr/>" + nvPr(c, s) +
                      "</p:nvGrpSpPr><p:grpSpPr><a:xfrm><a:off x=\"" + emu(s.x) + "\" y=\"" + emu(s.y) + "\"/><a:ext cx=\"" +
                      emu(s.w) + "\" cy=\"" + emu(s.h) + "\"/><a:chOff x=\"" + emu(s.chW < 0 ? s.x : s.chX) + "\" y=\"" + emu(s.chW < 0 ? s.y : s.chY) +
                      "\"/><a:chExt cx=\"" + emu(s.chW < 0 ? s.w : s.chW) + "\" cy=\"" + emu(s.chW < 0 ? s.h : s.chH) +
                      "\"/></a:xfrm></p:grpSpPr>";
      // The group has taken its id before its children take theirs, and the children draw on the
      // same counter, so ids stay unique through nested groups.
      for (const auto& child : s.children) x += shapeXml(c, child);
      return x + "</p:grpSp>";
    }
    case K::Table: {
      // The first row sets the number of columns. With no rows the column loop does not run, so
      // the division by cols is not reached with zero.
      const std::size_t cols = s.cells.empty() ? 0 : s.cells.front().size();
      std::string t = "<a:tbl><a:tblPr firstRow=\"1\" bandRow=\"1\"/><a:tblGrid>";
      for (std::size_t i = 0; i < cols; ++i) t += "<a:gridCol w=\"" + emu(s.w / static_cast<double>(cols)) + "\"/>";
      t += "</a:tblGrid>";
      for (const auto& row : s.cells) {
        // The height is shared equally between rows: three rows in a table 90 points high are 30
        // points each.
        t += "<a:tr h=\"" + emu(s.h / static_cast<double>(s.cells.size())) + "\">";
        for (const auto& cell : row) {
          // A throwaway spec with one paragraph lets the cell reuse txBody. The cell text
          // therefore follows the same rules as shape text, including the vertical tab as a line
          // break.
          ShapeSpec cs;
          cs.paras = {Para{cell, 0, 0, {}}};
          t += "<a:tc>" + txBody(c, cs, "a") + "<a:tcPr>" + s.cellProps + "</a:tcPr></a:tc>";
        }
        t += "</a:tr>";
      }
      return frame(c, s, id, "http://schemas.openxmlformats.org/drawingml/2006/table", t + "</a:tbl>");
    }
    case K::Chart: {
      const std::string name = "ppt/charts/chart" + std::to_string(++c.w.charts) + ".xml";
      // chartXml runs before add, so the workbook and the chart's relationship part enter the
      // package ahead of the chart itself.
      c.w.add(name, chartXml(c, s, name), "application/vnd.openxmlformats-officedocument.drawingml.chart+xml");
      const std::string rid = c.rels.add("chart", "../" + name.substr(4));
      return frame(c, s, id, "http://schemas.openxmlformats.org/drawingml/2006/chart",
                   "<c:chart xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" r:id=\"" + rid + "\"/>");
    }
    // Both kinds share the frame and the p:oleObj element. An embedded object brings a part of its
    // own and a p:embed marker; a linked one has just an external relationship and a p:link
    // marker.
    case K::EmbeddedOle:
    case K::LinkedOle: {
      std::string rid;
      std::string marker;
      if (s.kind == K::EmbeddedOle) {
        const std::string name = "ppt/embeddings/oleObject" + std::to_string(++c.w.embeddings) + ".bin";
        // The explicit length covers 8 escaped bytes and the 9 characters of " embedded". Change
        // the text and the 17 must change with it.
        c.w.add(name, std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 embedded", 17),
                "application/vnd.openxmlformats-officedocument.oleObject");
        rid = c.rels.add("oleObject", "../" + name.substr(4));
        marker = "<p:embed/>";
      } else {
        rid = c.rels.add("oleObject", esc(s.target), true);
        marker = "<p:link updateAutomatic=\"1\"/>";
      }
      const std::string ole = "<p:oleObj name=\"" + esc(s.name) + "\" r:id=\"" + rid + "\" imgW=\"914400\" imgH=\"914400\" progId=\"" +
                              esc(s.progId) + "\">" + marker + "</p:oleObj>";
      // With alternateContent the object appears twice under the same relationship id. The Choice
      // branch carries the progId "Choice.Only" and the Fallback the real one, so the progId a
      // reader reports reveals which branch it took.
      std::string data = ole;
      if (s.alternateContent)
        data = "<mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
               "xmlns:v=\"urn:schemas-microsoft-com:vml\"><mc:Choice Requires=\"v\"><p:oleObj spid=\"_x0000_s1026\" name=\"" +
               esc(s.name) + "\" r:id=\"" + rid + "\" imgW=\"914400\" imgH=\"914400\" progId=\"Choice.Only\">" + marker +
               "</p:oleObj></mc:Choice><mc:Fallback>" + ole + "</mc:Fallback></mc:AlternateContent>";
      return frame(c, s, id, "http://schemas.openxmlformats.org/presentationml/2006/ole", data);
    }
    // A control is not part of the shape tree: its XML is added to c.controlsXml and an empty
    // string is returned. It still uses up a shape id, which goes to the picture that stands in
    // for it.
    case K::Control: {
      const std::string name = "ppt/activeX/activeX" + std::to_string(++c.w.controls) + ".xml";
      c.w.add(name,
              kDecl + "<ax:ocx ax:classid=\"" + esc(s.classId) +
                  "\" ax:persistence=\"persistPropertyBag\" xmlns:ax=\"http://schemas.microsoft.com/office/2006/activeX\" "
                  "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                  + controlProps(s) + "</ax:ocx>",
              "application/vnd.ms-office.activeX+xml");
      const std::string rid = c.rels.add("control", "../" + name.substr(4));
      ShapeSpec pic = s;
      pic.kind = ShapeSpec::Kind::Picture;
      pic.tags.clear();
      const std::string img = c.w.image();
      const std::string embed = c.rels.add("image", "../" + img.substr(4));
      std::string full = "<p:control name=\"" + esc(s.name) + "\" r:id=\"" + rid + "\" imgW=\"914400\" imgH=\"914400\">" +
                         picture(c, pic, id, " r:embed=\"" + embed + "\"", {}) + "</p:control>";
      // The Choice form has no picture but names a legacy shape by number, 1024 + id, so id 2
      // becomes _x0000_s1026. The Fallback form holds the picture. Both use the same relationship.
      if (s.alternateContent)
        full = "<mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
               "xmlns:v=\"urn:schemas-microsoft-com:vml\"><mc:Choice Requires=\"v\"><p:control spid=\"_x0000_s" +
               std::to_string(1024 + id) + "\" name=\"" + esc(s.name) + "\" r:id=\"" + rid +
               "\" imgW=\"914400\" imgH=\"914400\"/></mc:Choice><mc:Fallback>" + full + "</mc:Fallback></mc:AlternateContent>";
      c.controlsXml += full;
      return {};
    }
  }
  // A kind without a case above produces no XML.
  return {};
}

// The entry point for one shape, both at the top of a tree and inside a group. It takes the next
// id before writing, so ids follow document order with a parent ahead of its children.
std::string shapeXml(Ctx& c, const ShapeSpec& s) {
  const int id = c.nextId++;
  std::string x = shapeCore(c, s, id);
  // Wraps the finished shape with identical content in both branches, so ids and relationships
  // repeat and a reader should end up with one shape. OLE objects are left out because shapeCore
  // has wrapped their inner object already, and a control returns an empty string that must not be
  // wrapped.
  if (s.alternateContent && !x.empty() && s.kind != ShapeSpec::Kind::EmbeddedOle && s.kind != ShapeSpec::Kind::LinkedOle)
    x = "<mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
        "xmlns:p14=\"http://schemas.microsoft.com/office/powerpoint/2010/main\"><mc:Choice Requires=\"p14\">" + x +
        "</mc:Choice><mc:Fallback>" + x + "</mc:Fallback></mc:AlternateContent>";
  return x;
}

// The root group that a shape tree starts with. It takes shape id 1, which is why Ctx counts from
// 2.
const std::string kGroupProps =
    "<p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
    "<a:ext cx=\"0\" cy=\"0\"/><a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr>";

// Writes the common body of slides, layouts, masters and notes slides. Shapes must be written
// before controlsXml is tested, since writing them is what fills it. The order of background,
// tree, custom data and controls is the one the schema fixes.
std::string cSld(Ctx& c, const QString& name, const std::vector<ShapeSpec>& shapes, const TagList& tags, const std::string& bg = {}) {
  std::string x = "<p:cSld" + (name.isEmpty() ? std::string() : " name=\"" + esc(name) + "\"") + ">" + bg + "<p:spTree>" + kGroupProps;
  for (const auto& s : shapes) x += shapeXml(c, s);
  x += "</p:spTree>" + custData(c, tags);
  if (!c.controlsXml.empty()) x += "<p:controls>" + c.controlsXml + "</p:controls>";
  return x + "</p:cSld>";
}

// The schema wants at least three fills, lines, effects and background fills, hence the repeated
// entries. phClr stands for the colour of the shape that uses the style. The name is inserted
// unescaped, so it must not contain markup characters.
std::string themeXml(const std::string& name) {
  auto clr = [](const char* n, const char* v) { return std::string("<a:") + n + "><a:srgbClr val=\"" + v + "\"/></a:" + n + ">"; };
  auto fill = [] { return std::string("<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>"); };
  // Widths are in EMUs: 9525, 25400 and 38100 are 0.75, 2 and 3 points.
  auto ln = [](int w) { return "<a:ln w=\"" + std::to_string(w) + "\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln>"; };
  return kDecl + "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"" + name +
         "\"><a:themeElements><a:clrScheme name=\"Fixture\">" + clr("dk1", "000000") + clr("lt1", "FFFFFF") +
         clr("dk2", "1F497D") + clr("lt2", "EEECE1") + clr("accent1", "4F81BD") + clr("accent2", "C0504D") +
         clr("accent3", "9BBB59") + clr("accent4", "8064A2") + clr("accent5", "4BACC6") + clr("accent6", "F79646") +
         clr("hlink", "0000FF") + clr("folHlink", "800080") +
         "</a:clrScheme><a:fontScheme name=\"Fixture\"><a:majorFont><a:latin typeface=\"DejaVu Sans\"/><a:ea typeface=\"\"/>"
         "<a:cs typeface=\"\"/></a:majorFont><a:minorFont><a:latin typeface=\"DejaVu Sans\"/><a:ea typeface=\"\"/>"
         "<a:cs typeface=\"\"/></a:minorFont></a:fontScheme><a:fmtScheme name=\"Fixture\"><a:fillStyleLst>" + fill() + fill() +
         fill() + "</a:fillStyleLst><a:lnStyleLst>" + ln(9525) + ln(25400) + ln(38100) +
         "</a:lnStyleLst><a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/>"
         "</a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst><a:bgFillStyleLst>" + fill() +
         fill() + fill() + "</a:bgFillStyleLst></a:fmtScheme></a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/></a:theme>";
}

// Maps the slide's colour roles to theme slots, for example bg1 to lt1. Slide masters and the
// notes master share it.
const std::string kClrMap =
    "<p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\" accent1=\"accent1\" accent2=\"accent2\" accent3=\"accent3\" "
    "accent4=\"accent4\" accent5=\"accent5\" accent6=\"accent6\" hlink=\"hlink\" folHlink=\"folHlink\"/>";

// Builds a master with five placeholders and three layouts. The suffix goes on the layout names,
// because slides find their layout by name across masters: a master called "Second" has "Blank
// (Second)", distinct from the first master's "Blank".
MasterSpec defaultMaster(const QString& name, const QString& suffix) {
  MasterSpec m;
  m.name = name;
  // Goes through ShapeSpec::placeholder and then replaces the generated name. An index of -1 means
  // that no idx attribute is written.
  auto ph = [](const QString& type, int idx, const QString& n, double x, double y, double w, double h) {
    ShapeSpec s = ShapeSpec::placeholder(type, idx, QString());
    s.name = n;
    s.at(x, y, w, h);
    return s;
  };
  m.shapes = {ph("title", -1, "Title Placeholder 1", 48, 24, 624, 80),
              ph("body", 1, "Text Placeholder 2", 48, 120, 624, 320),
              ph("dt", 2, "Date Placeholder 3", 48, 500, 160, 28),
              ph("ftr", 3, "Footer Placeholder 4", 240, 500, 240, 28),
              ph("sldNum", 4, "Slide Number Placeholder 5", 512, 500, 160, 28)};
  LayoutSpec title{"Title Slide" + suffix, "title", {}, {}};
  ShapeSpec ctr = ph("ctrTitle", -1, "Title 1", 72, 120, 576, 120);
  ShapeSpec sub = ph("subTitle", 1, "Subtitle 2", 72, 260, 576, 100);
  // Writes buNone into the subtitle's own list style, so it has no bullet whatever the master's
  // body style says.
  sub.listStyleBullet = -1;
  title.shapes = {ctr, sub};
  LayoutSpec content{"Title and Content" + suffix, "obj", {}, {}};
  // The zero rectangle is not written, as noXfrm is set on the next line. The title then takes its
  // place from the master's title placeholder.
  ShapeSpec t = ph("title", -1, "Title 1", 0, 0, 0, 0);
  t.noXfrm = true;
  ShapeSpec body = ph("", 1, "Content Placeholder 2", 0, 0, 0, 0);
  body.noXfrm = true;
  content.shapes = {t, body};
  LayoutSpec blank{"Blank" + suffix, "blank", {}, {}};
  m.layouts = {title, content, blank};
  return m;
}

}  // namespace

// A carriage return separates paragraphs, while a vertical tab stays in the text for runs() to
// turn into a line break. An empty text still gives one empty paragraph.
ShapeSpec ShapeSpec::textBox(const QString& name, const QString& text) {
  ShapeSpec s;
  s.name = name;
  for (const QString& p : text.split(QChar(0x0D))) s.paras.push_back(Para{p, 0, 0, {}});
  return s;
}

// Splits paragraphs as textBox does, but an empty text leaves paras empty, and txBody then
// supplies the blank paragraph.
ShapeSpec ShapeSpec::placeholder(const QString& type, int idx, const QString& text) {
  ShapeSpec s;
  s.kind = Kind::Placeholder;
  s.phType = type;
  s.phIdx = idx;
  s.name = (type.isEmpty() ? QStringLiteral("Content") : type) + QStringLiteral(" Placeholder");
  if (!text.isEmpty())
    for (const QString& p : text.split(QChar(0x0D))) s.paras.push_back(Para{p, 0, 0, {}});
  return s;
}

ShapeSpec ShapeSpec::group(const QString& name, std::vector<ShapeSpec> children) {
  ShapeSpec s;
  s.kind = Kind::Group;
  s.name = name;
  s.children = std::move(children);
  return s;
}

ShapeSpec ShapeSpec::table(const QString& name, std::vector<std::vector<QString>> rows) {
  ShapeSpec s;
  s.kind = Kind::Table;
  s.name = name;
  s.cells = std::move(rows);
  // Counts s.cells, not rows, which has just been moved from. The height is 30 points a row; a
  // later at() replaces it and the rows are then divided over the new height.
  s.h = 30.0 * static_cast<double>(s.cells.size());
  return s;
}

// Sets the kind and the name and leaves the rest at its defaults. Callers fill in what the kind
// reads, such as target for links or cells for charts.
ShapeSpec ShapeSpec::of(Kind kind, const QString& name) {
  ShapeSpec s;
  s.kind = kind;
  s.name = name;
  return s;
}

// Takes points and returns the shape itself, so that calls can be chained.
ShapeSpec& ShapeSpec::at(double x_, double y_, double w_, double h_) {
  x = x_;
  y = y_;
  w = w_;
  h = h_;
  return *this;
}

// Appends without looking for the name, so tagging twice with one name writes two entries in that
// order.
ShapeSpec& ShapeSpec::tag(const QString& n, const QString& v) {
  tags.emplace_back(n, v);
  return *this;
}

// Starts with one master whose layouts have no suffix, so "Title Slide", "Title and Content" and
// "Blank" can be named at once. parts() depends on there being a master: it points the
// presentation at theme1.xml.
PresentationBuilder::PresentationBuilder() { masters_.push_back(defaultMaster(QStringLiteral("Office Theme"), {})); }

MasterSpec& PresentationBuilder::addMaster(const QString& name) {
  masters_.push_back(defaultMaster(name, QStringLiteral(" (") + name + QStringLiteral(")")));
  return masters_.back();
}

// The layout name is merely stored here. It is looked up in parts(), so an unknown name raises no
// error and leads to the fallback there.
SlideSpec& PresentationBuilder::addSlide(const QString& layout) {
  slides_.push_back({});
  slides_.back().layout = layout;
  return slides_.back();
}

// Kept until parts() runs. With a relType the presentation gets a relationship to the part, and
// the name must then start with "ppt/", since those four characters are cut off to form the
// target. An empty relType leaves the part unreferenced.
void PresentationBuilder::addPart(const std::string& name, const std::string& bytes, const std::string& contentType,
                                  const std::string& relType) {
  extras_.push_back({name, bytes, contentType, relType});
}

// Builds a complete workbook and returns its bytes. Sheet1 holds the rows with a table over them,
// and a second sheet holds a text that the chart does not refer to. rows must not be empty, as the
// first row gives the width of the ranges and the table's column names.
std::string PresentationBuilder::chartWorkbook(const std::vector<std::vector<QString>>& rows,
                                               const std::string& valueFormat) {
  const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  // Text goes to shared strings, as a spreadsheet program writes it.
  std::vector<std::string> strings;
  // The dimension runs from A1 to the last column and row, so three rows of two columns give
  // "A1:B3".
  std::string sheet = kDecl + "<worksheet xmlns=\"" + ns + "\" xmlns:r=\"" + rel + "\"><dimension ref=\"A1:" +
                      colName(static_cast<int>(rows.front().size()) - 1) + std::to_string(rows.size()) + "\"/><sheetData>";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    sheet += "<row r=\"" + std::to_string(r + 1) + "\">";
    for (std::size_t col = 0; col < rows[r].size(); ++col) {
      const std::string ref = colName(static_cast<int>(col)) + std::to_string(r + 1);
      // The header row and the first column are text, the rest numbers. s="1" picks the second
      // entry of cellXfs in styles.xml, which applies valueFormat through number format 164.
      if (r > 0 && col > 0) {
        sheet += "<c r=\"" + ref + "\" s=\"1\"><v>" + esc(rows[r][col]) + "</v></c>";
      } else {
        // Escaped when stored, so the loop that writes the shared strings adds them unchanged. The
        // cell refers to the entry just pushed, hence size() - 1. Repeated texts get entries of
        // their own, so count and uniqueCount are equal.
        strings.push_back(esc(rows[r][col]));
        sheet += "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string(strings.size() - 1) + "</v></c>";
      }
    }
    sheet += "</row>";
  }
  sheet += "</sheetData><tableParts count=\"1\"><tablePart r:id=\"rId1\"/></tableParts></worksheet>";
  std::string sst = kDecl + "<sst xmlns=\"" + ns + "\" count=\"" + std::to_string(strings.size()) + "\" uniqueCount=\"" +
                    std::to_string(strings.size()) + "\">";
  for (const auto& s : strings) sst += "<si><t xml:space=\"preserve\">" + s + "</t></si>";
  sst += "</sst>";
  // The table covers the same cells as the sheet's dimension. Its column names come from the
  // header row, and a spreadsheet program expects them to match those cells.
  const std::string region = "A1:" + colName(static_cast<int>(rows.front().size()) - 1) + std::to_string(rows.size());
  std::string table = kDecl + "<table xmlns=\"" + ns + "\" id=\"1\" name=\"Table1\" displayName=\"Table1\" ref=\"" + region +
                      "\" totalsRowShown=\"0\"><tableColumns count=\"" + std::to_string(rows.front().size()) + "\">";
  for (std::size_t col = 0; col < rows.front().size(); ++col)
    table += "<tableColumn id=\"" + std::to_string(col + 1) + "\" name=\"" + esc(rows.front()[col]) + "\"/>";
  table += "</tableColumns><tableStyleInfo name=\"TableStyleMedium2\" showRowStripes=\"1\"/></table>";
  const std::string ct = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
  // The names must agree across several parts: each Override, relationship target and r:id here
  // refers to another entry in this list, and the sheet's tablePart uses the rId1 of
  // sheet1.xml.rels. Adding a part means adding its Override and a relationship as well.
  std::vector<std::pair<std::string, std::string>> parts = {
      {"[Content_Types].xml",
       kDecl + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
               "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
               "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
               "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + ct + "sheet.main+xml\"/>"
               "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"" + ct + "worksheet+xml\"/>"
               "<Override PartName=\"/xl/worksheets/sheet2.xml\" ContentType=\"" + ct + "worksheet+xml\"/>"
               "<Override PartName=\"/xl/styles.xml\" ContentType=\"" + ct + "styles+xml\"/>"
               "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" + ct + "sharedStrings+xml\"/>"
               "<Override PartName=\"/xl/tables/table1.xml\" ContentType=\"" + ct + "table+xml\"/></Types>"},
      {"_rels/.rels", kDecl + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                              "<Relationship Id=\"rId1\" Type=\"" + kRel + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml", kDecl + "<workbook xmlns=\"" + ns + "\" xmlns:r=\"" + rel + "\"><sheets>"
                                  "<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Notes\" sheetId=\"2\" r:id=\"rId2\"/>"
                                  "</sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       kDecl + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
               "<Relationship Id=\"rId1\" Type=\"" + kRel + "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
               "<Relationship Id=\"rId2\" Type=\"" + kRel + "worksheet\" Target=\"worksheets/sheet2.xml\"/>"
               "<Relationship Id=\"rId3\" Type=\"" + kRel + "styles\" Target=\"styles.xml\"/>"
               "<Relationship Id=\"rId4\" Type=\"" + kRel + "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml", sheet},
      {"xl/worksheets/_rels/sheet1.xml.rels",
       kDecl + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
               "<Relationship Id=\"rId1\" Type=\"" + kRel + "table\" Target=\"../tables/table1.xml\"/></Relationships>"},
      {"xl/worksheets/sheet2.xml", kDecl + "<worksheet xmlns=\"" + ns + "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\">"
                                           "<is><t>keep me</t></is></c></row></sheetData></worksheet>"},
      {"xl/styles.xml", kDecl + "<styleSheet xmlns=\"" + ns + "\"><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"" + valueFormat + "\"/>"
                                "</numFmts><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
                                "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
                                "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
                                "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
                                "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
                                "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/></cellXfs>"
                                "</styleSheet>"},
      {"xl/sharedStrings.xml", sst},
      {"xl/tables/table1.xml", table}};
  // The zip helper writes to a path, so the workbook goes through a temporary file. The process id
  // keeps parallel test processes apart, and the address of rows separates calls whose tables
  // exist at the same time.
  const QString tmp = QDir::tempPath() + "/korrin-builder-" + QString::number(QCoreApplication::applicationPid()) + "-" +
                      QString::number(reinterpret_cast<quintptr>(&rows)) + ".xlsx";
  writeZip(tmp, parts);
  // Read back before the file is removed; the returned string is then the sole copy.
  std::string bytes = readFile(tmp);
  QFile::remove(tmp);
  return bytes;
}

std::string PresentationBuilder::pngBytes() {
  static const unsigned char png[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
      0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00, 0x0C, 0x49,
      0x44, 0x41, 0x54, 0x08, 0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18, 0xDD, 0x8D, 0xB0,
      0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  // The length is passed because the data contains zero bytes, at the first of which a plain C
  // string conversion would stop.
  return std::string(reinterpret_cast<const char*>(png), sizeof png);
}

// Assembles the package in dependency order: layouts and masters first, so that slides can find
// their layout, then notes master, slides and extra parts, and last presentation.xml, which lists
// ids gathered on the way. It changes nothing in the builder, so it can be called again after more
// has been added.
std::vector<std::pair<std::string, std::string>> PresentationBuilder::parts() const {
  Writer w;
  // Grows through the whole method and is turned into XML near the end, after the last add.
  Rels presRels;
  std::string masterIds, slideIds, notesMasterIds;
  // If two masters have a layout of the same name, the later one replaces the earlier here,
  // although both are written.
  std::map<QString, std::string> layoutByName;  // layout name -> part name
  int layoutCount = 0;
  // Master and layout ids share one number space that starts at 2147483648. Masters count from
  // there and layouts from 100 higher, so the two ranges stay apart for up to 100 masters.
  unsigned long long nextLayoutId = 2147483648ull + 100;
  for (std::size_t m = 0; m < masters_.size(); ++m) {
    const MasterSpec& ms = masters_[m];
    const std::string mName = "ppt/slideMasters/slideMaster" + std::to_string(m + 1) + ".xml";
    const std::string themeName = "ppt/theme/theme" + std::to_string(m + 1) + ".xml";
    w.add(themeName, themeXml(ms.name.toStdString()), "application/vnd.openxmlformats-officedocument.theme+xml");
    Rels mRels;
    std::string layoutIds;
    for (const LayoutSpec& ls : ms.layouts) {
      const std::string lName = "ppt/slideLayouts/slideLayout" + std::to_string(++layoutCount) + ".xml";
      Rels lRels;
      // A layout points back to its master. substr(17) drops "ppt/slideMasters/", and likewise
      // "ppt/slideLayouts/" further down, as both prefixes are 17 characters long.
      lRels.add("slideMaster", "../slideMasters/" + mName.substr(17));
      Ctx c{w, lRels, "../", 2, {}};
      std::string x = kDecl + "<p:sldLayout" + kNs + " type=\"" + esc(ls.type) + "\" preserve=\"1\">" +
                      cSld(c, ls.name, ls.shapes, ls.tags) + "<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>";
      w.add(lName, x, kPml + "slideLayout+xml");
      // Must follow cSld, which adds the relationships for the layout's pictures, links and tags.
      w.add(relsName(lName), lRels.xml());
      layoutIds += "<p:sldLayoutId id=\"" + std::to_string(nextLayoutId++) + "\" r:id=\"" +
                   mRels.add("slideLayout", "../slideLayouts/" + lName.substr(17)) + "\"/>";
      layoutByName[ls.name] = lName;
    }
    mRels.add("theme", "../theme/" + themeName.substr(10));
    Ctx c{w, mRels, "../", 2, {}};
    // One or two levels of list style with the same bullet setting. Titles are fixed at -1, no
    // bullet; the body and other styles take theirs from the master's spec.
    auto style = [](int bullet, bool two) { return level(1, bullet) + (two ? level(2, bullet) : std::string()); };
    std::string x = kDecl + "<p:sldMaster" + kNs + ">" +
                    cSld(c, {}, ms.shapes, ms.tags, "<p:bg><p:bgRef idx=\"1001\"><a:schemeClr val=\"bg1\"/></p:bgRef></p:bg>") +
                    kClrMap + "<p:sldLayoutIdLst>" + layoutIds + "</p:sldLayoutIdLst><p:txStyles><p:titleStyle>" +
                    style(-1, false) + "</p:titleStyle><p:bodyStyle>" + style(ms.bodyBullet, true) +
                    "</p:bodyStyle><p:otherStyle>" + style(ms.otherBullet, false) + "</p:otherStyle></p:txStyles></p:sldMaster>";
    w.add(mName, x, kPml + "slideMaster+xml");
    w.add(relsName(mName), mRels.xml());
    masterIds += "<p:sldMasterId id=\"" + std::to_string(2147483648ull + m) + "\" r:id=\"" +
                 presRels.add("slideMaster", "slideMasters/" + mName.substr(17)) + "\"/>";
  }
  // The presentation uses the theme of the first master.
  presRels.add("theme", "theme/theme1.xml");

  bool anyNotes = false;
  // The notes master and its theme are written just when some slide has notes; otherwise the
  // package has no trace of them.
  for (const auto& s : slides_) anyNotes = anyNotes || !s.notes.isEmpty();
  std::string notesMaster;
  if (anyNotes) {
    notesMaster = "ppt/notesMasters/notesMaster1.xml";
    // Themes 1 to N belong to the N slide masters, so with two masters the notes theme is
    // theme3.xml.
    const std::string theme = "ppt/theme/theme" + std::to_string(masters_.size() + 1) + ".xml";
    w.add(theme, themeXml("Notes"), "application/vnd.openxmlformats-officedocument.theme+xml");
    Rels r;
    r.add("theme", "../theme/" + theme.substr(10));
    w.add(notesMaster,
          kDecl + "<p:notesMaster" + kNs + "><p:cSld><p:spTree>" + kGroupProps + "</p:spTree></p:cSld>" + kClrMap +
              "</p:notesMaster>",
          kPml + "notesMaster+xml");
    w.add(relsName(notesMaster), r.xml());
    notesMasterIds = "<p:notesMasterIdLst><p:notesMasterId r:id=\"" + presRels.add("notesMaster", "notesMasters/notesMaster1.xml") +
                     "\"/></p:notesMasterIdLst>";
  }

  for (std::size_t i = 0; i < slides_.size(); ++i) {
    const SlideSpec& ss = slides_[i];
    const std::string sName = "ppt/slides/slide" + std::to_string(i + 1) + ".xml";
    Rels sRels;
    auto layout = layoutByName.find(ss.layout);
    // An unknown layout name falls back to the first entry of the map, which is ordered by name
    // and not by when it was added. With the default master alone that is "Blank", in
    // slideLayout3.xml.
    const std::string lName = layout == layoutByName.end() ? layoutByName.begin()->second : layout->second;
    sRels.add("slideLayout", "../slideLayouts/" + lName.substr(17));
    Ctx c{w, sRels, "../", 2, {}};
    std::string transition;
    // A negative value means the attribute is absent, and if both are negative there is no
    // transition. Zero counts as set: advClick 0 is written, which turns advancing by click off.
    if (ss.advClick >= 0 || ss.advTm >= 0) {
      std::string attrs = (ss.advClick >= 0 ? " advClick=\"" + std::to_string(ss.advClick) + "\"" : std::string()) +
                          (ss.advTm >= 0 ? " advTm=\"" + str(ss.advTm) + "\"" : std::string());
      transition = "<p:transition spd=\"slow\"" + attrs + "><p:fade/></p:transition>";
      // Both branches carry the same advance settings and the Choice branch adds a duration, so a
      // reader should find the same timing whichever it takes.
      if (ss.transitionAlternateContent)
        transition = "<mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
                     "xmlns:p14=\"http://schemas.microsoft.com/office/powerpoint/2010/main\"><mc:Choice Requires=\"p14\">"
                     "<p:transition spd=\"slow\" p14:dur=\"2000\"" + attrs + "><p:fade/></p:transition></mc:Choice><mc:Fallback>" +
                     transition + "</mc:Fallback></mc:AlternateContent>";
    }
    // The order of colour map, transition and extraXml follows the schema, so extraXml should hold
    // what may come after a transition. It goes in unescaped.
    std::string x = kDecl + "<p:sld" + kNs + (ss.hidden ? " show=\"0\"" : "") + ">" + cSld(c, {}, ss.shapes, ss.tags) +
                    "<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr>" + transition + ss.extraXml + "</p:sld>";
    if (!ss.notes.isEmpty()) {
      // Takes the number of its slide, so numbers can have gaps: notes on slides 1 and 3 give
      // notesSlide1.xml and notesSlide3.xml.
      const std::string nName = "ppt/notesSlides/notesSlide" + std::to_string(i + 1) + ".xml";
      Rels nRels;
      // Notes and slide refer to each other: the notes part names its slide here, and the slide
      // names its notes below, before sRels is written out.
      nRels.add("notesMaster", "../notesMasters/notesMaster1.xml");
      nRels.add("slide", "../slides/" + sName.substr(11));
      Ctx nc{w, nRels, "../", 2, {}};
      ShapeSpec img = ShapeSpec::placeholder("sldImg", -1, {});
      img.noXfrm = true;
      ShapeSpec body = ShapeSpec::placeholder("body", 1, ss.notes);
      body.noXfrm = true;
      w.add(nName,
            kDecl + "<p:notes" + kNs + ">" + cSld(nc, {}, {img, body}, {}) +
                "<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:notes>",
            kPml + "notesSlide+xml");
      w.add(relsName(nName), nRels.xml());
      sRels.add("notesSlide", "../notesSlides/" + nName.substr(16));
    }
    w.add(sName, x, kPml + "slide+xml");
    w.add(relsName(sName), sRels.xml());
    // Slide ids start at 256, the lowest value the format allows. The list follows the order of
    // addSlide, which is therefore the order of the show.
    slideIds += "<p:sldId id=\"" + std::to_string(256 + i) + "\" r:id=\"" + presRels.add("slide", "slides/" + sName.substr(11)) + "\"/>";
  }

  presRels.add("presProps", "presProps.xml");
  w.add("ppt/presProps.xml", kDecl + "<p:presentationPr" + kNs + ">" + showPrXml + "</p:presentationPr>", kPml + "presProps+xml");
  for (const auto& e : extras_) {
    // Stored as given. Without a content type the part needs an extension that has a Default
    // entry.
    w.add(e.name, e.bytes, e.contentType);
    if (!e.relType.empty()) presRels.add(e.relType, e.name.substr(4));
  }
  Ctx pc{w, presRels, "", 2, {}};
  std::string presTags;
  // Done here instead of through custData, because the presentation part lies in ppt itself and
  // its target must read "tags/tag1.xml" without a leading "../".
  if (!presentationTags.empty()) {
    const std::string part = w.tagPart(presentationTags);
    presTags = "<p:custDataLst><p:tags r:id=\"" + presRels.add("tags", part.substr(4)) + "\"/></p:custDataLst>";
  }
  // firstSlideNum is left out for 1, its default, and an empty slide list is left out altogether.
  // The slide size of 9144000 by 6858000 EMUs is 720 by 540 points, the space in which shape
  // positions are given.
  std::string pres = kDecl + "<p:presentation" + kNs + (firstSlideNumber != 1 ? " firstSlideNum=\"" + std::to_string(firstSlideNumber) + "\"" : "") +
                     " saveSubsetFonts=\"1\"><p:sldMasterIdLst>" + masterIds + "</p:sldMasterIdLst>" + notesMasterIds +
                     (slideIds.empty() ? "" : "<p:sldIdLst>" + slideIds + "</p:sldIdLst>") +
                     "<p:sldSz cx=\"9144000\" cy=\"6858000\" type=\"screen4x3\"/><p:notesSz cx=\"6858000\" cy=\"9144000\"/>" +
                     presTags + "<p:defaultTextStyle>" + level(1, defaultTextBullet) + "</p:defaultTextStyle>" +
                     presentationExtLst + "</p:presentation>";
  w.add("ppt/presentation.xml", pres, kPml + "presentation.main+xml");
  // Has to come after the last presRels.add; a relationship added later would be missing from the
  // file.
  w.add("ppt/_rels/presentation.xml.rels", presRels.xml());

  Rels root;
  root.add("officeDocument", "ppt/presentation.xml");
  root.add("extended-properties", "docProps/app.xml");
  w.add("docProps/app.xml",
        kDecl + "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\"><Application>Fixture</Application></Properties>",
        "application/vnd.openxmlformats-officedocument.extended-properties+xml");
  w.add("_rels/.rels", root.xml());

  // Built last because it needs the overrides of the parts added so far. Parts without an override
  // are covered by the three defaults.
  std::string types = kDecl + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                              "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                              "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                              "<Default Extension=\"png\" ContentType=\"image/png\"/>";
  for (const auto& [name, ct] : w.overrides) types += "<Override PartName=\"/" + name + "\" ContentType=\"" + ct + "\"/>";
  types += "</Types>";
  std::vector<std::pair<std::string, std::string>> out;
  // The content types go first in the list and the rest keep the order in which they were added.
  out.emplace_back("[Content_Types].xml", types);
  for (auto& p : w.parts) out.push_back(p);
  return out;
}

// Builds the parts anew on each call, so the file shows the specs as they stand at that moment.
void PresentationBuilder::save(const QString& path) const { writeZip(path, parts()); }

}  // namespace korrin::test
