"""Workbooks (.xlsx and .xls) for the workbook reader: odd cells, sheets and names that must read
as values, and damaged or foreign files that must be refused."""
import struct

from ziplib import Entry, build, compound_file

NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
NS_R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG_R = "http://schemas.openxmlformats.org/package/2006/relationships"

SHEET = ('<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>'
         '<row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2"><v>310000</v></c></row>'
         '<row r="3"><c r="A3" t="s"><v>3</v></c><c r="B3"><v>260000</v></c></row>')
STRINGS = ["Region", "Target", "North", "South"]
STYLES = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<styleSheet xmlns="{NS}">'
          '<numFmts count="1"><numFmt numFmtId="164" formatCode="yyyy-mm-dd hh:mm"/></numFmts>'
          '<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="14" applyNumberFormat="1"/>'
          '<xf numFmtId="164" applyNumberFormat="1"/></cellXfs></styleSheet>')


def sheet_xml(rows, before="", after=""):
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<worksheet xmlns="{NS}" xmlns:r="{NS_R}">'
            f'{before}<sheetData>{rows}</sheetData>{after}</worksheet>')


def strings_xml(strings):
    items = "".join(s if s.startswith("<si>") else f"<si><t>{s}</t></si>" for s in strings)
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<sst xmlns="{NS}" count="{len(strings)}" '
            f'uniqueCount="{len(strings)}">{items}</sst>')


def xlsx_parts(sheets=None, strings=STRINGS, workbook_extra="", workbook_pr="", sheet_attrs=None):
    """Parts of a workbook with the given sheets {name: worksheet XML}."""
    sheets = sheets or {"Targets": sheet_xml(SHEET)}
    sheet_attrs = sheet_attrs or {}
    parts = {}
    overrides = ""
    rels = ""
    entries = ""
    for i, (name, xml) in enumerate(sheets.items(), start=1):
        parts[f"xl/worksheets/sheet{i}.xml"] = xml.encode()
        overrides += (f'<Override PartName="/xl/worksheets/sheet{i}.xml" ContentType="application/'
                      'vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>')
        rels += f'<Relationship Id="rId{i}" Type="{NS_R}/worksheet" Target="worksheets/sheet{i}.xml"/>'
        attrs = sheet_attrs.get(name, "")
        quoted = name.replace("&", "&amp;").replace('"', "&quot;").replace("<", "&lt;")
        entries += f'<sheet name="{quoted}" sheetId="{i}" r:id="rId{i}"{attrs}/>'
    if strings is not None:
        parts["xl/sharedStrings.xml"] = strings_xml(strings).encode()
        rels += f'<Relationship Id="rIdS" Type="{NS_R}/sharedStrings" Target="sharedStrings.xml"/>'
        overrides += ('<Override PartName="/xl/sharedStrings.xml" ContentType="application/'
                      'vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>')
    parts["xl/styles.xml"] = STYLES.encode()
    rels += f'<Relationship Id="rIdT" Type="{NS_R}/styles" Target="styles.xml"/>'
    parts["xl/workbook.xml"] = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<workbook xmlns="{NS}" '
                                f'xmlns:r="{NS_R}">{workbook_pr}<sheets>{entries}</sheets>{workbook_extra}'
                                '</workbook>').encode()
    parts["xl/_rels/workbook.xml.rels"] = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                                           f'<Relationships xmlns="{PKG_R}">{rels}</Relationships>').encode()
    parts["_rels/.rels"] = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships xmlns="{PKG_R}">'
                            f'<Relationship Id="rId1" Type="{NS_R}/officeDocument" Target="xl/workbook.xml"/>'
                            '</Relationships>').encode()
    parts["[Content_Types].xml"] = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Types xmlns="http://schemas.openxmlformats.org/'
        'package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.'
        'relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/'
        'workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
        f'{overrides}</Types>').encode()
    return parts


def zipped(parts, **kw):
    return build([Entry(n.encode(), d) for n, d in parts.items()], **kw)


def xlsx(extra=None, **kw):
    parts = xlsx_parts(**kw)
    parts.update(extra or {})
    return zipped(parts)


# .xls: BIFF8 records in a compound file.
def rec(kind, data=b""):
    return struct.pack("<HH", kind, len(data)) + data


def bof(kind):
    return rec(0x0809, struct.pack("<HH", 0x0600, kind) + b"\0" * 12)


def biff_book(globals_=b"", sheet=b"", sheet_offset=None, name=b"Sheet1"):
    eof = rec(0x000A)
    head = bof(0x0005) + globals_
    label = struct.pack("<BB", len(name), 0) + name
    offset = len(head) + 4 + 6 + len(label) + len(eof)
    boundsheet = rec(0x0085, struct.pack("<I", offset if sheet_offset is None else sheet_offset) + b"\0\0" + label)
    return head + boundsheet + eof + bof(0x0010) + sheet + eof


def number(row, col, value):
    return rec(0x0203, struct.pack("<HHHd", row, col, 0, value))


def label_sst(row, col, index):
    return rec(0x00FD, struct.pack("<HHHI", row, col, 0, index))


def sst(strings):
    body = b"".join(struct.pack("<HB", len(s), 0) + s.encode("latin-1") for s in strings)
    return rec(0x00FC, struct.pack("<II", len(strings), len(strings)) + body)


def xls(stream):
    return compound_file([("Workbook", stream)])


def xlsx_items():
    yield "pass", "xlsx-shared-strings-and-numbers.xlsx", xlsx()
    yield "pass", "xlsx-shared-string-index-past-end.xlsx", xlsx(
        sheets={"Targets": sheet_xml('<row r="1"><c r="A1" t="s"><v>999</v></c><c r="B1" t="s"><v>-1</v></c>'
                                     '<c r="C1" t="s"><v>4294967296</v></c><c r="D1" t="s"><v>x</v></c></row>')})
    yield "pass", "xlsx-missing-shared-strings.xlsx", xlsx(strings=None)
    yield "pass", "xlsx-inline-strings-and-rich-runs.xlsx", xlsx(
        sheets={"Targets": sheet_xml('<row r="1"><c r="A1" t="inlineStr"><is><t>plain</t></is></c>'
                                     '<c r="B1" t="inlineStr"><is><r><t>ri</t></r><r><rPr><b/></rPr><t>ch</t></r>'
                                     '<rPh><t>phonetic</t></rPh></is></c><c r="C1" t="s"><v>4</v></c></row>')},
        strings=STRINGS + ["<si><r><t>run </t></r><r><t>two</t></r></si>"])
    yield "pass", "xlsx-error-cells.xlsx", xlsx(
        sheets={"Targets": sheet_xml('<row r="1"><c r="A1" t="e"><v>#N/A</v></c><c r="B1" t="e"><v>#DIV/0!</v></c>'
                                     '<c r="C1" t="e"><v>#NOT-AN-ERROR</v></c><c r="D1" t="e"/></row>')})
    yield "pass", "xlsx-formulas-without-cached-value.xlsx", xlsx(
        sheets={"Targets": sheet_xml('<row r="1"><c r="A1"><f>1+1</f></c><c r="B1" t="str"><f>A1&amp;"x"</f></c>'
                                     '<c r="C1" t="b"><f>TRUE()</f><v>1</v></c><c r="D1"><f>SUM(</f><v></v></c></row>')})
    yield "pass", "xlsx-date1904.xlsx", xlsx(
        workbook_pr='<workbookPr date1904="1"/>',
        sheets={"Targets": sheet_xml('<row r="1"><c r="A1" s="1"><v>0</v></c><c r="B1" s="2"><v>45000.5</v></c>'
                                     '<c r="C1" s="1"><v>-1</v></c></row>')})
    yield "pass", "xlsx-1900-leap-year-bug-serials.xlsx", xlsx(
        sheets={"Targets": sheet_xml('<row r="1"><c r="A1" s="1"><v>59</v></c><c r="B1" s="1"><v>60</v></c>'
                                     '<c r="C1" s="1"><v>61</v></c><c r="D1" s="1"><v>0</v></c>'
                                     '<c r="E1" s="1"><v>2958466</v></c><c r="F1" s="1"><v>1e308</v></c></row>')})
    yield "pass", "xlsx-numbers-stored-as-text.xlsx", xlsx(
        sheets={"Targets": sheet_xml('<row r="1"><c r="A1" t="str"><v>00123</v></c><c r="B1" t="inlineStr"><is><t>'
                                     '1,234.5</t></is></c><c r="C1"><v>not a number</v></c><c r="D1" t="n"><v>1e999</v>'
                                     '</c></row>')})
    yield "pass", "xlsx-custom-number-formats.xlsx", xlsx(
        sheets={"Targets": sheet_xml('<row r="1"><c r="A1" s="2"><v>45000.25</v></c><c r="B1" s="99"><v>1</v></c>'
                                     '<c r="C1" s="-1"><v>2</v></c></row>')})
    yield "pass", "xlsx-dimension-whole-sheet.xlsx", xlsx(
        sheets={"Targets": sheet_xml(SHEET, before='<dimension ref="A1:XFD1048576"/>')})
    yield "fail", "xlsx-row-past-last-row.xlsx", xlsx(
        sheets={"Targets": sheet_xml('<row r="1048577"><c r="A1048577"><v>1</v></c></row>')})
    yield "fail", "xlsx-cell-past-last-column.xlsx", xlsx(
        sheets={"Targets": sheet_xml('<row r="1"><c r="XFE1"><v>1</v></c></row>')})
    yield "fail", "xlsx-cell-reference-with-huge-numbers.xlsx", xlsx(
        sheets={"Targets": sheet_xml('<row r="2"><c r="ZZZZZZZZ2"><v>2</v></c><c r="A99999999999"><v>3</v></c></row>')})
    yield "pass", "xlsx-rows-out-of-order-and-repeated.xlsx", xlsx(
        sheets={"Targets": sheet_xml('<row r="3"><c r="A3"><v>3</v></c></row><row r="1"><c r="A1"><v>1</v></c></row>'
                                     '<row r="3"><c r="B3"><v>33</v></c></row><row r="2"><c r="B2"><v>2</v></c>'
                                     '<c r="A2"><v>22</v></c><c r="B2"><v>222</v></c></row>')})
    yield "pass", "xlsx-cells-and-rows-without-r.xlsx", xlsx(
        sheets={"Targets": sheet_xml('<row><c><v>1</v></c><c><v>2</v></c></row><row><c r="C2"><v>3</v></c><c><v>4'
                                     '</v></c></row>')})
    yield "pass", "xlsx-merged-cells.xlsx", xlsx(
        sheets={"Targets": sheet_xml(SHEET, after='<mergeCells count="2"><mergeCell ref="A1:B2"/>'
                                     '<mergeCell ref="XFD1:A1048576"/></mergeCells>')})
    yield "pass", "xlsx-hidden-very-hidden-and-chart-sheets.xlsx", xlsx(
        sheets={"Shown": sheet_xml(SHEET), "Hidden": sheet_xml(SHEET), "Deep": sheet_xml(SHEET)},
        sheet_attrs={"Hidden": ' state="hidden"', "Deep": ' state="veryHidden"'},
        extra={"xl/chartsheets/sheet1.xml": b"<chartsheet/>"})
    yield "pass", "xlsx-sheet-names-with-quotes-and-unicode.xlsx", xlsx(
        sheets={"It's \"quoted\"": sheet_xml(SHEET), "\u00c5r \u6570\u636e \U0001F600": sheet_xml(SHEET),
                "a$b!c[d]": sheet_xml(SHEET)})
    yield "pass", "xlsx-defined-names-pointing-at-ref-error.xlsx", xlsx(
        workbook_extra='<definedNames><definedName name="Broken">#REF!</definedName><definedName name="Half">'
                       "Targets!#REF!</definedName><definedName name=\"Good\">Targets!$A$1:$B$3</definedName>"
                       '<definedName name="Loop">Loop</definedName></definedNames>')
    parts = xlsx_parts()
    for name, data in parts.items():
        parts[name] = data.replace(NS.encode(), b"http://purl.oclc.org/ooxml/spreadsheetml/main").replace(
            NS_R.encode(), b"http://purl.oclc.org/ooxml/officeDocument/relationships")
    yield "pass", "xlsx-strict-ooxml-namespaces.xlsx", zipped(parts)
    yield "pass", "xlsx-shared-strings-count-lies.xlsx", xlsx(
        extra={"xl/sharedStrings.xml": strings_xml(STRINGS).replace('count="4" uniqueCount="4"',
                                                                    'count="4000000000" uniqueCount="4000000000"')
               .encode()})
    yield "pass", "xlsx-value-with-control-characters.xlsx", xlsx(
        sheets={"Targets": sheet_xml('<row r="1"><c r="A1" t="inlineStr"><is><t>a_x0001_b&#9;c</t></is></c></row>')})

    good = xlsx()
    yield "fail", "xlsx-empty.xlsx", b""
    yield "fail", "xlsx-truncated-zip.xlsx", good[: len(good) // 2]
    yield "fail", "xlsx-text-file-renamed.xlsx", b"Region,Target\r\nNorth,1\r\n"
    yield "fail", "xlsx-password-protected-compound-file.xlsx", compound_file(
        [("EncryptionInfo", b"\x04\x00\x04\x00" + b"\0" * 60), ("EncryptedPackage", b"\x10" * 600)])
    yield "fail", "xlsb-renamed-xlsx.xlsx", zipped({
        "[Content_Types].xml": b'<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                               b'<Override PartName="/xl/workbook.bin" ContentType="application/'
                               b'vnd.ms-excel.sheet.binary.macroEnabled.main"/></Types>',
        "_rels/.rels": (f'<Relationships xmlns="{PKG_R}"><Relationship Id="rId1" Type="{NS_R}/officeDocument" '
                        'Target="xl/workbook.bin"/></Relationships>').encode(),
        "xl/workbook.bin": b"\x83\x01\x00\x84\x01\x00"})
    yield "fail", "xlsx-missing-workbook-part.xlsx", zipped(
        {n: d for n, d in xlsx_parts().items() if n != "xl/workbook.xml"})
    yield "fail", "xlsx-doctype-billion-laughs.xlsx", xlsx(
        sheets={"Targets": '<?xml version="1.0"?><!DOCTYPE worksheet [<!ENTITY a "aaaaaaaaaa">'
                           + "".join(f'<!ENTITY {chr(98 + i)} "{("&" + chr(97 + i) + ";") * 10}">' for i in range(8))
                           + f']><worksheet xmlns="{NS}"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&i;'
                           "</t></is></c></row></sheetData></worksheet>"})
    yield "fail", "xlsx-sheet-xml-truncated.xlsx", xlsx(sheets={"Targets": sheet_xml(SHEET)[:-60]})
    yield "fail", "xlsx-crc-mismatch.xlsx", crc_broken(xlsx_parts())
    # Past the workbook reader's 16 MiB grace before the ratio counts.
    yield "fail", "xlsx-inflate-ratio-over-100-to-1.xlsx", xlsx(
        sheets={"Targets": sheet_xml(SHEET).replace("<sheetData>", "<sheetData>" + " " * (20 << 20))})
    # The workbook reader only looks parts up by name, so an unsafe name is never used.
    entries = [Entry(n.encode(), d) for n, d in xlsx_parts().items()]
    entries.append(Entry(b"../../evil.xml", b"<x/>"))
    yield "pass", "xlsx-zip-entry-name-with-dotdot.xlsx", build(entries)
    # A sheet outside the package is left out of the list.
    parts = xlsx_parts(sheets={"Targets": sheet_xml(SHEET), "Escape": sheet_xml(SHEET)})
    parts["xl/_rels/workbook.xml.rels"] = parts["xl/_rels/workbook.xml.rels"].replace(
        b"worksheets/sheet2.xml", b"../../../../etc/passwd")
    yield "pass", "xlsx-sheet-relationship-outside-package.xlsx", zipped(parts)


def crc_broken(parts):
    entries = [Entry(n.encode(), d) for n, d in parts.items()]
    next(e for e in entries if e.name == b"xl/worksheets/sheet1.xml").crc = 0x01020304
    return build(entries)


def xls_items():
    cells = sst(["Region", "Target", "North"]) 
    sheet = label_sst(0, 0, 0) + label_sst(0, 1, 1) + label_sst(1, 0, 2) + number(1, 1, 310000.0)
    good = biff_book(cells, sheet)
    yield "pass", "xls-shared-strings-and-numbers.xls", xls(good)
    yield "pass", "xls-renamed-xlsx.xlsx", xls(good)
    nested = b"".join(bof(0x0020) for _ in range(2000))
    yield "pass", "xls-2000-nested-bof-records.xls", xls(biff_book(b"", nested + number(0, 0, 1.0)))
    yield "pass", "xls-label-index-past-shared-strings.xls", xls(biff_book(cells, label_sst(0, 0, 99999)))
    yield "fail", "xls-record-past-end.xls", xls(biff_book(b"\xFC\x00\xFF\xFF"))
    yield "fail", "xls-shared-strings-shorter-than-declared.xls", xls(
        biff_book(rec(0x00FC, struct.pack("<II", 100, 100) + struct.pack("<HB", 1, 0) + b"a")))
    yield "fail", "xls-label-longer-than-record.xls", xls(
        biff_book(b"", rec(0x0204, struct.pack("<HHHH", 0, 0, 0, 60000) + b"\x01ab")))
    yield "fail", "xls-sheet-offset-outside-stream.xls", xls(biff_book(b"", number(0, 0, 1.0), sheet_offset=0x7FFFFFF0))
    yield "fail", "xls-password-protected.xls", xls(biff_book(rec(0x002F, struct.pack("<H", 1) + b"\0" * 52),
                                                             number(0, 0, 1.0)))
    yield "fail", "xls-cell-past-last-column.xls", xls(biff_book(b"", number(0, 0xFFFF, 1.0)))
    yield "fail", "xls-old-biff-version.xls", xls(rec(0x0809, struct.pack("<HH", 0x0200, 0x0005)) + rec(0x000A))
    yield "fail", "xls-stream-not-biff.xls", xls(b"\x01" * 600)
    yield "fail", "xls-compound-file-without-workbook-stream.xls", compound_file([("Book1", good)])
    whole = xls(good)
    yield "fail", "xls-truncated-compound-file.xls", whole[:1200]
    patched = bytearray(whole)
    patched[0x2C:0x30] = struct.pack("<I", 0xFFFFFFF0)
    yield "fail", "xls-allocation-table-count-huge.xls", bytes(patched)
    patched = bytearray(whole)
    patched[0x30:0x34] = struct.pack("<I", 0x00FFFFFF)
    yield "fail", "xls-directory-start-past-end.xls", bytes(patched)
    patched = bytearray(whole)
    # The directory's sector (1) points at itself in the allocation table (sector 0).
    patched[512 + 4:512 + 8] = struct.pack("<I", 1)
    yield "fail", "xls-directory-chain-loops.xls", bytes(patched)
    patched = bytearray(whole)
    entry = bytes(patched).index("Workbook".encode("utf-16-le"))
    patched[entry + 0x78:entry + 0x7C] = struct.pack("<I", 0x3FFFFFF0)
    yield "fail", "xls-stream-size-huge.xls", bytes(patched)
    patched = bytearray(whole)
    patched[0x1E:0x20] = struct.pack("<H", 0x1E)
    yield "fail", "xls-sector-shift-huge.xls", bytes(patched)




def hostile_size_items():
    """Sheets whose few cells claim a huge table: a table is the box around the cells a sheet
    holds, so two cells far apart must be refused before the box is built."""
    yield "fail", "xlsx-two-cells-spanning-the-whole-sheet.xlsx", xlsx(
        sheets={"Targets": sheet_xml('<row r="1"><c r="A1"><v>1</v></c></row>'
                                     '<row r="1048576"><c r="XFD1048576"><v>2</v></c></row>')})
    yield "fail", "xlsx-million-empty-cells-in-a-row.xlsx", xlsx(
        sheets={"Targets": sheet_xml('<row r="1">' + "<c/>" * 1000000 + "</row>")})
    # A defined name's range is as wide as it says; only its rows are cut to the last cell held.
    yield "pass", "xlsx-defined-name-over-a-million-empty-cells.xlsx", xlsx(
        sheets={"Targets": sheet_xml('<row r="1"><c r="A1"><v>1</v></c></row><row r="61"><c r="A61"><v>2</v></c></row>')},
        workbook_extra='<definedNames><definedName name="Wide">Targets!$A$1:$XFD$61</definedName></definedNames>')
    # Ten million cells of range from one defined name: the table keeps every column but holds
    # only the values.
    yield "pass", "xlsx-defined-name-as-wide-as-the-sheet-over-610-rows.xlsx", xlsx(
        sheets={"Targets": sheet_xml('<row r="1"><c r="A1"><v>1</v></c></row><row r="610"><c r="A610"><v>2</v></c></row>')},
        workbook_extra='<definedNames><definedName name="Wide">Targets!$A$1:$XFD$610</definedName></definedNames>')
    yield "pass", "xlsx-300000-shared-strings.xlsx", xlsx(strings=STRINGS + ["s"] * 300000)
    yield "pass", "xlsx-merged-range-whole-sheet-from-one-cell.xlsx", xlsx(
        sheets={"Targets": sheet_xml('<row r="1"><c r="A1"><v>1</v></c></row>',
                                     after='<mergeCells count="1"><mergeCell ref="A1:XFD1048576"/></mergeCells>')})
    yield "fail", "xls-two-cells-spanning-the-whole-sheet.xls", xls(
        biff_book(b"", number(0, 0, 1.0) + number(65535, 255, 2.0)))
    yield "fail", "xlsx-two-cells-spanning-16-million.xlsx", xlsx(
        sheets={"Targets": sheet_xml('<row r="1"><c r="A1"><v>1</v></c></row>'
                                     '<row r="65536"><c r="IV65536"><v>2</v></c></row>')})
    yield "pass", "xls-dimensions-record-huge.xls", xls(
        biff_book(b"", rec(0x0200, struct.pack("<IIHHH", 0, 0xFFFFFFFF, 0, 0xFFFF, 0)) + number(0, 0, 1.0)))


def items():
    yield from xlsx_items()
    yield from xls_items()
    yield from hostile_size_items()
