// Fixture packages for the workbook tests, written with libzip.
#include "workbook/XlsxFixture.h"

#include <QFile>

#include <zip.h>

#include <algorithm>
#include <stdexcept>

namespace korrin::test {
namespace {

// Assembles .xlsx packages from a few calls and writes them as zip archives. The setters only
// record what was asked for and return the fixture, so calls can be chained. entries() then
// generates the parts from that record, applies replacements and finally removals, and write()
// hands the list to writeZip. Sheet content and replaced parts go in without any check, which lets
// a test produce malformed packages on purpose.
const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Serves both as the namespace of r:id and as the start of the relationship types, such as kRel +
// "/worksheet".
const char* kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The order of the cellXfs entries must match FixtureStyle, since a cell's s value is an index
// into them. The cellStyleXfs list holds a date format at index 0: a reader that mixed up the two
// lists would show unstyled numbers as dates.
const char* kStyles = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="2"><numFmt numFmtId="164" formatCode="yyyy\-mm\-dd\ hh:mm"/><numFmt numFmtId="165" formatCode="&quot;d&quot;0"/></numFmts>
<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>
<cellXfs count="7"><xf numFmtId="0"/><xf numFmtId="14" applyNumberFormat="1"/><xf numFmtId="164" applyNumberFormat="1"/><xf numFmtId="20" applyNumberFormat="1"/><xf numFmtId="2" applyNumberFormat="1"/><xf numFmtId="46" applyNumberFormat="1"/><xf numFmtId="165" applyNumberFormat="1"/></cellXfs>
</styleSheet>)";

}  // namespace

// Works through the input once, so the "&" of an inserted entity is not escaped again: a<b&c
// becomes a&lt;b&amp;c. Bytes of UTF-8 characters pass through unchanged.
std::string xmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Entry names must be unique, because libzip refuses to add a name that the archive already has.
void writeZip(const QString& path, const std::vector<ZipEntry>& entries) {
  int error = 0;
  QFile::remove(path);
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("zip_open failed");
  for (const ZipEntry& e : entries) {
    // The last argument leaves the buffer with the caller. libzip reads it only in zip_close, so
    // entries must stay alive and unchanged until then.
    zip_source_t* src = zip_source_buffer(archive, e.data.data(), e.data.size(), 0);
    const zip_int64_t index = src ? zip_file_add(archive, e.name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      // The archive takes over the source only when adding succeeds; after a failure it still has
      // to be freed here.
      if (src) zip_source_free(src);
      zip_discard(archive);
      throw std::runtime_error("zip_file_add failed: " + e.name);
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                             e.store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  }
  // The file is written at this point, so problems such as an unwritable path can show up only
  // now. A failed close leaves the archive open, hence the discard.
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    throw std::runtime_error("zip_close failed");
  }
}

// Sheets are numbered in the order of these calls, chart sheets included. The name is escaped
// later, while sheetData, state, extra and dimension are inserted as they are.
XlsxFixture& XlsxFixture::sheet(const std::string& name, const std::string& sheetData,
                                const std::string& state, const std::string& extra,
                                const std::string& dimension) {
  sheets_.push_back({name, sheetData, state, extra, dimension, false});
  return *this;
}

XlsxFixture& XlsxFixture::chartSheet(const std::string& name) {
  sheets_.push_back({name, {}, {}, {}, {}, true});
  return *this;
}

XlsxFixture& XlsxFixture::strings(const std::vector<std::string>& strings) {
  std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"") + kMain +
                    "\" count=\"" + std::to_string(strings.size()) + "\">";
  // xml:space keeps blanks at the ends of a string, and texts of blanks only, from being dropped.
  for (const std::string& s : strings) xml += "<si><t xml:space=\"preserve\">" + xmlEscape(s) + "</t></si>";
  xml += "</sst>";
  return sharedStringsXml(xml);
}

XlsxFixture& XlsxFixture::sharedStringsXml(const std::string& xml) {
  sharedStrings_ = xml;
  // A separate flag, so that even an empty text is written as a part. A later call replaces the
  // earlier strings.
  hasSharedStrings_ = true;
  return *this;
}

XlsxFixture& XlsxFixture::definedName(const std::string& name, const std::string& formula,
                                      int localSheetId) {
  std::string xml = "<definedName name=\"" + xmlEscape(name) + "\"";
  // Sheet ids count from 0, so 0 limits the name to the first sheet and a negative value makes it
  // valid for the whole workbook.
  if (localSheetId >= 0) xml += " localSheetId=\"" + std::to_string(localSheetId) + "\"";
  xml += ">" + xmlEscape(formula) + "</definedName>";
  names_.push_back(xml);
  return *this;
}

XlsxFixture& XlsxFixture::date1904() {
  date1904_ = true;
  return *this;
}

// Only noted here and applied at the end of entries(), so it may come before or after the calls
// that generate the part. When a name is given twice, the last one wins.
XlsxFixture& XlsxFixture::part(const std::string& name, const std::string& data) {
  overrides_.push_back({name, data});
  return *this;
}

// Removals run after replacements, so a part that is both replaced and dropped is missing,
// whatever the order of the calls.
XlsxFixture& XlsxFixture::drop(const std::string& name) {
  dropped_.push_back(name);
  return *this;
}

// Reads the recorded state without changing it, so repeated calls give the same parts. The
// workbook, relationship and content type texts grow side by side while the sheets are visited,
// and are added to the list only once they are complete.
std::vector<ZipEntry> XlsxFixture::entries() const {
  std::vector<ZipEntry> out;
  std::string types =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/"
      "package/2006/content-types\"><Default Extension=\"rels\" ContentType=\"application/"
      "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
      "ContentType=\"application/xml\"/><Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
  std::string workbook = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"") +
                         kMain + "\" xmlns:r=\"" + kRel + "\">";
  if (date1904_) workbook += "<workbookPr date1904=\"1\"/>";
  workbook += "<sheets>";
  std::string rels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas."
      "openxmlformats.org/package/2006/relationships\">";
  int n = 0;
  for (const Sheet& s : sheets_) {
    // One number ties a sheet together: the second sheet gets sheetId 2, rId2 and a part named
    // sheet2.xml, whether it is a worksheet or a chart.
    ++n;
    const std::string id = "rId" + std::to_string(n);
    workbook += "<sheet name=\"" + xmlEscape(s.name) + "\" sheetId=\"" + std::to_string(n) + "\"";
    if (!s.state.empty()) workbook += " state=\"" + s.state + "\"";
    workbook += " r:id=\"" + id + "\"/>";
    if (s.chart) {
      const std::string part = "chartsheets/sheet" + std::to_string(n) + ".xml";
      rels += "<Relationship Id=\"" + id + "\" Type=\"" + kRel + "/chartsheet\" Target=\"" + part + "\"/>";
      out.push_back({"xl/" + part, std::string("<chartsheet xmlns=\"") + kMain + "\"/>"});
    } else {
      const std::string part = "worksheets/sheet" + std::to_string(n) + ".xml";
      rels += "<Relationship Id=\"" + id + "\" Type=\"" + kRel + "/worksheet\" Target=\"" + part + "\"/>";
      std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"") +
                        kMain + "\" xmlns:r=\"" + kRel + "\">";
      // The format fixes the order of these elements: dimension, views, data, then what follows
      // the data, such as mergeCells.
      if (!s.dimension.empty()) xml += "<dimension ref=\"" + s.dimension + "\"/>";
      xml += "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews><sheetData>" + s.data +
             "</sheetData>" + s.extra + "</worksheet>";
      out.push_back({"xl/" + part, xml});
      types += "<Override PartName=\"/xl/" + part +
               "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml."
               "worksheet+xml\"/>";
    }
  }
  workbook += "</sheets>";
  // The element is left out when there are no names, and it has to stand after the sheets.
  if (!names_.empty()) {
    workbook += "<definedNames>";
    for (const std::string& d : names_) workbook += d;
    workbook += "</definedNames>";
  }
  workbook += "</workbook>";
  // The letter in rIdS, and in rIdT below, keeps these ids apart from the numbered ones of the
  // sheets.
  rels += "<Relationship Id=\"rIdS\" Type=\"" + std::string(kRel) + "/styles\" Target=\"styles.xml\"/>";
  out.push_back({"xl/styles.xml", kStyles});
  if (hasSharedStrings_) {
    rels += "<Relationship Id=\"rIdT\" Type=\"" + std::string(kRel) +
            "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    out.push_back({"xl/sharedStrings.xml", sharedStrings_});
  }
  rels += "</Relationships>";
  types += "</Types>";
  out.push_back({"[Content_Types].xml", types});
  out.push_back({"_rels/.rels",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas."
                 "openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
                 "Type=\"" + std::string(kRel) + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                 "</Relationships>"});
  out.push_back({"xl/workbook.xml", workbook});
  out.push_back({"xl/_rels/workbook.xml.rels", rels});
  for (const ZipEntry& o : overrides_) {
    // Names are compared exactly, including the folder, as in "xl/workbook.xml". A match is
    // replaced in its place, and a name without a match becomes an additional part.
    auto it = std::find_if(out.begin(), out.end(), [&](const ZipEntry& e) { return e.name == o.name; });
    if (it != out.end()) *it = o;
    else out.push_back(o);
  }
  for (const std::string& d : dropped_) {
    out.erase(std::remove_if(out.begin(), out.end(), [&](const ZipEntry& e) { return e.name == d; }),
              out.end());
  }
  return out;
}

QString XlsxFixture::write(const QString& path) const {
  // The temporary list lives until writeZip returns, which covers the moment libzip reads the
  // data.
  writeZip(path, entries());
  return path;
}

}  // namespace korrin::test
