"""Files made elsewhere, copied in so the corpus judges them too: from the tree, a presentation
LibreOffice Impress exported, the builder's deck with every kind of shape, the .xls fixtures and
the example's data files; from finds/<reader>/<verdict>/, the fuzzers' minimised finds, kept as
they were found (named after the fault) once the fault is fixed."""
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))

COPIES = [
    ("package", "pass", "libreoffice-impress-export.pptx", "tests/pptx/corpus/pass/libreoffice-impress-two-pages.pptx"),
    ("package", "pass", "builder-deck-with-every-kind-of-shape.pptx", "tests/pptx/corpus/pass/builder-every-kind.pptx"),
    ("workbook", "pass", "xls-typed-cells.xls", "tests/workbook/fixtures/typed.xls"),
    ("workbook", "pass", "xls-formula-cells-with-cached-results.xls", "tests/workbook/fixtures/formulas.xls"),
    ("workbook", "pass", "xlsx-example-targets.xlsx", "examples/sales/targets.xlsx"),
    ("text_file", "pass", "example-regions.csv", "examples/sales/regions.csv"),
    # The fuzzers' finds, as they were minimised.
    ("hive", "pass", "hive-unpaired-surrogate-in-key-name-as-found.reg", "fuzz/fuzz_hive/corpus/unpaired-surrogate-in-key-name.reg"),
]


FINDS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "finds")


def items(reader):
    for r, verdict, name, source in COPIES:
        if r == reader:
            with open(os.path.join(ROOT, source), "rb") as f:
                yield verdict, name, f.read()
    for verdict in ("pass", "fail"):
        folder = os.path.join(FINDS, reader, verdict)
        if os.path.isdir(folder):
            for name in sorted(os.listdir(folder)):
                with open(os.path.join(folder, name), "rb") as f:
                    yield verdict, name, f.read()
