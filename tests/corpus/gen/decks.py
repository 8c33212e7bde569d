"""Presentations (.pptx) for the package reader: damaged containers, hostile names and sizes,
odd relationships, tags and XML. Each starts from one of the decks in base/ (a minimal one,
and the bundled example with its chart, embedded workbook, picture and tags) and changes one
thing."""
import os
import re
import struct

import books
from ziplib import Entry, build, compound_file

BASE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "base")
CT_TAGS = "application/vnd.openxmlformats-officedocument.presentationml.tags+xml"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
NS_P = "http://schemas.openxmlformats.org/presentationml/2006/main"
NS_A = "http://schemas.openxmlformats.org/drawingml/2006/main"


def load(deck):
    folder = os.path.join(BASE, deck)
    with open(os.path.join(folder, "ORDER")) as f:
        order = [line.strip() for line in f if line.strip()]
    parts = {}
    for name in order:
        with open(os.path.join(folder, name), "rb") as f:
            parts[name] = f.read()
    return parts


def entries(parts, method=8):
    return [Entry(name.encode(), data, method=method) for name, data in parts.items()]


def pack(parts, method=8, **kw):
    return build(entries(parts, method), **kw)


def minimal():
    return load("minimal-deck")


def sales():
    return load("sales-deck")


def sub(parts, name, old, new, count=1):
    text = parts[name]
    assert old in text, (name, old)
    parts[name] = text.replace(old, new, count)
    return parts


def add_override(parts, part_name, content_type):
    return sub(parts, "[Content_Types].xml", b"</Types>",
               f'<Override PartName="/{part_name}" ContentType="{content_type}"/></Types>'.encode())


def add_rel(parts, rels_name, rid, rel_type, target, external=False):
    mode = ' TargetMode="External"' if external else ""
    return sub(parts, rels_name, b"</Relationships>",
               f'<Relationship Id="{rid}" Type="{REL}/{rel_type}" Target="{target}"{mode}/></Relationships>'.encode())


def tag_part(pairs):
    tags = "".join(f'<p:tag name="{n}" val="{v}"/>' for n, v in pairs)
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<p:tagLst xmlns:a="{NS_A}" '
            f'xmlns:r="{REL}" xmlns:p="{NS_P}">{tags}</p:tagLst>').encode()


def with_shape_tags(parts, tag_bytes, part_name="ppt/tags/tag1.xml"):
    """The minimal deck's text box with a tags part of the given bytes."""
    sub(parts, "ppt/slides/slide1.xml", b"<p:nvPr></p:nvPr>",
        b'<p:nvPr><p:custDataLst><p:tags r:id="rId9"/></p:custDataLst></p:nvPr>')
    add_rel(parts, "ppt/slides/_rels/slide1.xml.rels", "rId9", "tags", "../" + part_name[len("ppt/"):])
    add_override(parts, part_name, CT_TAGS)
    parts[part_name] = tag_bytes
    return parts


def with_slide_body(parts, extra_shape_xml):
    """The minimal deck's slide with more shape XML after the text box."""
    return sub(parts, "ppt/slides/slide1.xml", b"</p:spTree>", extra_shape_xml + b"</p:spTree>")


def picture(rid, name="Picture", shape_id=3):
    return (f'<p:pic><p:nvPicPr><p:cNvPr id="{shape_id}" name="{name}"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr>'
            f'<p:blipFill><a:blip r:link="{rid}"/><a:stretch><a:fillRect/></a:stretch></p:blipFill>'
            f'<p:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="914400" cy="914400"/></a:xfrm>'
            f'<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></p:spPr></p:pic>').encode()


def text_box(shape_id, name, x="0", y="0", cx="914400", cy="914400", text="t"):
    return (f'<p:sp><p:nvSpPr><p:cNvPr id="{shape_id}" name="{name}"/><p:cNvSpPr txBox="1"/><p:nvPr/></p:nvSpPr>'
            f'<p:spPr><a:xfrm><a:off x="{x}" y="{y}"/><a:ext cx="{cx}" cy="{cy}"/></a:xfrm>'
            f'<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></p:spPr><p:txBody><a:bodyPr/><a:lstStyle/>'
            f'<a:p><a:r><a:rPr lang="en-US"/><a:t>{text}</a:t></a:r></a:p></p:txBody></p:sp>').encode()


def zip_items():
    good = pack(minimal())
    yield "fail", "empty.pptx", b""
    yield "fail", "truncated-zip.pptx", good[: len(good) // 2]
    yield "fail", "zip-end-record-only.pptx", build([])
    yield "fail", "text-file-named-pptx.pptx", b"Name\tValue\r\nNorth\t1\r\n"
    yield "fail", "encrypted-ooxml-compound-file.pptx", compound_file(
        [("EncryptionInfo", b"\x04\x00\x04\x00" + b"\0" * 60), ("EncryptedPackage", b"\x10" * 600)])
    yield "fail", "legacy-ppt-compound-file.pptx", compound_file(
        [("PowerPoint Document", b"\0" * 600), ("Current User", b"\0" * 60)])

    # Junk before the archive, as a self-extractor's stub, with offsets that do and do not count it.
    stub = b"MZ" + b"\x90" * 1022
    yield "pass", "self-extractor-stub-before-zip.pptx", pack(minimal(), prefix=stub)
    yield "fail", "junk-before-zip-offsets-not-counting-it.pptx", pack(minimal(), prefix=stub, adjust_offsets=False)
    yield "pass", "end-record-comment-with-garbage.pptx", pack(minimal(), comment=b"\x00\xffPK\x05\x06 not an end record")

    # The central directory disagrees with the local headers.
    es = entries(minimal())
    es[-1].local_name = b"ppt/theme/theme9.xml"
    yield "fail", "central-directory-name-differs-from-local.pptx", build(es)
    es = entries(minimal())
    next(e for e in es if e.name == b"ppt/slides/slide1.xml").local_size = 5
    yield "fail", "central-directory-size-differs-from-local.pptx", build(es)

    # Repeated names.
    es = entries(minimal())
    es.append(Entry(b"ppt/slides/slide1.xml", b"<p:sld/>"))
    yield "fail", "duplicate-entry-name.pptx", build(es)
    es = entries(minimal())
    es.append(Entry(b"PPT/Slides/Slide1.XML", b"<p:sld/>"))
    yield "fail", "entry-names-differing-only-in-case.pptx", build(es)

    # Unsafe names, each as an extra entry beside a sound deck.
    for fault, name in [
        ("zip-entry-name-with-dotdot", b"../../evil.xml"),
        ("zip-entry-name-with-dotdot-inside", b"ppt/../../evil.xml"),
        ("zip-entry-name-absolute", b"/etc/evil.xml"),
        ("zip-entry-name-with-backslash", b"ppt\\..\\..\\evil.xml"),
        ("zip-entry-name-with-drive-letter", b"C:/evil.xml"),
        ("zip-entry-name-invalid-utf8", b"ppt/\xc3\x28evil.xml"),
    ]:
        es = entries(minimal())
        es.append(Entry(name, b"<x/>"))
        yield "fail", fault + ".pptx", build(es)
    # Part names are ASCII URIs: a CP437 name (no UTF-8 flag) is no part name either.
    es = entries(minimal())
    es.append(Entry(b"ppt/media/m\x81nchen.bin", b"data", flags=0))
    yield "fail", "zip-entry-name-cp437-without-utf8-flag.pptx", build(es)
    # libzip reads a NUL in a name as a blank: the part is "ppt/media/extra .xml", and is saved
    # so; a NUL cannot hide what follows it from the name checks.
    es = entries(minimal())
    es.append(Entry(b"ppt/media/extra\x00.xml", b"<x/>"))
    yield "pass", "zip-entry-name-with-nul.pptx", build(es)
    es = entries(minimal())
    es.append(Entry(b"ppt/media/extra.xml\x00/../../evil.xml", b"<x/>"))
    yield "fail", "zip-entry-name-with-nul-before-dotdot.pptx", build(es)

    # Sizes that lie.
    es = entries(minimal())
    e = next(e for e in es if e.name == b"ppt/slides/slide1.xml")
    e.size = e.local_size = 40
    # The checksum covers what really inflates, so the size is only a hint: the part reads whole.
    yield "pass", "declared-size-smaller-than-inflated.pptx", build(es)
    es = entries(minimal())
    e = next(e for e in es if e.name == b"ppt/slides/slide1.xml")
    e.size = e.local_size = 0xFFFFFFF0
    yield "fail", "declared-size-near-4-gib.pptx", build(es)
    es = entries(minimal())
    e = next(e for e in es if e.name == b"ppt/presentation.xml")
    e.crc = 0x12345678
    yield "fail", "crc-mismatch.pptx", build(es)

    # Parts no reader needs, which a save copies as they are packed: their damage refuses the
    # save. Each goes first, so that a packed size claimed too large still ends before the
    # central directory.
    def unread_first(entry):
        es = entries(minimal())
        es.insert(0, entry)
        return es

    es = entries(minimal())
    theme = next(e for e in es if e.name == b"ppt/theme/theme1.xml")
    es.remove(theme)
    es.insert(0, theme)
    flipped = bytearray(build(es))
    middle = 30 + len(theme.name) + len(theme.packed) // 2
    for i in range(middle, middle + 8):
        flipped[i] ^= 0x5A
    yield "fail", "unread-part-deflate-bytes-flipped.pptx", bytes(flipped)
    clip = b"CLIP" + bytes(range(256)) * 20
    yield "fail", "unread-part-crc-mismatch.pptx", build(unread_first(Entry(b"ppt/media/clip.bin", clip, method=0, crc=0x12345678)))
    text = b"<clip>" + b"0123456789" * 500 + b"</clip>"
    e = Entry(b"ppt/media/clip.xml", text)
    build([e])  # fills in the packed bytes
    e.packed_size = len(e.packed) + 4
    yield "fail", "unread-part-packed-size-too-large.pptx", build(unread_first(e))
    e = Entry(b"ppt/media/clip.xml", text)
    e.size = e.local_size = len(text) + 1
    yield "fail", "unread-part-size-too-large.pptx", build(unread_first(e))
    yield "fail", "unread-part-unknown-method.pptx", build(unread_first(Entry(b"ppt/media/clip.bin", clip, method=97)))

    # Bytes after the end record (as some downloads have) are no part of the archive.
    yield "pass", "one-byte-after-end-record.pptx", pack(minimal()) + b"\n"
    yield "pass", "bytes-after-end-record-comment.pptx", pack(minimal(), comment=b"a note") + b"\0\0\0"

    # A second archive after the deck's own, its slide changed (offsets counting the deck before
    # it): other zip readers read the file by its last end record, and so does this one; where
    # that record does not open (its comment is not there), the file is refused, never read as
    # the deck before it.
    changed = sub(minimal(), "ppt/slides/slide1.xml", b"<a:t>x</a:t>", b"<a:t>changed</a:t>")
    yield "pass", "second-archive-after-the-deck.pptx", pack(changed, prefix=good)
    claims_comment = bytearray(pack(changed, prefix=good))
    claims_comment[-2:] = struct.pack("<H", 10)
    yield "fail", "second-archive-after-the-deck-claiming-a-missing-comment.pptx", bytes(claims_comment)

    # A part nothing reads, which a save only copies, inflating far past its packed size:
    # 64 MiB of zeros in about 64 KiB.
    yield "fail", "unread-part-inflate-ratio-over-100-to-1.pptx", build(
        unread_first(Entry(b"ppt/media/zeros.bin", bytes(64 << 20))))

    # Inflating far beyond its packed size: 8 MiB of blanks in the slide.
    parts = minimal()
    sub(parts, "ppt/slides/slide1.xml", b"<p:cSld>", b"<p:cSld>" + b" " * (8 << 20))
    yield "fail", "inflate-ratio-over-100-to-1.pptx", pack(parts)
    # The same packed bytes listed under many names (an overlapping-entry bomb).
    es = entries(minimal())
    slide = next(e for e in es if e.name == b"ppt/slides/slide1.xml")
    build(es)  # fills in the packed bytes
    at = 0
    for e in es:
        if e is slide:
            break
        at += 30 + len(e.name) + len(e.packed)
    many = [Entry(f"ppt/media/bomb{i}.xml".encode(), slide.data, offset=at) for i in range(300)]
    yield "fail", "overlapping-entries-bomb.pptx", build(es, central_entries=es + many)
    # The end record claims more entries than any deck has.
    yield "fail", "end-record-claims-60000-entries.pptx", pack(minimal(), total_entries=60000)

    # Sound archives written another way.
    es = entries(minimal())
    for e in es:
        e.zip64 = True
    yield "pass", "zip64-records.pptx", build(es, zip64_end=True)
    es = entries(minimal())
    for e in es:
        e.descriptor = True
    yield "pass", "data-descriptors.pptx", build(es)
    yield "pass", "all-entries-stored.pptx", pack(minimal(), method=0)

    # Methods the reader does not have, on a part it needs.
    for fault, method in [("deflate64", 9), ("lzma", 14), ("zstd", 93), ("bzip2", 12)]:
        es = entries(minimal())
        e = next(e for e in es if e.name == b"ppt/slides/slide1.xml")
        e.method = method
        yield "fail", f"unsupported-method-{fault}.pptx", build(es)


def opc_items():
    parts = minimal()
    del parts["[Content_Types].xml"]
    yield "fail", "missing-content-types.pptx", pack(parts)
    parts = minimal()
    del parts["_rels/.rels"]
    yield "fail", "missing-package-relationships.pptx", pack(parts)
    parts = minimal()
    del parts["ppt/presentation.xml"]
    yield "fail", "missing-presentation-part.pptx", pack(parts)
    parts = minimal()
    del parts["ppt/slideMasters/slideMaster1.xml"]
    yield "pass", "missing-slide-master.pptx", pack(parts)
    parts = minimal()
    parts["ppt/slides/slide1.xml"] = parts["ppt/slides/slide1.xml"][:-40]
    yield "fail", "truncated-slide-xml.pptx", pack(parts)
    parts = minimal()
    parts["ppt/slideLayouts/slideLayout2.xml"] = parts["ppt/slideLayouts/slideLayout2.xml"][:300]
    yield "fail", "truncated-slide-layout-xml.pptx", pack(parts)
    parts = minimal()
    parts["ppt/slides/_rels/slide1.xml.rels"] = b"<Relationships><Relationship Id="
    yield "fail", "truncated-slide-relationships.pptx", pack(parts)
    parts = with_shape_tags(minimal(), tag_part([("A", "1"), ("B", "2")])[:-30])
    yield "fail", "truncated-tags-part.pptx", pack(parts)

    # Strict OOXML: the same deck in the ISO namespaces.
    parts = minimal()
    for name, data in parts.items():
        if name.endswith(".xml") or name.endswith(".rels"):
            data = data.replace(b"http://schemas.openxmlformats.org/presentationml/2006/main",
                                b"http://purl.oclc.org/ooxml/presentationml/main")
            data = data.replace(b"http://schemas.openxmlformats.org/drawingml/2006/main",
                                b"http://purl.oclc.org/ooxml/drawingml/main")
            data = data.replace(b"http://schemas.openxmlformats.org/officeDocument/2006/relationships",
                                b"http://purl.oclc.org/ooxml/officeDocument/relationships")
            parts[name] = data
    yield "pass", "strict-ooxml-namespaces.pptx", pack(parts)

    # Relationship targets: read, never fetched or followed out of the package.
    rels = "ppt/slides/_rels/slide1.xml.rels"
    for fault, target, external in [
        ("relationship-target-outside-package", "../../../../etc/passwd", False),
        ("relationship-target-absolute-uri", "http://127.0.0.1:9/picture.png", False),
        ("external-picture-file-uri", "file:///etc/passwd", True),
        ("external-picture-http", "http://127.0.0.1:9/picture.png", True),
        ("external-picture-unc-share", "\\\\host\\share\\picture.png", True),
    ]:
        parts = minimal()
        add_rel(parts, rels, "rId7", "image", target, external)
        with_slide_body(parts, picture("rId7"))
        yield "pass", fault + ".pptx", pack(parts)
    parts = minimal()
    add_rel(parts, rels, "rId7", "oleObject", "\\\\host\\share\\book.xlsx", True)
    with_slide_body(parts, b'<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="3" name="Linked"/><p:cNvGraphicFramePr/>'
                           b'<p:nvPr/></p:nvGraphicFramePr><p:xfrm><a:off x="0" y="0"/><a:ext cx="914400" cy="914400"/>'
                           b'</p:xfrm><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/presentationml/2006/ole">'
                           b'<p:oleObj progId="Excel.Sheet.12" r:id="rId7"><p:link updateAutomatic="1"/></p:oleObj>'
                           b'</a:graphicData></a:graphic></p:graphicFrame>')
    yield "pass", "external-ole-link-unc-share.pptx", pack(parts)

    # rIds that point nowhere, repeat or loop.
    parts = minimal()
    with_slide_body(parts, picture("rId99"))
    yield "pass", "dangling-relationship-id.pptx", pack(parts)
    parts = minimal()
    add_rel(parts, rels, "rId1", "image", "../media/none.png")
    yield "pass", "relationships-part-repeats-an-id.pptx", pack(parts)
    parts = minimal()
    add_rel(parts, rels, "rId7", "slide", "slide1.xml")
    add_rel(parts, "ppt/slideLayouts/_rels/slideLayout2.xml.rels", "rId7", "slide", "../slides/slide1.xml")
    yield "pass", "cyclic-relationships.pptx", pack(parts)
    parts = minimal()
    sub(parts, "ppt/presentation.xml", b'<p:sldId id="256" r:id="rId3"/>',
        b'<p:sldId id="256" r:id="rId3"/><p:sldId id="257" r:id="rId77"/>')
    yield "pass", "slide-list-points-at-missing-part.pptx", pack(parts)
    parts = minimal()
    add_rel(parts, "ppt/_rels/presentation.xml.rels", "rId8", "slide", "slides/slide9.xml")
    sub(parts, "ppt/presentation.xml", b'<p:sldId id="256" r:id="rId3"/>',
        b'<p:sldId id="256" r:id="rId3"/><p:sldId id="257" r:id="rId8"/>')
    yield "pass", "slide-relationship-to-missing-part.pptx", pack(parts)
    parts = minimal()
    sub(parts, "ppt/presentation.xml", b'<p:sldId id="256" r:id="rId3"/>',
        b'<p:sldId id="256" r:id="rId3"/><p:sldId id="256" r:id="rId3"/>')
    yield "pass", "duplicate-slide-ids.pptx", pack(parts)
    parts = minimal()
    with_slide_body(parts, text_box(2, "Box") + text_box(2, "Box"))
    yield "pass", "duplicate-shape-ids.pptx", pack(parts)
    parts = minimal()
    with_slide_body(parts, text_box(3, "Far", x="99999999999", y="-99999999999", cx="4294967296", cy="-1"))
    yield "pass", "emu-values-overflowing-int32.pptx", pack(parts)
    parts = minimal()
    sub(parts, "ppt/presentation.xml", b'cx="9144000" cy="6858000"', b'cx="2147483647000" cy="-5"')
    yield "pass", "slide-size-overflowing-int32.pptx", pack(parts)

    # What the reader does not know round-trips unchanged.
    parts = minimal()
    with_slide_body(parts, b'<mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" '
                           b'xmlns:z9="urn:unknown"><mc:Choice Requires="z9"><z9:thing/></mc:Choice><mc:Fallback>'
                           + text_box(3, "Fallback") + b"</mc:Fallback></mc:AlternateContent>")
    yield "pass", "alternate-content-unknown-requires.pptx", pack(parts)
    parts = minimal()
    sub(parts, "ppt/presentation.xml", b"</p:presentation>",
        b'<p:extLst><p:ext uri="{00000000-0000-0000-0000-000000000000}"><z:x xmlns:z="urn:z">keep</z:x></p:ext>'
        b"</p:extLst></p:presentation>")
    yield "pass", "unknown-extension-list.pptx", pack(parts)
    parts = minimal()
    parts["custom/unknown-part.bin"] = bytes(range(256)) * 4
    parts["customXml/item1.xml"] = b'<?xml version="1.0"?><root xmlns="urn:unknown"><v>1</v></root>'
    add_override(parts, "custom/unknown-part.bin", "application/x-unknown")
    yield "pass", "unknown-parts.pptx", pack(parts)

    # A chart's embedded workbook: damaged, and itself holding a package.
    parts = sales()
    book = parts["ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx"]
    parts["ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx"] = book[: len(book) // 2]
    yield "pass", "chart-embedded-workbook-truncated.pptx", pack(parts)
    parts = sales()
    inner = pack(minimal())
    parts["ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx"] = books.xlsx(extra={"xl/embeddings/deck.pptx": inner})
    yield "pass", "chart-embedded-workbook-holding-a-package.pptx", pack(parts)
    parts = sales()
    parts["ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx"] = b"not a workbook at all"
    yield "pass", "chart-embedded-workbook-not-a-zip.pptx", pack(parts)
    parts = sales()
    yield "pass", "example-deck-with-chart-tags-and-picture.pptx", pack(parts)


def tag_items():
    def tagged(pairs_or_bytes):
        data = pairs_or_bytes if isinstance(pairs_or_bytes, bytes) else tag_part(pairs_or_bytes)
        return pack(with_shape_tags(minimal(), data))

    yield "pass", "tag-value-huge.pptx", tagged([("HUGE", "x" * (600 << 10))])
    yield "pass", "tag-value-with-tab-and-line-feed.pptx", tagged([("A", "one&#9;two&#10;three&#13;")])
    yield "pass", "tag-value-with-control-character-reference.pptx", tagged([("A", "a&#1;b")])
    yield "pass", "tag-value-invalid-utf8.pptx", tag_invalid_utf8()
    yield "pass", "tag-names-colliding-without-case.pptx", tagged([("Name", "1"), ("NAME", "2"), ("name", "3")])
    yield "pass", "tag-part-without-tags.pptx", tagged([])
    # Another editor dropped the tags part but kept the reference.
    parts = with_shape_tags(minimal(), b"")
    del parts["ppt/tags/tag1.xml"]
    yield "pass", "tags-part-lost-by-another-editor.pptx", pack(parts)
    yield "fail", "tag-part-not-xml.pptx", tagged(b"\x00\x01\x02 not xml")


def tag_invalid_utf8():
    return pack(with_shape_tags(minimal(), tag_part([("A", "caf\xe9")]).replace("caf\xe9".encode(), b"caf\xe9\xff")))


def xml_items():
    def slide_with(prolog=b"", body=b""):
        parts = minimal()
        slide = parts["ppt/slides/slide1.xml"]
        decl_end = slide.index(b"?>") + 2
        slide = slide[:decl_end] + prolog + slide[decl_end:]
        parts["ppt/slides/slide1.xml"] = slide.replace(b"<a:t>x</a:t>", b"<a:t>" + body + b"</a:t>")
        return parts

    laughs = b"<!DOCTYPE p:sld [<!ENTITY l0 \"ha\">" + b"".join(
        f'<!ENTITY l{i} "{("&l" + str(i - 1) + ";") * 10}">'.encode() for i in range(1, 10)) + b"]>"
    yield "fail", "doctype-billion-laughs.pptx", pack(slide_with(laughs, b"&l9;"))
    quadratic = b'<!DOCTYPE p:sld [<!ENTITY big "' + b"x" * 20000 + b'">]>'
    yield "fail", "doctype-quadratic-blowup.pptx", pack(slide_with(quadratic, b"&big;" * 2000))
    external = b'<!DOCTYPE p:sld [<!ENTITY ext SYSTEM "file:///etc/passwd">]>'
    yield "fail", "doctype-external-entity.pptx", pack(slide_with(external, b"&ext;"))
    yield "fail", "doctype-without-entities.pptx", pack(slide_with(b"<!DOCTYPE p:sld>"))
    yield "fail", "xml-nesting-100k-deep.pptx", pack(minimal() | {"ppt/slides/slide1.xml": deep_slide(100000)})
    yield "fail", "xml-nesting-deep-inflating-past-ratio-floor.pptx", pack(
        minimal() | {"ppt/slides/slide1.xml": deep_slide(400000)})
    yield "pass", "xml-text-900k-characters.pptx", pack(slide_with(body=b"y" * (900 << 10)))
    yield "pass", "xml-attribute-900k-characters.pptx", pack(
        minimal() | {"ppt/slides/slide1.xml": minimal()["ppt/slides/slide1.xml"].replace(
            b'name="Box"', b'name="' + b"n" * (900 << 10) + b'"')})
    parts = minimal()
    text = parts["ppt/slides/slide1.xml"].decode("utf-8").replace('encoding="UTF-8"', 'encoding="UTF-16"')
    parts["ppt/slides/slide1.xml"] = b"\xff\xfe" + text.encode("utf-16-le")
    yield "pass", "xml-part-utf16-with-bom.pptx", pack(parts)
    yield "fail", "xml-nul-character-in-text.pptx", pack(slide_with(body=b"a\x00b"))
    yield "pass", "xml-undeclared-prefix.pptx", pack(slide_with(body=b"</a:t><zz:unknown/><a:t>"))
    yield "fail", "xml-not-well-formed-slide.pptx", pack(slide_with(body=b"</a:p>"))


def deep_slide(depth):
    head = minimal()["ppt/slides/slide1.xml"].split(b"<p:cSld>")[0]
    return head + b"<p:cSld><p:spTree>" + b"<a:g>" * depth + b"</a:g>" * depth + b"</p:spTree></p:cSld></p:sld>"


def table_frame(grid, rows, shape_id=3):
    """A table shape; grid is the gridCol list, rows a list of rows of (text, extra tc attributes)."""
    cols = "".join(f'<a:gridCol w="{w}"/>' for w in grid)
    trs = ""
    for row in rows:
        tcs = "".join(f'<a:tc{attrs}><a:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr lang="en-US"/><a:t>{text}</a:t>'
                      f'</a:r></a:p></a:txBody><a:tcPr/></a:tc>' for text, attrs in row)
        trs += f'<a:tr h="370840">{tcs}</a:tr>'
    return (f'<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="{shape_id}" name="Table"/><p:cNvGraphicFramePr/><p:nvPr/>'
            f'</p:nvGraphicFramePr><p:xfrm><a:off x="0" y="0"/><a:ext cx="2000000" cy="800000"/></p:xfrm><a:graphic>'
            f'<a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/table"><a:tbl><a:tblGrid>{cols}'
            f'</a:tblGrid>{trs}</a:tbl></a:graphicData></a:graphic></p:graphicFrame>').encode()


def model_items():
    """Shapes, tables, charts and text whose numbers and structure are hostile."""
    cell = ("v", "")
    for fault, frame in [
        ("table-grid-span-huge", table_frame([914400] * 2, [[("a", ' gridSpan="2147483647"'), cell], [cell, cell]])),
        ("table-row-span-huge", table_frame([914400] * 2, [[("a", ' rowSpan="2147483647"'), cell], [cell, cell]])),
        ("table-spans-negative-and-zero", table_frame([914400] * 2, [[("a", ' gridSpan="-3" rowSpan="0"'), cell],
                                                                     [("b", ' hMerge="1" vMerge="1"'), cell]])),
        ("table-rows-wider-than-grid", table_frame([914400], [[cell, cell, cell], [cell]])),
        ("table-without-grid-columns", table_frame([], [[cell, cell]])),
        ("table-without-rows", table_frame([914400, 914400], [])),
        ("table-merged-cells-only", table_frame([914400] * 2, [[("a", ' hMerge="1"'), ("b", ' hMerge="1"')],
                                                               [("c", ' vMerge="1"'), ("d", ' vMerge="1"')]])),
        ("table-column-width-overflowing", table_frame(["99999999999999", "-1"], [[cell, cell]])),
    ]:
        yield "pass", fault + ".pptx", pack(with_slide_body(minimal(), frame))

    def chart(old, new, count=1):
        parts = sales()
        sub(parts, "ppt/charts/chart1.xml", old.encode(), new.encode(), count)
        return pack(parts)

    yield "pass", "chart-cache-point-count-huge.pptx", chart('<c:ptCount val="2"/>', '<c:ptCount val="2147483647"/>', 2)
    yield "pass", "chart-cache-point-index-past-count.pptx", chart('<c:pt idx="1">', '<c:pt idx="4000000000">', 2)
    yield "pass", "chart-cache-point-index-negative.pptx", chart('<c:pt idx="1">', '<c:pt idx="-1">', 2)
    yield "pass", "chart-formula-range-whole-sheet.pptx", chart("Sheet1!$B$2:$B$3", "Sheet1!$A$1:$XFD$1048576")
    yield "pass", "chart-formula-not-a-range.pptx", chart("Sheet1!$A$2:$A$3", "'no such sheet'!#REF!:!!")
    parts = sales()
    parts["ppt/charts/chart1.xml"] = re.sub(rb"<c:ser>.*?</c:ser>", b"", parts["ppt/charts/chart1.xml"])
    yield "pass", "chart-without-series.pptx", pack(parts)
    parts = sales()
    del parts["ppt/charts/chart1.xml"]
    yield "pass", "chart-part-missing.pptx", pack(parts)

    # Groups nested beyond what positions are resolved through, still within the XML depth cap.
    group = b'<p:grpSp><p:nvGrpSpPr><p:cNvPr id="9" name="G"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr><a:xfrm>' \
            b'<a:off x="10" y="10"/><a:ext cx="0" cy="0"/><a:chOff x="5" y="5"/><a:chExt cx="0" cy="0"/></a:xfrm>' \
            b'</p:grpSpPr>'
    yield "pass", "groups-nested-100-deep-with-zero-extents.pptx", pack(
        with_slide_body(minimal(), group * 100 + text_box(3, "Inner") + b"</p:grpSp>" * 100))

    # Text whose numbers are hostile.
    parts = minimal()
    sub(parts, "ppt/slides/slide1.xml", b"<a:p><a:r>",
        b'<a:p><a:pPr lvl="2147483647" marL="-2147483648" indent="99999999999"><a:buFont typeface="Wingdings"/>'
        b'<a:buAutoNum type="romanUcPeriod" startAt="2147483647"/></a:pPr><a:r>')
    sub(parts, "ppt/slides/slide1.xml", b'<a:rPr lang="en-US" dirty="0"/>',
        b'<a:rPr lang="en-US" sz="400000000" spc="-2147483648" baseline="99999999"/>')
    yield "pass", "text-numbers-overflowing.pptx", pack(parts)
    parts = minimal()
    sub(parts, "ppt/slides/slide1.xml", b"<a:p><a:r>",
        b'<a:p><a:pPr><a:buAutoNum type="alphaLcParenBoth" startAt="-5"/></a:pPr><a:r>')
    yield "pass", "bullet-numbering-negative-start.pptx", pack(parts)
    runs = b'<a:r><a:rPr lang="en-US"/><a:t>r</a:t></a:r>' * 20000
    yield "pass", "text-20000-runs-in-a-paragraph.pptx", pack(
        minimal() | {"ppt/slides/slide1.xml": minimal()["ppt/slides/slide1.xml"].replace(b"<a:r>", runs + b"<a:r>", 1)})

    # Many of one thing.
    yield "pass", "tags-part-with-5000-tags.pptx", pack(
        with_shape_tags(minimal(), tag_part([(f"T{i}", str(i)) for i in range(5000)])))
    parts = minimal()
    sub(parts, "ppt/presentation.xml", b'<p:sldId id="256" r:id="rId3"/>',
        b"".join(f'<p:sldId id="{256 + i}" r:id="rId3"/>'.encode() for i in range(10000)))
    yield "pass", "slide-list-10000-entries-of-one-part.pptx", pack(parts)
    parts = minimal()
    sub(parts, "ppt/slides/_rels/slide1.xml.rels", b"</Relationships>",
        b"".join(f'<Relationship Id="rIdX{i}" Type="{REL}/image" Target="../media/none{i}.png"/>'.encode()
                 for i in range(5000)) + b"</Relationships>")
    yield "pass", "relationships-part-with-5000-entries.pptx", pack(parts)

    # Inheritance that loops: a slide whose layout is itself, a layout whose master is itself,
    # a master whose layout list names the slide; each with placeholders that look up the chain.
    title = (b'<p:sp><p:nvSpPr><p:cNvPr id="5" name="Title"/><p:cNvSpPr/><p:nvPr><p:ph type="title"/></p:nvPr>'
             b'</p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:t>t</a:t></a:r></a:p></p:txBody></p:sp>')
    body = (b'<p:sp><p:nvSpPr><p:cNvPr id="6" name="Body"/><p:cNvSpPr/><p:nvPr><p:ph idx="1"/></p:nvPr>'
            b'</p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/><a:lstStyle/><a:p><a:pPr lvl="3"/><a:r><a:t>b</a:t></a:r>'
            b'</a:p></p:txBody></p:sp>')
    parts = with_slide_body(minimal(), title + body)
    sub(parts, "ppt/slides/_rels/slide1.xml.rels", b"../slideLayouts/slideLayout2.xml", b"slide1.xml")
    yield "pass", "slide-whose-layout-is-itself.pptx", pack(parts)
    parts = with_slide_body(minimal(), title + body)
    sub(parts, "ppt/slideLayouts/_rels/slideLayout2.xml.rels", b"../slideMasters/slideMaster1.xml",
        b"slideLayout2.xml")
    yield "pass", "layout-whose-master-is-itself.pptx", pack(parts)
    parts = with_slide_body(minimal(), title + body)
    sub(parts, "ppt/slideLayouts/_rels/slideLayout2.xml.rels", b"../slideMasters/slideMaster1.xml",
        b"../slides/slide1.xml")
    sub(parts, "ppt/slideMasters/_rels/slideMaster1.xml.rels", b"../slideLayouts/slideLayout1.xml",
        b"../slides/slide1.xml")
    yield "pass", "layout-and-master-pointing-at-the-slide.pptx", pack(parts)
    parts = minimal()
    sub(parts, "ppt/slideMasters/slideMaster1.xml", b'<p:sldLayoutId id="2147483748" r:id="rId1"/>',
        b"".join(f'<p:sldLayoutId id="{2147483748 + i}" r:id="rId2"/>'.encode() for i in range(5000)))
    yield "pass", "master-listing-one-layout-5000-times.pptx", pack(parts)
    yield "pass", "slide-with-5000-shapes.pptx", pack(
        with_slide_body(minimal(), b"".join(text_box(10 + i, f"S{i}") for i in range(5000))))

    # A picture whose header claims 50000 x 50000 pixels.
    png = (b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\x00\x00\xc3\x50\x00\x00\xc3\x50\x08\x06\x00\x00\x00"
           b"\x00\x00\x00\x00" + b"\x00\x00\x00\x00IEND\xaeB`\x82")
    parts = minimal()
    parts["ppt/media/image1.png"] = png
    add_rel(parts, "ppt/slides/_rels/slide1.xml.rels", "rId7", "image", "../media/image1.png")
    with_slide_body(parts, picture("rId7").replace(b"r:link", b"r:embed"))
    yield "pass", "picture-png-header-50000-by-50000.pptx", pack(parts)
    parts = minimal()
    parts["ppt/media/image1.png"] = b"GIF89a not a png at all"
    add_rel(parts, "ppt/slides/_rels/slide1.xml.rels", "rId7", "image", "../media/image1.png")
    with_slide_body(parts, picture("rId7").replace(b"r:link", b"r:embed"))
    yield "pass", "picture-content-not-matching-extension.pptx", pack(parts)


def items():
    yield from zip_items()
    yield from model_items()
    yield from opc_items()
    yield from tag_items()
    yield from xml_items()
