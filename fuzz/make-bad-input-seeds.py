#!/usr/bin/env python3
"""Writes one small seed per bad input the readers must survive into the targets' corpora
(fuzz_<reader>/corpus/bad-*). Run from anywhere; it rewrites only files named bad-*."""
import io
import os
import struct
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    if isinstance(data, str):
        data = data.encode('utf-8')
    with open(os.path.join(HERE, target, 'corpus', 'bad-' + name), 'wb') as f:
        f.write(data)


def read_zip(path):
    with zipfile.ZipFile(path) as z:
        return [(i.filename, z.read(i)) for i in z.infolist()]


def make_zip(entries, method=zipfile.ZIP_DEFLATED):
    out = io.BytesIO()
    with zipfile.ZipFile(out, 'w', method) as z:
        for name, data in entries:
            z.writestr(zipfile.ZipInfo(name, (2026, 1, 1, 0, 0, 0)), data, compress_type=method)
    return out.getvalue()


def stored_zip(entries, flag=0, method=0, crc_of=None, sizes=None, comment=b''):
    """A hand-made zip, so that every header field can lie."""
    out, directory = b'', b''
    for i, (name, data) in enumerate(entries):
        name = name if isinstance(name, bytes) else name.encode('utf-8')
        crc = zlib.crc32(crc_of(data) if crc_of else data)
        size = sizes[i] if sizes else len(data)
        offset = len(out)
        out += struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, flag, method, 0, 0, crc, len(data), size, len(name), 0)
        out += name + data
        directory += struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 20, 20, flag, method, 0, 0, crc, len(data),
                                 size, len(name), 0, 0, 0, 0, 0, offset) + name
    return out + directory + struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, len(entries), len(entries), len(directory),
                                          len(out), len(comment)) + comment


def replace(entries, name, data):
    return [(n, data if n == name else d) for n, d in entries]


def package_seeds():
    base = read_zip(os.path.join(HERE, 'fuzz_package', 'corpus', 'seed-minimal.pptx'))
    parts = dict(base)
    slide = parts['ppt/slides/slide1.xml'].decode()
    rels = parts['ppt/slides/_rels/slide1.xml.rels'].decode()
    plain = make_zip(base)
    put('fuzz_package', 'not-a-zip.pptx', 'This is plain text, not a package.\n')
    put('fuzz_package', 'cfb-named-pptx.pptx', b'\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1' + bytes(504))
    put('fuzz_package', 'junk-before-zip.pptx', b'MZ self-extractor stub' * 8 + plain)
    put('fuzz_package', 'garbage-in-eocd-comment.pptx', stored_zip(base, comment=b'PK\x05\x06garbage'))
    lying = bytearray(stored_zip(base))
    lying[18:22] = struct.pack('<I', 7)  # first local header's compressed size disagrees
    put('fuzz_package', 'central-directory-disagrees.pptx', bytes(lying))
    put('fuzz_package', 'duplicate-entry-names.pptx', stored_zip(base + [('ppt/slides/slide1.xml', b'<x/>')]))
    put('fuzz_package', 'names-differ-in-case.pptx', stored_zip(base + [('PPT/Slides/Slide1.xml', b'<x/>')]))
    for label, name in [('leading-slash', '/etc/passwd'), ('backslash', 'ppt\\slides\\evil.xml'),
                        ('drive-letter', 'C:/evil.xml'), ('nul', 'ppt/a\0b.xml')]:
        put('fuzz_package', 'entry-name-%s.pptx' % label, stored_zip(base + [(name, b'<x/>')]))
    put('fuzz_package', 'entry-name-invalid-utf8.pptx', stored_zip(base + [(b'ppt/\xff\xfe.xml', b'<x/>')], flag=0x800))
    put('fuzz_package', 'entry-name-cp437.pptx', stored_zip(base + [(b'ppt/\x81\x94.xml', b'<x/>')]))
    sizes = [len(d) for _, d in base]
    sizes[10] = 0xFFFFFFF0
    put('fuzz_package', 'declared-size-lies.pptx', stored_zip(base, sizes=sizes))
    # 4 MiB of zeros pack into a few KiB: past the ratio cap once the floor is passed.
    put('fuzz_package', 'inflate-ratio-bomb.pptx', make_zip(base + [('ppt/media/bomb.bin', b'\0' * (4 << 20))]))
    put('fuzz_package', 'many-entries.pptx', make_zip(base + [('ppt/media/e%d.bin' % i, b'') for i in range(600)],
                                                      zipfile.ZIP_STORED))
    z64 = io.BytesIO()
    with zipfile.ZipFile(z64, 'w', zipfile.ZIP_DEFLATED, allowZip64=True) as z:
        for name, data in base:
            with z.open(zipfile.ZipInfo(name, (2026, 1, 1, 0, 0, 0)), 'w', force_zip64=True) as f:
                f.write(data)
    put('fuzz_package', 'zip64-records.pptx', z64.getvalue())
    put('fuzz_package', 'data-descriptors.pptx', stored_zip(base, flag=0x08))
    for label, method in [('deflate64', 9), ('lzma', 14), ('zstd', 93)]:
        put('fuzz_package', 'method-%s.pptx' % label, stored_zip(base, method=method))
    put('fuzz_package', 'crc-mismatch.pptx', stored_zip(base, crc_of=lambda d: d + b'!'))
    put('fuzz_package', 'missing-package-rels.pptx', make_zip([(n, d) for n, d in base if n != '_rels/.rels']))
    strict = [(n, d.replace(b'http://schemas.openxmlformats.org/presentationml/2006/main',
                            b'http://purl.oclc.org/ooxml/presentationml/main')) for n, d in base]
    put('fuzz_package', 'strict-namespaces.pptx', make_zip(strict))
    external = rels.replace('</Relationships>',
                            '<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="file:///etc/passwd" TargetMode="External"/>'
                            '<Relationship Id="rId8" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="http://169.254.169.254/x.png" TargetMode="External"/>'
                            '<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/oleObject" Target="\\\\host\\share\\x.xlsx" TargetMode="External"/>'
                            '<Relationship Id="rId10" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="../../../../outside.png"/>'
                            '</Relationships>')
    picture = ('<p:pic><p:nvPicPr><p:cNvPr id="3" name="Linked"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill>'
               '<a:blip r:link="rId7" r:embed="rId10"/></p:blipFill><p:spPr><a:xfrm><a:off x="0" y="0"/>'
               '<a:ext cx="100" cy="100"/></a:xfrm></p:spPr></p:pic>')
    put('fuzz_package', 'external-targets.pptx',
        make_zip(replace(replace(base, 'ppt/slides/_rels/slide1.xml.rels', external.encode()),
                         'ppt/slides/slide1.xml', slide.replace('</p:spTree>', picture + '</p:spTree>').encode())))
    dup = rels.replace('</Relationships>', rels[rels.index('<Relationship '):rels.index('</Relationships>')] +
                       '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide" Target="slide1.xml"/></Relationships>')
    put('fuzz_package', 'duplicate-and-cyclic-rids.pptx', make_zip(replace(base, 'ppt/slides/_rels/slide1.xml.rels', dup.encode())))
    pres = parts['ppt/presentation.xml'].decode().replace('<p:sldId id="256" r:id="rId3"/>',
                                                          '<p:sldId id="256" r:id="rId3"/><p:sldId id="256" r:id="rId3"/><p:sldId id="257" r:id="rId99"/>')
    put('fuzz_package', 'duplicate-slide-ids.pptx', make_zip(replace(base, 'ppt/presentation.xml', pres.encode())))
    twice = slide.replace('<p:sp>', '<p:sp>', 1)
    body = twice[twice.index('<p:sp>'):twice.index('</p:spTree>')]
    put('fuzz_package', 'duplicate-shape-ids-emu-overflow.pptx',
        make_zip(replace(base, 'ppt/slides/slide1.xml',
                         slide.replace('</p:spTree>', body + '</p:spTree>').replace('x="914400"', 'x="99999999999999"')
                         .replace('cx="2743200"', 'cx="-2147483649"').encode())))
    alt = ('<mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006">'
           '<mc:Choice Requires="unknownns">' + body + '</mc:Choice><mc:Fallback>' + body + '</mc:Fallback></mc:AlternateContent>'
           '<p:extLst><p:ext uri="{00000000-0000-0000-0000-000000000000}"><x:unknown xmlns:x="urn:x"/></p:ext></p:extLst>')
    put('fuzz_package', 'alternate-content-and-extlst.pptx',
        make_zip(replace(base, 'ppt/slides/slide1.xml', slide.replace('</p:spTree>', alt + '</p:spTree>').encode())
                 + [('ppt/unknown/part.bin', b'\x00\x01unknown part kept as it is')]))
    tags = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><p:tagLst xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main">'
            '<p:tag name="MUNDARIX CONNECTION001" val="0&#9;Desc&#10;data.txt&#10;True"/>'
            '<p:tag name="mundarix connection001" val="case collision"/>'
            '<p:tag name="BIG" val="' + 'x' * 70000 + '"/>'
            '<p:tag name="CTRL" val="a&#1;b"/></p:tagLst>')
    tagged = slide.replace('<p:nvPr></p:nvPr>', '<p:nvPr><p:custDataLst><p:tags r:id="rId5"/></p:custDataLst></p:nvPr>')
    tagrels = rels.replace('</Relationships>', '<Relationship Id="rId5" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/tags" Target="../tags/tag1.xml"/></Relationships>')
    ct = parts['[Content_Types].xml'].decode().replace('</Types>', '<Override PartName="/ppt/tags/tag1.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.tags+xml"/></Types>')
    tagged_parts = replace(replace(replace(base, 'ppt/slides/slide1.xml', tagged.encode()),
                                   'ppt/slides/_rels/slide1.xml.rels', tagrels.encode()), '[Content_Types].xml', ct.encode())
    put('fuzz_package', 'tag-values-hostile.pptx', make_zip(tagged_parts + [('ppt/tags/tag1.xml', tags.encode())]))
    put('fuzz_package', 'tag-value-invalid-utf8.pptx',
        make_zip(tagged_parts + [('ppt/tags/tag1.xml', tags.encode().replace(b'case collision', b'\xff\xfe\xc0'))]))
    put('fuzz_package', 'external-entity.pptx', make_zip(replace(base, 'ppt/slides/slide1.xml',
        ('<?xml version="1.0"?><!DOCTYPE p:sld [<!ENTITY x SYSTEM "file:///etc/passwd">]>' + slide[slide.index('<p:sld '):].replace('>x<', '>&x;<')).encode())))
    put('fuzz_package', 'deep-nesting.pptx', make_zip(replace(base, 'ppt/slides/slide1.xml',
        slide.replace('</p:spTree>', '<p:grpSp>' * 3000 + '</p:grpSp>' * 3000 + '</p:spTree>').encode())))
    put('fuzz_package', 'utf16-bom-xml.pptx', make_zip(replace(base, 'ppt/slides/slide1.xml',
        slide.replace('encoding="UTF-8"', 'encoding="UTF-16"').encode('utf-16'))))
    put('fuzz_package', 'nul-in-text.pptx', make_zip(replace(base, 'ppt/slides/slide1.xml',
        slide.replace('>x<', '>a\0b<').encode())))
    put('fuzz_package', 'undeclared-prefix.pptx', make_zip(replace(base, 'ppt/slides/slide1.xml',
        slide.replace('</p:spTree>', '<q:unknown q:a="1"/></p:spTree>').encode())))
    book = make_zip([('[Content_Types].xml', b'<Types/>'), ('xl/workbook.xml', b'<workbook/>')])
    put('fuzz_package', 'nested-package.pptx', make_zip(base + [('ppt/embeddings/Workbook1.xlsx', make_zip([('inner.xlsx', book)]))]))


WORKBOOK_RELS = ('<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                 '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
                 '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>'
                 '<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>')


def whole_workbook(parts_text):
    """The parts seed as a whole .xlsx, as a user's file would hold it."""
    sheet, strings, styles, workbook = parts_text.split('\n--\n')
    entries = [('[Content_Types].xml', '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                '<Default Extension="xml" ContentType="application/xml"/>'
                '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/></Types>'),
               ('_rels/.rels', '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>'),
               ('xl/workbook.xml', workbook), ('xl/_rels/workbook.xml.rels', WORKBOOK_RELS),
               ('xl/worksheets/sheet1.xml', sheet), ('xl/styles.xml', styles)]
    if strings:
        entries.append(('xl/sharedStrings.xml', strings))
    return make_zip([(n, d.encode('utf-8')) for n, d in entries])


def workbook_seeds():
    sheet = '<worksheet><sheetData>%s</sheetData>%s</worksheet>'
    sst = '<sst><si><t>Name</t></si><si><r><t>rich</t></r><r><t> run</t></r></si></sst>'
    styles = ('<styleSheet><numFmts><numFmt numFmtId="164" formatCode="yyyy-mm-dd;@"/><numFmt numFmtId="165" '
              'formatCode="0.00\\ &quot;EUR&quot;"/></numFmts><cellXfs><xf numFmtId="0"/><xf numFmtId="14"/>'
              '<xf numFmtId="164"/><xf numFmtId="165"/></cellXfs></styleSheet>')
    wb = ('<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">%s<sheets>'
          '<sheet name="Sheet1" sheetId="1" r:id="rId1"%s/></sheets>%s</workbook>')

    def parts(rows, extra='', strings=sst, workbook=wb % ('', '', '')):
        return '\n--\n'.join([sheet % (rows, extra), strings, styles, workbook])

    put('fuzz_workbook', 'shared-string-out-of-range.txt', parts('<row r="1"><c r="A1" t="s"><v>99999</v></c></row>'))
    put('fuzz_workbook', 'shared-strings-missing.txt', parts('<row r="1"><c r="A1" t="s"><v>0</v></c></row>', strings=''))
    put('fuzz_workbook', 'inline-and-rich.txt', parts('<row r="1"><c r="A1" t="inlineStr"><is><r><t>a</t></r><r><t>b</t></r></is></c><c r="B1" t="s"><v>1</v></c></row>'))
    put('fuzz_workbook', 'error-cells-and-formulas.txt', parts('<row r="1"><c r="A1" t="e"><v>#N/A</v></c><c r="B1"><f>SUM(A1:A2)</f></c><c r="C1" t="str"><f>A1</f></c></row>'))
    put('fuzz_workbook', 'date-serials-1900-bug.txt', parts('<row r="1"><c r="A1" s="1"><v>60</v></c><c r="B1" s="1"><v>59.999</v></c><c r="C1" s="2"><v>-1</v></c><c r="D1" s="1"><v>2958466</v></c></row>'))
    put('fuzz_workbook', 'date1904.txt', parts('<row r="1"><c r="A1" s="1"><v>0</v></c></row>', workbook=wb % ('<workbookPr date1904="1"/>', '', '')))
    put('fuzz_workbook', 'numbers-as-text-custom-formats.txt', parts('<row r="1"><c r="A1" t="str"><v>007</v></c><c r="B1" s="3"><v>1234.5</v></c><c r="C1" t="n"><v>1e308</v></c><c r="D1"><v>NaN</v></c></row>'))
    put('fuzz_workbook', 'dimension-whole-sheet.txt', parts('<row r="1"><c r="A1"><v>1</v></c></row>', extra='').replace('<worksheet>', '<worksheet><dimension ref="A1:XFD1048576"/>', 1))
    put('fuzz_workbook', 'rows-out-of-order-repeated.txt', parts('<row r="5"><c r="A5"><v>5</v></c></row><row r="2"><c r="A2"><v>2</v></c></row><row r="2"><c r="B2"><v>3</v></c></row><row r="1048577"><c r="A1048577"><v>1</v></c></row>'))
    put('fuzz_workbook', 'cells-without-r-merged.txt', parts('<row><c><v>1</v></c><c><v>2</v></c></row><row><c t="b"><v>1</v></c></row>', extra='<mergeCells><mergeCell ref="A1:B2"/></mergeCells>'))
    put('fuzz_workbook', 'hidden-sheets-odd-names.txt', parts('<row r="1"><c r="A1"><v>1</v></c></row>', workbook=(
        '<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>'
        '<sheet name="O\'Neil &quot;q&quot;" sheetId="1" r:id="rId1" state="hidden"/><sheet name="Ünïcødé 表" sheetId="2" r:id="rId1" state="veryHidden"/>'
        '<sheet name="Chart1" sheetId="3" r:id="rId9"/></sheets><definedNames><definedName name="Broken">#REF!</definedName>'
        '<definedName name="Area">\'O\'\'Neil "q"\'!$A$1:$B$2</definedName><definedName name="Local" localSheetId="0">Sheet1!A1</definedName></definedNames></workbook>')))
    put('fuzz_workbook', 'password-protected-cfb.xlsx', b'\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1' + bytes(8) + b'\x3E\x00\x03\x00\xFE\xFF\x09\x00' + bytes(488))
    put('fuzz_workbook', 'xlsb-renamed.xlsx', make_zip([('[Content_Types].xml', b'<Types/>'), ('xl/workbook.bin', b'\x83\x01\x00'),
                                                        ('xl/worksheets/sheet1.bin', b'\x81\x01\x00')]))
    put('fuzz_workbook', 'doctype-billion-laughs.txt', parts('<row r="1"><c r="A1" t="inlineStr"><is><t>&lol9;</t></is></c></row>').replace(
        '<worksheet>', '<!DOCTYPE worksheet [<!ENTITY lol "lol"><!ENTITY lol2 "&lol;&lol;&lol;&lol;"><!ENTITY lol9 "&lol2;&lol2;&lol2;">]><worksheet>', 1))


    for name in sorted(os.listdir(os.path.join(HERE, 'fuzz_workbook', 'corpus'))):
        if name.startswith('bad-') and name.endswith('.txt'):
            with open(os.path.join(HERE, 'fuzz_workbook', 'corpus', name), encoding='utf-8') as f:
                put('fuzz_workbook', name[4:-4] + '.xlsx', whole_workbook(f.read()))


def text_seeds():
    put('fuzz_text_file', 'ragged-rows.txt', 'a\tb\tc\n1\n1\t2\t3\t4\t5\n')
    put('fuzz_text_file', 'duplicate-blank-headers.txt', 'Name\t\tname\tF3\t\n1\t2\t3\t4\t5\n')
    put('fuzz_text_file', 'nul-bytes.txt', b'a\x00b\tc\n\x00\x00\t1\n')
    put('fuzz_text_file', 'thousands-leading-zeros.txt', 'id;amount\n007;1.234.567,89\n0010;-0,5\n')
    put('fuzz_text_file', 'long-line-no-end.txt', 'x' * 70000)
    put('fuzz_text_file', 'invalid-utf8-then-cp1252.txt', b'caf\xe9\t\x80\x9f\n\xc3\x28\t\xf0\x28\x8c\x28\n')
    put('fuzz_text_file', 'utf16-odd-length.txt', b'\xff\xfea\x00\tb')
    put('fuzz_text_file', 'lone-surrogates-utf16.txt', b'\xff\xfe\x00\xd8a\x00\n\x00\x00\xdc')


def hive_seeds():
    head = 'Windows Registry Editor Version 5.00\r\n\r\n'
    put('fuzz_hive', 'typical.reg', head + '[HKEY_CURRENT_USER\\Software\\Korrin\\KR11ENT]\r\n"Debug"="0"\r\n'
        '"2000FileFormat"="1"\r\n@="default"\r\n"Count"=dword:0000002a\r\n"Bin"=hex:00,01,ff\r\n'
        '"Expand"=hex(2):25,00,54,00,00,00\r\n"Multi"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n'
        '"Q"=hex(b):01,00,00,00,00,00,00,00\r\n"Quote"="a\\"b\\\\c"\r\n\r\n')
    put('fuzz_hive', 'utf16-bom.reg', ('\ufeff' + head + '[HKEY_CURRENT_USER\\Software\\Ü]\r\n"Ä"="ö"\r\n').encode('utf-16-le'))
    put('fuzz_hive', 'key-too-deep.reg', head + '[HKEY_CURRENT_USER\\' + '\\'.join(['k'] * 600) + ']\r\n"v"="1"\r\n')
    put('fuzz_hive', 'name-too-long.reg', head + '[HKEY_CURRENT_USER\\' + 'n' * 300 + ']\r\n"v"="1"\r\n')
    put('fuzz_hive', 'malformed-lines.reg', head + '[HKEY_CURRENT_USER\\A\r\n"unterminated=\r\n"d"=dword:xyz\r\n"h"=hex:zz,1\r\n'
        '[-HKEY_CURRENT_USER\\A]\r\n[HKEY_LOCAL_MACHINE\\Other]\r\n"x"="y"\r\n"long"=hex:01,\\\r\n  02,03\r\n')
    put('fuzz_hive', 'other-root-lf-only.reg', head.replace('\r\n', '\n') + '[HKEY_LOCAL_MACHINE\\Software\\Classes\\KR11ENT.Application]\n@="x"\n')
    put('fuzz_hive', 'nul-and-invalid-utf8.reg', (head + '[HKEY_CURRENT_USER\\A\x00B]\r\n"v"="\xff"\r\n').encode('latin-1'))


def tag_seeds():
    def rec(kind, text):
        return bytes([kind]) + (text.encode('utf-8') if isinstance(text, str) else text)
    put('fuzz_tag_records', 'connection-text-file.tag', rec(0, '0\nSales\nsales.txt\nTrue\n'))
    put('fuzz_tag_records', 'connection-database-tabs.tag', rec(0, '1\tDB\tDriver={SQLite3};Database=x.db\tSELECT * FROM t WHERE a=\'##FILTER=002;A##\'\t\t30\t'))
    put('fuzz_tag_records', 'connection-workbook.tag', rec(0, '2\nBook\nbook.xlsx\nSheet1$\nFalse\nA1:C9\n'))
    put('fuzz_tag_records', 'connection-control-chars.tag', rec(0, '0\n\x01\x02\nname\ttab\nmaybe'))
    put('fuzz_tag_records', 'connection-invalid-utf8.tag', rec(0, b'0\n\xff\xfe\n\xc0\x80\n'))
    put('fuzz_tag_records', 'slide-and-scroll.tag', rec(1, '-1\n0\n'))
    put('fuzz_tag_records', 'scroll-record.tag', rec(1, 'True\n5\n3000\nTrue\n2\n'))
    put('fuzz_tag_records', 'format-currency.tag', rec(2, '2\n2\n1\n€\n3\x001234.5'))
    put('fuzz_tag_records', 'format-date-index.tag', rec(2, '3\n99999999999\x0045000.25'))
    put('fuzz_tag_records', 'column-format.tag', rec(3, 'AMOUNT\n6\n#,##0.00;[Red]-#,##0.00\x00-12.5'))
    put('fuzz_tag_records', 'schedule.tag', rec(4, '01012026\n12312026\n\nTrue\n08:00\n17:30\n\nTrue\nFalse\nTrue\nTrue\nTrue\nTrue\nTrue\nFalse\n1'))
    put('fuzz_tag_records', 'schedule-bad-dates.tag', rec(4, '02302026\t99999999\t\t1e400\t25:61\t-1:00'))
    put('fuzz_tag_records', 'shape-records.tag', rec(5, '5\x00007\x00AMOUNT\x003\x00General Date\x00pics\x00.png\x00-1\x002\x00B\x00-1\x000\x00' +
                                                      '2\n2\n1\n$\n0\x00AMOUNT\n6\n0.0\x00C5:F20'))
    put('fuzz_tag_records', 'shape-records-huge-value.tag', rec(5, 'x' * 60000 + '\x00\t\n\x01'))
    put('fuzz_tag_records', 'linked-source.tag', rec(6, '../../etc/passwd\n2026-01-01T00:00:00\n3'))
    put('fuzz_tag_records', 'linked-source-url.tag', rec(6, 'http://169.254.169.254/latest\tnot a stamp\tNaN'))


if __name__ == '__main__':
    package_seeds()
    workbook_seeds()
    text_seeds()
    hive_seeds()
    tag_seeds()
