"""A zip writer that writes what it is told, including what a well-behaved archiver never would:
names, sizes, checksums, methods and counts are each taken from the entry when it overrides
them, so a file can show exactly one fault."""
import struct
import zlib
from dataclasses import dataclass, field
from typing import Optional


@dataclass
class Entry:
    name: bytes
    data: bytes
    method: int = 8  # 0 stored, 8 deflated; any other number stores `data` as the packed bytes
    flags: int = 0x0800  # the UTF-8 name flag
    # Overrides of what the headers claim; None writes the truth.
    crc: Optional[int] = None
    size: Optional[int] = None  # uncompressed size
    packed_size: Optional[int] = None
    local_name: Optional[bytes] = None  # the local header's name where it should differ
    local_size: Optional[int] = None  # the local header's uncompressed size
    descriptor: bool = False  # sizes and checksum after the data (flag bit 3)
    zip64: bool = False  # sizes and offset in a Zip64 extra field
    offset: Optional[int] = None  # where the central record says the local header is
    packed: Optional[bytes] = field(default=None, repr=False)  # filled in by build()


def _pack(e: Entry) -> bytes:
    if e.method == 8:
        c = zlib.compressobj(9, zlib.DEFLATED, -15)
        return c.compress(e.data) + c.flush()
    return e.data


def build(entries, comment=b"", prefix=b"", adjust_offsets=True, zip64_end=False,
          total_entries=None, central_entries=None):
    """The archive's bytes. prefix is junk before it (a self-extractor's stub); adjust_offsets
    says whether the offsets count it. total_entries overrides the end record's count;
    central_entries lists the entries the central directory holds (default: all)."""
    out = bytearray(prefix)
    base = 0 if adjust_offsets else len(prefix)
    offsets = []
    for e in entries:
        e.packed = _pack(e)
        crc = zlib.crc32(e.data) & 0xFFFFFFFF if e.crc is None else e.crc
        usize = len(e.data) if e.size is None else e.size
        psize = len(e.packed) if e.packed_size is None else e.packed_size
        lsize = usize if e.local_size is None else e.local_size
        flags = e.flags | (0x0008 if e.descriptor else 0)
        name = e.name if e.local_name is None else e.local_name
        offsets.append(len(out) - base)
        extra = b""
        if e.zip64:
            extra = struct.pack("<HHQQ", 0x0001, 16, lsize, psize)
            lsize32 = psize32 = 0xFFFFFFFF
        else:
            lsize32, psize32 = lsize, psize
        if e.descriptor:
            out += struct.pack("<IHHHHHIIIHH", 0x04034B50, 45 if e.zip64 else 20, flags, e.method, 0, 0x21,
                               0, 0, 0, len(name), len(extra))
        else:
            out += struct.pack("<IHHHHHIIIHH", 0x04034B50, 45 if e.zip64 else 20, flags, e.method, 0, 0x21,
                               crc, psize32, lsize32, len(name), len(extra))
        out += name + extra + e.packed
        if e.descriptor:
            out += struct.pack("<IIII", 0x08074B50, crc, psize, lsize)
    central_start = len(out) - base
    listed = entries if central_entries is None else central_entries
    for e in listed:
        if e.packed is None:
            e.packed = _pack(e)
        crc = zlib.crc32(e.data) & 0xFFFFFFFF if e.crc is None else e.crc
        usize = len(e.data) if e.size is None else e.size
        psize = len(e.packed) if e.packed_size is None else e.packed_size
        offset = e.offset if e.offset is not None else offsets[next(i for i, x in enumerate(entries) if x is e)]
        flags = e.flags | (0x0008 if e.descriptor else 0)
        extra = b""
        usize32, psize32, offset32 = usize, psize, offset
        if e.zip64:
            extra = struct.pack("<HHQQQ", 0x0001, 24, usize, psize, offset)
            usize32 = psize32 = offset32 = 0xFFFFFFFF
        out += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 0x031E, 45 if e.zip64 else 20, flags, e.method, 0,
                           0x21, crc, psize32 & 0xFFFFFFFF, usize32 & 0xFFFFFFFF, len(e.name), len(extra), 0,
                           0, 0, 0o100644 << 16, offset32 & 0xFFFFFFFF)
        out += e.name + extra
    central_size = len(out) - base - central_start
    count = len(listed) if total_entries is None else total_entries
    if zip64_end:
        end64 = len(out) - base
        out += struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, count, count, central_size, central_start)
        out += struct.pack("<IIQI", 0x07064B50, 0, end64, 1)
        out += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, len(comment))
    else:
        out += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, min(count, 0xFFFF), min(count, 0xFFFF), central_size,
                           central_start, len(comment))
    out += comment
    return bytes(out)


def compound_file(streams):
    """A compound (OLE) file with 512-byte sectors holding the named streams (each padded to
    4096 bytes so it sits in regular sectors): the container of .xls, .ppt and encrypted
    OOXML files."""
    END, FREE = 0xFFFFFFFE, 0xFFFFFFFF
    body = bytearray()
    starts = []
    sector = 2  # 0: the allocation table, 1: the directory
    chains = []
    for name, data in streams:
        padded = data + b"\0" * max(0, 4096 - len(data))
        if len(padded) % 512:
            padded += b"\0" * (512 - len(padded) % 512)
        n = len(padded) // 512
        starts.append(sector)
        chains.append((sector, n))
        body += padded
        sector += n
    assert sector <= 128, "streams too large for one allocation sector"
    header = b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\0" * 16
    header += struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + b"\0" * 6
    header += struct.pack("<IIIIIIIII", 0, 1, 1, 0, 4096, END, 0, END, 0) + struct.pack("<I", 0)
    header += struct.pack("<I", FREE) * 108
    fat = [0xFFFFFFFD, END]
    for start, n in chains:
        fat += [start + k + 1 if k + 1 < n else END for k in range(n)]
    fat += [FREE] * (128 - len(fat))
    fat_bytes = b"".join(struct.pack("<I", v) for v in fat)

    def entry(name, kind, left, right, child, start, size):
        raw = name.encode("utf-16-le")
        nbytes = len(raw) + 2 if name else 0
        e = raw.ljust(64, b"\0") + struct.pack("<HBBIII", nbytes, kind, 1, left, right, child)
        return e.ljust(0x74, b"\0") + struct.pack("<III", start, size, 0)

    # The streams hang off the root as a chain of right siblings (a degenerate tree, but a tree).
    entries = [entry("Root Entry", 5, FREE, FREE, 1 if streams else FREE, END, 0)]
    for i, (name, data) in enumerate(streams):
        right = i + 2 if i + 1 < len(streams) else FREE
        entries.append(entry(name, 2, FREE, right, FREE, starts[i], max(len(data), 4096)))
    while len(entries) % 4:
        entries.append(entry("", 0, FREE, FREE, FREE, 0, 0))
    directory = b"".join(entries)
    assert len(directory) == 512, "one directory sector holds four entries"
    return header + fat_bytes + directory + bytes(body)
