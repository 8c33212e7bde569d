#!/usr/bin/env python3
"""Writes the crash corpus: tests/corpus/<reader>/{pass,fail}/<fault>.<ext>, one small file per
bad input the readers must survive, each named after what is wrong with it. Run it from
anywhere; it rewrites every file it makes (byte for byte the same on every run) and leaves
files it does not make (the fuzzers' finds) alone.

  python3 tests/corpus/gen/make_corpus.py [--list]

pass/: the reader opens the file (a package also saves and reopens). fail/: the reader refuses
it with an error naming the file and what was wrong. Which folder an input belongs in is the
product's promise for it, not what the code happens to do today."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import books  # noqa: E402
import decks  # noqa: E402
import existing  # noqa: E402
import hives  # noqa: E402
import tagrecords  # noqa: E402
import textfiles  # noqa: E402

CORPUS = os.path.dirname(HERE)
READERS = {
    "package": decks.items,
    "workbook": books.items,
    "text_file": textfiles.items,
    "hive": hives.items,
    "tag_records": tagrecords.items,
}


def main():
    listing = "--list" in sys.argv
    total = 0
    names = set()
    for reader, items in READERS.items():
        for verdict, name, data in list(items()) + list(existing.items(reader)):
            assert verdict in ("pass", "fail"), name
            key = (reader, name)
            assert key not in names, f"{reader}/{name} made twice"
            names.add(key)
            folder = os.path.join(CORPUS, reader, verdict)
            os.makedirs(folder, exist_ok=True)
            for other in ("pass", "fail"):
                stale = os.path.join(CORPUS, reader, other, name)
                if other != verdict and os.path.exists(stale):
                    os.remove(stale)
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
            total += len(data)
            if listing:
                print(f"{reader}/{verdict}/{name} {len(data)}")
    print(f"{len(names)} files, {total} bytes")


if __name__ == "__main__":
    main()
