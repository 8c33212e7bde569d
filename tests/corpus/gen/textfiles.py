"""Delimited text files for the text-file reader: every encoding, every line end, quoting the
reader does not have, ragged and hostile lines. Files named .csv are comma-separated, .txt
tab-separated; the first line names the fields."""
import os

FUZZ_SEEDS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "fuzz", "csv_reader", "corpus")


def items():
    # The csv-spectrum cases.
    yield "pass", "csv-spectrum-comma-in-quotes.csv", b'first,last,address,city,zip\r\nJohn,Doe,120 any st.,"Anytown, WW",08123\r\n'
    yield "pass", "csv-spectrum-escaped-quotes.csv", b'a,b\r\n1,"ha ""ha"" ha"\r\n3,4\r\n'
    yield "pass", "csv-spectrum-newlines-cr.csv", b'a,b,c\r1,2,3\r"Once upon \ra time",5,6\r7,8,9\r'
    yield "pass", "csv-spectrum-quotes-and-newlines.csv", b'a,b\n1,"ha \n""ha"" \nha"\n3,4\n'
    yield "pass", "csv-spectrum-utf8.csv", "a,b,c\r\n1,2,3\r\n4,5,\u02a4\r\n".encode()
    yield "pass", "csv-spectrum-latin1.csv", "a,b\r\n\xe9t\xe9,na\xefve\r\n".encode("latin-1")
    yield "pass", "csv-spectrum-empty.csv", b"a,b,c\r\n1,\"\",\"\"\r\n2,3,4\r\n"
    yield "pass", "csv-spectrum-null.csv", b"a,b\r\n1,\r\n,2\r\n"
    # Encodings.
    body = "Region\tTarget\r\nM\u00fcnchen\t1,5\r\n\u6771\u4eac\t2\r\n"
    yield "pass", "utf8-bom.txt", b"\xef\xbb\xbf" + body.encode()
    yield "pass", "utf16le-bom.txt", b"\xff\xfe" + body.encode("utf-16-le")
    yield "pass", "utf16be-bom.txt", b"\xfe\xff" + body.encode("utf-16-be")
    yield "pass", "utf16-odd-byte-count.txt", b"\xff\xfe" + body.encode("utf-16-le") + b"\x41"
    yield "pass", "utf16-unpaired-surrogate.txt", b"\xff\xfe" + "a\tb\r\n".encode("utf-16-le") + b"\x00\xd8\x09\x00x\x00"
    yield "pass", "utf16-bom-only.txt", b"\xff\xfe"
    yield "pass", "cp1252-text.txt", "Name\tPrice\r\nCaf\xe9\t\u20ac 5\r\n\u201cquoted\u201d\t1\r\n".encode("cp1252")
    yield "pass", "invalid-utf8-sequences.txt", b"a\tb\r\n\xc3\x28\t\xe2\x82\r\n\xf0\x9f\x98\r\n\xff\xfe\xfd\t1\r\n"
    # Line ends.
    yield "pass", "mixed-cr-lf-crlf-line-ends.txt", b"a\tb\r1\t2\n3\t4\r\n5\t6\n\r7\t8"
    yield "pass", "lf-line-ends.txt", b"a\tb\n1\t2\n3\t4\n"
    yield "pass", "cr-only-line-ends.txt", b"a\tb\r1\t2\r3\t4\r"
    # Quoting, which the reader does not have.
    yield "pass", "unterminated-quote-at-end-of-file.csv", b'a,b\r\n1,"never closed\r\n2,3\r\n4,5'
    yield "pass", "quoted-separators-and-doubled-quotes.csv", b'a,b\r\n"x,y","say ""hi"""\r\n'
    # Shapes of tables.
    yield "pass", "ragged-rows.txt", b"a\tb\tc\r\n1\r\n1\t2\t3\t4\t5\r\n\r\n\t\t\r\n"
    yield "pass", "empty-file.txt", b""
    yield "pass", "header-only.txt", b"Region\tTarget\r\n"
    yield "pass", "header-only-without-line-end.txt", b"Region\tTarget"
    yield "pass", "duplicate-and-blank-headers.txt", b"Name\tname\t\tNAME\tF3\t\r\n1\t2\t3\t4\t5\t6\r\n"
    yield "pass", "blank-lines-only.txt", b"\r\n\r\n\r\n"
    yield "pass", "nul-bytes.txt", b"a\x00b\tc\r\n1\x00\t\x00\r\n\x00\x00\x00"
    yield "pass", "line-of-16-kib.txt", b"a\tb\r\n" + b"x" * (16 << 10) + b"\t1\r\n"
    yield "pass", "field-names-longer-than-value-cap.txt", b"h" * 10000 + b"\t" + b"h" * 10000 + b"\r\n1\t2\r\n"
    yield "pass", "semicolons-and-decimal-commas.csv", b"Region;Sales;Code\r\nNorth;1.234,50;007\r\nSouth;-0,5;0042\r\n"
    yield "pass", "thousands-separators-and-leading-zeros.txt", b"a\tb\r\n1,234,567.89\t000123\r\n1 234\t-000\r\n"
    yield "pass", "partial-last-line.txt", b"a\tb\tc\r\n1\t2\t3\r\n4\t5"
    yield "pass", "32767-fields-on-a-line.txt", b"\t" * 32766 + b"\r\n"
    yield "fail", "more-than-32767-fields-on-a-line.txt", b"\t" * 32767 + b"\r\n"
    yield "fail", "more-than-32767-fields-after-many-lines.txt", b"a\tb\r\n" * 200 + b"\t" * 33000 + b"\r\n"
