"""Byte comparison of two written packages, for the benchmarks: the same entries in the same
order, each with the same name, method, CRC and compressed bytes. The time stamps of the
entries are left out (a package written a second later differs there and nowhere else), in a
package embedded in another (a chart's workbook) too: such an entry is compared entry by entry.

    python3 bench/package_bytes.py A.pptx B.pptx    (exit 0 when equal, 1 with the first difference)
"""
import io
import struct
import sys
import zipfile

ZIP = b"PK\x03\x04"


def entries(source):
    """(name, method, crc, uncompressed size, compressed bytes, bytes) of every entry, in
    archive order; source is a path or the bytes of a package."""
    raw = open(source, "rb") if isinstance(source, str) else io.BytesIO(source)
    out = []
    with raw, zipfile.ZipFile(raw) as z:
        for info in z.infolist():
            raw.seek(info.header_offset)
            header = raw.read(30)
            if header[:4] != ZIP:
                raise ValueError("no local header for %s" % info.filename)
            name_len, extra_len = struct.unpack("<HH", header[26:30])
            raw.seek(info.header_offset + 30 + name_len + extra_len)
            packed = raw.read(info.compress_size)
            try:
                plain = z.read(info)
            except Exception:  # a damaged entry copied as it was: its compressed bytes tell
                plain = b""
            out.append((info.filename, info.compress_type, info.CRC, info.file_size, packed, plain))
    return out


def difference(a, b, where=""):
    """None when a and b hold the same bytes but for time stamps; otherwise what differs first."""
    ea, eb = entries(a), entries(b)
    if [e[0] for e in ea] != [e[0] for e in eb]:
        only = sorted(set(e[0] for e in ea) ^ set(e[0] for e in eb))
        return "%sentries differ (%s)" % (where, ", ".join(only[:5]) if only else "same names, another order")
    for x, y in zip(ea, eb):
        if x[5][:4] == ZIP and y[5][:4] == ZIP and x[1] == y[1]:
            try:
                inner = difference(x[5], y[5], "%s%s: " % (where, x[0]))
            except zipfile.BadZipFile:  # not a package after all: its bytes are compared
                inner = None if x[5] == y[5] else "%s%s: bytes differ" % (where, x[0])
            if inner:
                return inner
            continue
        if x[1:4] != y[1:4]:
            return "%s%s: method, CRC or size differ" % (where, x[0])
        if x[4] != y[4]:
            return "%s%s: compressed bytes differ" % (where, x[0])
    return None


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    d = difference(sys.argv[1], sys.argv[2])
    if d:
        print(d)
        sys.exit(1)
