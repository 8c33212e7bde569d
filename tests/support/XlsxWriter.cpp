// A minimal .xlsx writer on libzip: inline strings, numbers, Booleans, dates in a date style.
#include "support/XlsxWriter.h"

#include <QDateTime>
#include <QFile>

#include <zip.h>

#include <stdexcept>

namespace korrin::test {

namespace {

// The ampersand must be replaced first; done later, it would turn the "&lt;" made from "<" into
// "&amp;lt;".
QByteArray escape(const QString& text) {
  QString s = text;
  s.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
  s.replace(u'"', QStringLiteral("&quot;"));
  return s.toUtf8();
}

// Turns a 0-based column into letters, last letter first. There is no zero digit, hence the c - 1:
// column 27 starts with c = 28, gives B, goes on with c = 1, gives A, and ends as "AB". Column 0
// is "A".
QByteArray columnName(int column) {
  QByteArray name;
  for (int c = column + 1; c > 0; c = (c - 1) / 26) name.prepend(static_cast<char>('A' + (c - 1) % 26));
  return name;
}

// Spreadsheets store a date as days with the time as a fraction, so six hours add 0.25. Counting
// from 30 December 1899 makes up for the 29 February 1900 that Excel wrongly counts, so dates from
// 1 March 1900 on get Excel's number.
double serial(const QDateTime& dt) {
  const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
  return static_cast<double>(epoch.msecsTo(dt)) / 86400000.0;
}

QByteArray sheetXml(const SheetData& sheet) {
  QByteArray xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
  for (int r = 0; r < sheet.rows.size(); ++r) {
    xml += "<row r=\"" + QByteArray::number(r + 1) + "\">";
    for (int c = 0; c < sheet.rows[r].size(); ++c) {
      const QVariant& v = sheet.rows[r][c];
      // The column still counts: a row of value, invalid, value writes A1 and C1.
      if (!v.isValid()) continue;
      const QByteArray ref = columnName(c) + QByteArray::number(r + 1);
      switch (v.typeId()) {
        case QMetaType::Bool:
          xml += "<c r=\"" + ref + "\" t=\"b\"><v>" + (v.toBool() ? "1" : "0") + "</v></c>";
          break;
        case QMetaType::QDate:
        case QMetaType::QDateTime: {
          // A plain date becomes midnight of that day. s="1" picks the second cell format in
          // styles.xml, the date one; without it a reader would see only a number.
          const QDateTime dt = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
          xml += "<c r=\"" + ref + "\" s=\"1\"><v>" + QByteArray::number(serial(dt), 'g', 17) + "</v></c>";
          break;
        }
        case QMetaType::QString:
          // Inline text needs no shared-strings part. xml:space keeps leading and trailing blanks.
          xml += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + escape(v.toString()) +
                 "</t></is></c>";
          break;
        default:
          xml += "<c r=\"" + ref + "\"><v>" + QByteArray::number(v.toDouble(), 'g', 17) + "</v></c>";
      }
    }
    xml += "</row>";
  }
  xml += "</sheetData></worksheet>";
  return xml;
}

}  // namespace

void writeXlsx(const QString& path, const std::vector<SheetData>& sheets,
               const std::vector<std::pair<QString, QString>>& definedNames) {
  std::vector<std::pair<QByteArray, QByteArray>> parts;
  QByteArray types =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
  QByteArray workbook =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
  QByteArray rels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rIdStyles\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>";
  // One number ties each sheet together across the parts: the first has sheet1.xml, sheetId 1 and
  // rId1 in both the workbook and its relationships. "rIdStyles" cannot clash with these.
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const QByteArray n = QByteArray::number(static_cast<int>(i) + 1);
    types += "<Override PartName=\"/xl/worksheets/sheet" + n +
             ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    workbook += "<sheet name=\"" + escape(sheets[i].name) + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    rels += "<Relationship Id=\"rId" + n +
            "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
            "Target=\"worksheets/sheet" +
            n + ".xml\"/>";
    parts.emplace_back("xl/worksheets/sheet" + n + ".xml", sheetXml(sheets[i]));
  }
  types += "</Types>";
  workbook += "</sheets>";
  // The schema fixes the order of elements, with the defined names after the sheets.
  if (!definedNames.empty()) {
    workbook += "<definedNames>";
    for (const auto& [name, ref] : definedNames)
      workbook += "<definedName name=\"" + escape(name) + "\">" + escape(ref) + "</definedName>";
    workbook += "</definedNames>";
  }
  workbook += "</workbook>";
  rels += "</Relationships>";
  parts.emplace_back("[Content_Types].xml", types);
  // The entry point of the package: readers follow this relationship to find the workbook.
  parts.emplace_back("_rels/.rels",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rId1\" "
                     "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                     "Target=\"xl/workbook.xml\"/></Relationships>");
  parts.emplace_back("xl/workbook.xml", workbook);
  parts.emplace_back("xl/_rels/workbook.xml.rels", rels);
  // Cells refer to these formats by position: 0 is general, 1 uses the built-in date format 14.
  // Changing the order would break the s="1" in sheetXml().
  parts.emplace_back("xl/styles.xml",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                     "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\" applyNumberFormat=\"1\"/></cellXfs>"
                     "</styleSheet>");

  QFile::remove(path);
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("cannot create " + path.toStdString());
  for (const auto& [name, data] : parts) {
    // The final 0 leaves the bytes in our hands, and libzip reads them only in zip_close(). So
    // parts must stay alive and unchanged until then, and the loop must bind by reference, not
    // copy.
    zip_source_t* src = zip_source_buffer(archive, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
    if (!src || zip_file_add(archive, name.constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
      // The archive owns a source only once it has been added; after a failed add it is still ours
      // to free.
      if (src) zip_source_free(src);
      zip_discard(archive);
      throw std::runtime_error("cannot add " + name.toStdString());
    }
  }
  if (zip_close(archive) != 0) {
    // A failed zip_close() leaves the archive open, so it has to be discarded to free it.
    zip_discard(archive);
    throw std::runtime_error("cannot write " + path.toStdString());
  }
}

}  // namespace korrin::test
