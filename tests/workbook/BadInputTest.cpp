// Damaged, hostile and foreign files: each gives a clear error naming the file (and the part
// at fault) or a safe value, never a crash, a hang or a huge allocation.
#include "platform/AppError.h"
#include "support/TestEnvironment.h"
#include "workbook/WorkbookTestSupport.h"

#include <QFile>

#include <chrono>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace korrin;
using namespace korrin::test;
using korrin::workbook::CellType;
using korrin::workbook::Limits;
using korrin::workbook::Table;
using korrin::workbook::Workbook;

namespace {

// Feeds damaged, oversized and odd workbook files to Workbook::open and read, and checks how they
// fail. The tests build a small package or record stream, alter bytes or parts, and write it to
// disk. expectWorkbookError then asks for a known message, while expectSurvives accepts either a
// table or an AppError that names the file. A fault may show in open or only in read, so many
// lambdas chain the two calls. Limits objects lower a cap so that a small file is enough to cross
// it.
QByteArray bytesOf(const XlsxFixture& f) {
  QFile file(writeFixture(f));
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

// One row with shared string 0 in A1 and the number 2 in B1. Read without a header row it gives
// "T:hello" and "N:2", which later tests compare with after changing the package around it.
XlsxFixture simpleBook() {
  XlsxFixture f;
  f.strings({"hello"}).sheet("Sheet1", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>2</v></c></row>");
  return f;
}

// Opens, lists and reads every table; a failure must be an AppError naming the file.
void expectSurvives(const QString& path, const Limits& limits = {}) {
  // An exception of any other type is not caught here, so it leaves the function and fails the
  // test.
  try {
    const auto book = Workbook::open(path, limits);
    for (const QString& name : book->sheetNames()) {
      // Caught for each sheet, so one unreadable sheet does not keep the others from being tried.
      try {
        book->read(name, {}, true);
      } catch (const AppError& e) {
        EXPECT_TRUE(e.description().contains(path)) << e.description().toStdString();
      }
    }
  } catch (const AppError& e) {
    EXPECT_TRUE(e.description().contains(path)) << e.description().toStdString();
  }
}

// The 8 signature bytes and 504 zeros fill the 512-byte header, so the payload starts at the first
// sector. No directory or allocation table is filled in: the result carries the signature of a
// compound file but not its structure.
QByteArray compoundFile(const QByteArray& payload) {
  QByteArray b("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  b.append(QByteArray(504, '\0'));
  b.append(payload);
  b.append(QByteArray(4096, '\0'));
  return b;
}

// Puts a zero byte after each character, which is UTF-16LE for ASCII text: "Wo" becomes 57 00 6F
// 00. Compound files store their stream names in this form. No terminator is added.
QByteArray utf16(const char* ascii) {
  QByteArray out;
  for (const char* p = ascii; *p; ++p) {
    out.append(*p);
    out.append('\0');
  }
  return out;
}

}  // namespace

TEST(BadInput, FilesThatCannotBeOpened) {
  const QString missing = freshDir(QStringLiteral("wb")) + QStringLiteral("/missing.xlsx");
  EXPECT_EQ(expectWorkbookError([&] { Workbook::open(missing); }, missing, {QStringLiteral("does not exist")}),
            kErrFileNotFound);

  // A directory whose name ends like a workbook's, so the extension alone must not decide.
  const QString folder = freshDir(QStringLiteral("wb-folder.xlsx"));
  expectWorkbookError([&] { Workbook::open(folder); }, folder, {QStringLiteral("folder")});

  const QString empty = writeBytes({}, QStringLiteral("empty.xlsx"));
  expectWorkbookError([&] { Workbook::open(empty); }, empty, {QStringLiteral("empty")});

  const QString text = writeBytes("Name\tValue\r\na\t1\r\n", QStringLiteral("text.xlsx"));
  expectWorkbookError([&] { Workbook::open(text); }, text, {QStringLiteral("not an .xlsx")});

  Limits small;
  // Even the small fixture is larger than 100 bytes once zipped, so the size check refuses it.
  small.maxFileBytes = 100;
  const QString big = writeFixture(simpleBook());
  expectWorkbookError([&] { Workbook::open(big, small); }, big, {QStringLiteral("larger than")});
}

TEST(BadInput, UnreadableFileIsPermissionDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const QString path = writeFixture(simpleBook());
  // An empty permission set takes read access from the owner too.
  QFile::setPermissions(path, QFileDevice::Permissions());
  EXPECT_EQ(expectWorkbookError([&] { Workbook::open(path); }, path, {QStringLiteral("permission")}),
            kErrPermissionDenied);
}

TEST(BadInput, PipesAndDevicesAreRefusedUnread) {
  const QString dir = freshDir(QStringLiteral("wb"));
  const QString device = dir + QStringLiteral("/zero.xlsx");
  // A link to a device that never reaches its end, so the check has to look at the link's target
  // and must come before any reading.
  ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(device).constData()), 0);
  Limits limits;
  limits.maxFileBytes = 1 << 20;  // a reader that reads the device anyway stops at a megabyte
  expectWorkbookError([&] { Workbook::open(device, limits); }, device, {QStringLiteral("not a regular file")});

  const QString fifo = dir + QStringLiteral("/pipe.xls");
  const QByteArray fifoName = QFile::encodeName(fifo);
  ASSERT_EQ(::mkfifo(fifoName.constData(), 0600), 0);
  // Opening a FIFO for reading normally waits for a writer. On a thread of its own, an open that
  // waits shows up as a timeout instead of stopping the whole run.
  auto opening = std::async(std::launch::async, [&] {
    expectWorkbookError([&] { Workbook::open(fifo); }, fifo, {QStringLiteral("not a regular file")});
  });
  if (opening.wait_for(std::chrono::seconds(60)) == std::future_status::timeout) {
    ADD_FAILURE() << "opening a FIFO as a workbook blocks";
    // A writer that leaves at once ends the blocked open and read.
    ::close(::open(fifoName.constData(), O_WRONLY));
  }
  // Waits for the thread to finish, which is why a blocked open has to be released first.
  opening.get();
}

TEST(BadInput, CompoundFilesThatAreNoReadableWorkbook) {
  // An encrypted .xlsx is a compound file with an EncryptedPackage stream.
  const QString encrypted = writeBytes(
      compoundFile(utf16("EncryptionInfo") + QByteArray(40, '\0') + utf16("EncryptedPackage")),
      QStringLiteral("secret.xlsx"));
  expectWorkbookError([&] { Workbook::open(encrypted); }, encrypted, {QStringLiteral("encrypted")});

  // Carries the signature but no stream names that could be recognised, so the error speaks of the
  // .xls format and not of encryption.
  const QString junk = writeBytes(compoundFile(QByteArray(2000, '\x11')), QStringLiteral("junk.xls"));
  expectWorkbookError([&] { Workbook::open(junk); }, junk, {QStringLiteral(".xls")});
}

TEST(BadInput, DamagedZipContainers) {
  const QByteArray good = bytesOf(simpleBook());
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* fragment;
  };
  QByteArray crc = good;
  // Flip a byte inside the first entry's compressed data.
  crc[60] = static_cast<char>(crc[60] ^ 0x5A);
  // The 22 bytes cut off in the second row are the end record of a zip without a comment. The
  // entries are still whole, but nothing leads to their directory any more.
  const Case cases[] = {
      {"truncated.xlsx", good.left(good.size() / 2), "zip"},
      {"no-directory.xlsx", good.left(good.size() - 22), "zip"},
      {"sfx.xlsx", QByteArray("MZ") + QByteArray(4000, '\x90') + good, "not an .xlsx"},
      {"pk-only.xlsx", QByteArray("PK\x03\x04", 4) + QByteArray(100, '\0'), "zip"},
  };
  for (const Case& c : cases) {
    const QString path = writeBytes(c.bytes, QString::fromLatin1(c.name));
    expectWorkbookError([&] { Workbook::open(path)->read(QStringLiteral("Sheet1$"), {}, true); }, path,
                        {QString::fromLatin1(c.fragment)});
  }
  const QString crcPath = writeBytes(crc, QStringLiteral("crc.xlsx"));
  // Survival is all that is asked, as the flipped byte may lie in a part the reader can do
  // without.
  expectSurvives(crcPath);
  // Junk after the end record, and a comment that lies about its length.
  expectSurvives(writeBytes(good + QByteArray(300, 'J'), QStringLiteral("tail.xlsx")));
  QByteArray comment = good;
  // A zip without a comment ends in a two-byte comment length, low byte first. Setting the low
  // byte to 7F claims 127 bytes of comment where there are none.
  comment[comment.size() - 2] = '\x7F';
  expectSurvives(writeBytes(comment, QStringLiteral("comment.xlsx")));
}

TEST(BadInput, DeclaredSizesAreNeverTrusted) {
  QByteArray bytes = bytesOf(simpleBook());
  // Make every central directory entry claim an uncompressed size of almost 4 GiB.
  for (qsizetype i = bytes.indexOf("PK\x01\x02"); i >= 0; i = bytes.indexOf("PK\x01\x02", i + 4)) {
    // The uncompressed size is the four-byte field at offset 24 of a directory record. Four F0
    // bytes make 0xF0F0F0F0, or 4,042,322,160 bytes.
    for (int k = 0; k < 4; ++k) bytes[i + 24 + k] = '\xF0';
  }
  expectSurvives(writeBytes(bytes, QStringLiteral("sizes.xlsx")));
}

TEST(BadInput, InflationIsCapped) {
  // 24 MiB of repeated cells packs to a few dozen KiB: far past the ratio limit.
  std::string cells;
  // Fifteen bytes a cell, so 24 MiB holds about 1.7 million cells in one row. That is also far
  // more than a row may have, yet the expected message is the one about unpacked size, so that
  // check has to answer first.
  const std::string one = "<c><v>1</v></c>";
  cells.reserve(24u << 20);
  while (cells.size() < (24u << 20)) cells += one;
  XlsxFixture bomb;
  bomb.sheet("Sheet1", "<row r=\"1\">" + cells + "</row>");
  const QString path = writeFixture(bomb);
  expectWorkbookError([&] { Workbook::open(path)->read(QStringLiteral("Sheet1$"), {}, true); }, path,
                      {QStringLiteral("xl/worksheets/sheet1.xml"), QStringLiteral("times its packed size")});

  Limits limits;
  // Applies to one unpacked part at a time.
  limits.maxPartBytes = 200;
  const QString small = writeFixture(simpleBook());
  expectWorkbookError([&] { Workbook::open(small, limits)->read(QStringLiteral("Sheet1$"), {}, true); },
                      small, {QStringLiteral("more than 200 bytes")});
  // Back to the defaults, so the next case meets the cap on the whole package and not the 200-byte
  // cap on a part.
  limits = Limits();
  // Counts the unpacked parts together, so a package of small parts can still cross it.
  limits.maxTotalBytes = 1200;
  expectWorkbookError([&] { Workbook::open(small, limits)->read(QStringLiteral("Sheet1$"), {}, true); },
                      small, {QStringLiteral("package unpacks to more than")});
}

TEST(BadInput, HugeDimensionDoesNotAllocate) {
  XlsxFixture f;
  // The declared dimension covers 16,384 columns by 1,048,576 rows, over 17 billion cells. The
  // table must follow the cells that are present, which gives one row and two columns.
  f.sheet("Sheet1", "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</v></c></row>", {}, {},
          "A1:XFD1048576");
  const Table t = readTable(writeFixture(f), QStringLiteral("Sheet1$"));
  EXPECT_EQ(t.rows.size(), 1u);
  EXPECT_EQ(t.columnNames.size(), 2);

  // A value in the very last cell makes the used range the whole sheet: refused, not allocated.
  XlsxFixture corner;
  // Two cells are stored, but they span the sheet from corner to corner, so the size has to be
  // checked before rows are set up for the range.
  corner.sheet("Sheet1", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                         "<row r=\"1048576\"><c r=\"XFD1048576\"><v>2</v></c></row>");
  const QString path = writeFixture(corner);
  expectWorkbookError([&] { readTable(path, QStringLiteral("Sheet1$")); }, path,
                      {QStringLiteral("Sheet1$"), QStringLiteral("cells, more than")});
  // An explicit range over the whole sheet ends at the last valued row.
  const Table whole = readTable(writeFixture(f), QStringLiteral("Sheet1$"), QStringLiteral("A1:XFD1048576"));
  EXPECT_EQ(whole.rows.size(), 1u);
  // Columns follow the range that was asked for, unlike rows, which stop at the last one with a
  // value.
  EXPECT_EQ(whole.columnNames.size(), 16384);

  // Hundreds of rows as wide as the sheet keep all their columns but hold only their values
  // (stored whole, they took 400 MB for a file of 2 KB).
  XlsxFixture wide;
  // The range has 610 × 16,384 = 9,994,240 positions, of which three have a value.
  wide.sheet("Sheet1", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                       "<row r=\"610\"><c r=\"A610\"><v>2</v></c><c r=\"C610\"><v>3</v></c></row>");
  const Table band = readTable(writeFixture(wide), QStringLiteral("Sheet1$"), QStringLiteral("A1:XFD610"), false);
  ASSERT_EQ(band.rows.size(), 610u);
  EXPECT_EQ(band.columnNames.size(), 16384);
  EXPECT_EQ(rowSummary(band, 609).mid(0, 4), (QStringList{"N:2", "-", "N:3", "-"}));
  // Nothing is stored that far right in the row; cellAt must answer with an empty cell and not
  // read past the end.
  EXPECT_EQ(band.cellAt(609, 16383).type, CellType::Empty);
  std::size_t held = 0;
  for (const auto& r : band.rows) held += r.size();
  // Row 1 holds one cell. Row 610 holds three, as the empty B610 keeps C610 in its place. The rows
  // between hold none, which makes 4.
  EXPECT_EQ(held, 4u);
}

TEST(BadInput, LimitsOnTablesGiveClearErrors) {
  XlsxFixture f;
  std::string data;
  // Five rows of three cells make 15 cells. The caps for rows, columns, cells and strings below
  // each sit one under what the file has: 4, 2, 14 and 2.
  for (int r = 1; r <= 5; ++r) {
    data += "<row r=\"" + std::to_string(r) + "\"><c><v>1</v></c><c><v>2</v></c><c><v>3</v></c></row>";
  }
  // No cell refers to these strings, so their cap has to apply to the table itself and not to its
  // use.
  f.strings({"a", "b", "c"}).sheet("Sheet1", data);
  const QString path = writeFixture(f);
  struct Case {
    Limits limits;
    const char* fragment;
  };
  Limits rows, cols, cells, strings, sheets;
  rows.maxRows = 4;
  cols.maxColumns = 2;
  cells.maxCells = 14;
  strings.maxSharedStrings = 2;
  sheets.maxSheets = 0;
  const Case cases[] = {{rows, "5 rows, more than the 4"},
                        {cols, "3 columns, more than the 2"},
                        {cells, "more than 14 cells"},
                        {strings, "more than 2 shared strings"},
                        {sheets, "too many sheets"}};
  for (const Case& c : cases) {
    expectWorkbookError([&] { Workbook::open(path, c.limits)->read(QStringLiteral("Sheet1$"), {}, false); },
                        path, {QString::fromLatin1(c.fragment)});
  }
  // The same file reads under the default limits, so the errors above came from the lowered caps.
  EXPECT_EQ(readTable(path, QStringLiteral("Sheet1$")).rows.size(), 5u);
}

TEST(BadInput, HostileXmlIsRefused) {
  struct Case {
    const char* name;
    std::string sheet;
    const char* fragment;
  };
  std::string deep = "<worksheet><sheetData>";
  // The tags are never closed. The depth check has to stop the parser on the way down, since one
  // that recursed for each tag could run out of stack.
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  const Case cases[] = {
      {"laughs",
       "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;\">]>"
       "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&lol2;</t></is></c></row>"
       "</sheetData></worksheet>",
       "DOCTYPE"},
      {"deep", deep, "nested too deeply"},
      {"unterminated", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c>", "truncated"},
      {"mismatch", "<worksheet><sheetData><row r=\"1\"></c></sheetData></worksheet>", "does not match"},
      {"entity", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&bogus;</t></is>"
                 "</c></row></sheetData></worksheet>", "entity"},
      {"row-zero", "<worksheet><sheetData><row r=\"0\"/></sheetData></worksheet>", "row number 0"},
      {"row-big", "<worksheet><sheetData><row r=\"1048577\"/></sheetData></worksheet>", "row number"},
      {"ref", "<worksheet><sheetData><row r=\"1\"><c r=\"ZZZZ1\"><v>1</v></c></row></sheetData></worksheet>",
       "ZZZZ1"},
      {"attr", "<worksheet><sheetData><row r=1/></sheetData></worksheet>", "not quoted"},
  };
  for (const Case& c : cases) {
    XlsxFixture f;
    // sheet() enters the sheet in the workbook, then part() puts the raw XML in place of the
    // generated part.
    f.sheet("Sheet1", "").part("xl/worksheets/sheet1.xml", c.sheet);
    const QString path = writeFixture(f, QString::fromLatin1(c.name) + QStringLiteral(".xlsx"));
    // Outside the expected error on purpose: opening must succeed, and the fault shows when the
    // sheet is read.
    const auto book = Workbook::open(path);
    expectWorkbookError([&] { book->read(QStringLiteral("Sheet1$"), {}, true); }, path,
                        {QStringLiteral("xl/worksheets/sheet1.xml"), QString::fromLatin1(c.fragment)});
  }
  // Too many cells without references in one row.
  std::string wide = "<worksheet><sheetData><row r=\"1\">";
  // Runs to 16384 inclusive and so writes 16,385 cells, one more than the columns A to XFD. Cells
  // without a reference take their column from their position in the row.
  for (int i = 0; i <= 16384; ++i) wide += "<c/>";
  wide += "<c><v>1</v></c></row></sheetData></worksheet>";
  XlsxFixture f;
  f.sheet("Sheet1", "").part("xl/worksheets/sheet1.xml", wide);
  const QString path = writeFixture(f);
  expectWorkbookError([&] { Workbook::open(path)->read(QStringLiteral("Sheet1$"), {}, true); }, path,
                      {QStringLiteral("more than 16384 cells")});
}

TEST(BadInput, ForeignAndOddPackages) {
  // A binary workbook renamed .xlsx.
  XlsxFixture xlsb = simpleBook();
  // Points the package at a workbook part ending in .bin, from which the reader can tell the
  // binary format whatever the file is called.
  xlsb.part("_rels/.rels",
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
            "relationships/officeDocument\" Target=\"xl/workbook.bin\"/></Relationships>")
      .part("xl/workbook.bin", "\x83\x01\x00");
  const QString xlsbPath = writeFixture(xlsb);
  expectWorkbookError([&] { Workbook::open(xlsbPath); }, xlsbPath, {QStringLiteral(".xlsb")});

  // A presentation renamed .xlsx.
  const QString pptx = writeBytes({}, QStringLiteral("deck.xlsx"));
  // Replaces the empty file just made, which served to get a path. The zip and its relationships
  // are well formed; it is the target that is no workbook.
  writeZip(pptx, {{"[Content_Types].xml", "<Types/>"},
                  {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                  "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                                  "2006/relationships/officeDocument\" Target=\"ppt/presentation.xml\"/></Relationships>"},
                  {"ppt/presentation.xml", "<presentation/>"}});
  expectWorkbookError([&] { Workbook::open(pptx); }, pptx, {QStringLiteral("no workbook part")});

  // Without package relationships or content types the workbook is still found.
  XlsxFixture bare = simpleBook();
  // With both gone, nothing in the package says where the workbook is, so the reader has to find
  // the part by other means.
  bare.drop("_rels/.rels").drop("[Content_Types].xml");
  EXPECT_EQ(readTable(writeFixture(bare), QStringLiteral("Sheet1$")).rows.size(), 1u);

  // A shared string table that is missing although the workbook names it.
  XlsxFixture noStrings = simpleBook();
  noStrings.drop("xl/sharedStrings.xml");
  // A1 refers to a string that is no longer there and counts as having no value. The used range
  // then begins at B1, which leaves one column.
  EXPECT_EQ(rowSummary(readTable(writeFixture(noStrings), QStringLiteral("Sheet1$")), 0),
            QStringList{"N:2"});
}

TEST(BadInput, RelationshipTargetsStayInsideThePackage) {
  XlsxFixture f = simpleBook();
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  // With Sheet1 these make four sheets, matched in order with rId1 to rId4 in the relationships
  // below.
  f.sheet("Escape", "").sheet("Absolute", "").sheet("External", "");
  f.part("xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"" + rel + "/worksheet\" Target=\"../../../etc/passwd\"/>"
         "<Relationship Id=\"rId3\" Type=\"" + rel + "/worksheet\" Target=\"/xl/worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId4\" Type=\"" + rel + "/worksheet\" Target=\"file:///etc/passwd\" TargetMode=\"External\"/>"
         "<Relationship Id=\"rIdT\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
         "</Relationships>");
  const QString path = writeFixture(f);
  const auto book = Workbook::open(path);
  // Escape climbs out of the package and External lies outside it, so neither is listed. The names
  // come back sorted: Absolute was added after Sheet1 but stands first.
  EXPECT_EQ(book->sheetNames(), (QStringList{"Absolute$", "Sheet1$"}));
  // A target with a leading slash counts from the package root, so this sheet shares Sheet1's part
  // and gives the same values.
  EXPECT_EQ(rowSummary(book->read(QStringLiteral("Absolute$"), {}, false), 0), (QStringList{"T:hello", "N:2"}));
}

TEST(BadInput, EntryNamesDifferingOnlyInCase) {
  XlsxFixture f = simpleBook();
  f.part("XL/WORKSHEETS/SHEET1.XML", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>99</v></c></row>"
                                     "</sheetData></worksheet>");
  // The other spelling holds 99, so the values show which of the two parts was read.
  const Table t = readTable(writeFixture(f), QStringLiteral("Sheet1$"));
  EXPECT_EQ(rowSummary(t, 0), (QStringList{"T:hello", "N:2"}));  // the exact name wins

  // Only the other spelling present: part names match without regard to case.
  XlsxFixture g = simpleBook();
  g.drop("xl/worksheets/sheet1.xml")
      .part("XL/Worksheets/Sheet1.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>99</v></c></row>"
                                        "</sheetData></worksheet>");
  EXPECT_EQ(rowSummary(readTable(writeFixture(g), QStringLiteral("Sheet1$")), 0), QStringList{"N:99"});
}

TEST(BadInput, StrictNamespacesRead) {
  XlsxFixture f = simpleBook();
  std::vector<ZipEntry> entries = f.entries();
  for (ZipEntry& e : entries) {
    // Swaps the usual relationship and spreadsheet namespaces for their strict forms in all parts,
    // so the reader has to accept both.
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"http://schemas.openxmlformats.org/officeDocument/2006/relationships",
                                              "http://purl.oclc.org/ooxml/officeDocument/relationships"},
          {"http://schemas.openxmlformats.org/spreadsheetml/2006/main", "http://purl.oclc.org/ooxml/spreadsheetml/main"}}) {
      // The search goes on behind the text just put in, so a replacement is never searched again.
      for (std::size_t p = e.data.find(from); p != std::string::npos; p = e.data.find(from, p + to.size())) {
        e.data.replace(p, from.size(), to);
      }
    }
  }
  const QString path = writeBytes({}, QStringLiteral("strict.xlsx"));
  writeZip(path, entries);
  EXPECT_EQ(rowSummary(readTable(path, QStringLiteral("Sheet1$")), 0), (QStringList{"T:hello", "N:2"}));
}

TEST(BadInput, HostileXlsRecords) {
  const QByteArray eof = biffRecord(0x000A, {});
  const QByteArray number = biffRecord(0x0203, le16(0) + le16(0) + le16(0) + QByteArray(8, '\0'));
  QByteArray nested;
  // Opens 2000 nested substreams and closes none. The number that follows belongs to the innermost
  // one and not to the sheet, so the sheet reads as empty, and the depth must not exhaust the
  // stack.
  for (int i = 0; i < 2000; ++i) nested += biffRecord(0x0809, le16(0x0600) + le16(0x0020) + QByteArray(12, '\0'));
  Limits fewStrings;
  fewStrings.maxSharedStrings = 2;
  struct Case {
    const char* name;
    QByteArray stream;
    const char* fragment;  // nullptr: no error, the sheet reads empty
    Limits limits;
  };
  // Several rows declare more than they carry: "record-past-end" claims 0xFFFF bytes that are not
  // there, and "chars-short" claims 60000 characters and brings two. "strings-many" has its two
  // counts and no strings at all, so the limit must be applied to the declared 3.
  const Case cases[] = {
      {"record-past-end", biffBook(QByteArray("\xFC\x00\xFF\xFF", 4), {}), "damaged", {}},
      {"strings-short", biffBook(biffRecord(0x00FC, le32(100) + le32(100) + le16(1) + QByteArray(1, '\0') + "a"), {}),
       "damaged", {}},
      {"strings-many", biffBook(biffRecord(0x00FC, le32(3) + le32(3)), {}), "more than 2 shared strings",
       fewStrings},
      {"chars-short", biffBook({}, biffRecord(0x0204, le16(0) + le16(0) + le16(0) + le16(60000) +
                                                          QByteArray(1, '\1') + "ab")),
       "damaged", {}},
      {"sheet-outside", biffBook({}, number, 0x7FFFFFF0u), "cannot be read", {}},
      {"password", biffBook(biffRecord(0x002F, le16(1) + QByteArray(52, '\0')), number), "password", {}},
      {"column", biffBook({}, biffRecord(0x0203, le16(0) + le16(0xFFFF) + le16(0) + QByteArray(8, '\0'))),
       "beyond the last column", {}},
      {"old-version", biffRecord(0x0809, le16(0x0200) + le16(0x0005)) + eof, "version", {}},
      {"not-biff", QByteArray(600, '\x01'), "does not begin", {}},
      {"nested", biffBook({}, nested + number), nullptr, {}},
  };
  for (const Case& c : cases) {
    // The stream is wrapped in a container, so what is at fault is the records and not the file
    // around them.
    const QString path = writeBytes(compoundFileWith(c.stream), QString::fromLatin1(c.name) + QStringLiteral(".xls"));
    const auto read = [&] { return Workbook::open(path, c.limits)->read(QStringLiteral("Sheet1$"), {}, false); };
    if (c.fragment) {
      expectWorkbookError(read, path, {QString::fromLatin1(c.fragment)});
    } else {
      // Substreams inside the sheet are no error; their cells are simply not the sheet's.
      EXPECT_TRUE(read().rows.empty()) << c.name;
    }
  }
}

TEST(BadInput, DamagedXlsContainers) {
  QFile f(QStringLiteral(KORRIN_WORKBOOK_FIXTURES "/formulas.xls"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray good = f.readAll();
  // Works on a copy and overwrites four bytes, low byte first. The length stays the same, so each
  // case differs from the good file in one place.
  const auto patched = [&](qsizetype at, std::uint32_t value) {
    QByteArray b = good;
    b.replace(at, 4, le32(value));
    return b;
  };
  // A directory entry begins with its stream's name, so this position is also the start of the
  // entry: the start sector lies at 0x74 from here and the size at 0x78.
  const qsizetype entry = good.indexOf(utf16("Workbook"));
  ASSERT_GT(entry, 0);
  // The header lists the allocation table's sectors from 0x4C and gives the directory's first
  // sector at 0x30. One byte of each is read, which is enough while the fixture's sector numbers
  // stay below 256.
  const std::uint32_t fatSector = static_cast<std::uint8_t>(good[0x4C]);
  const std::uint32_t dirSector = static_cast<std::uint8_t>(good[0x30]);
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* fragment;
  };
  // Sector n starts at (n + 1) * 512, behind the header, and the table has four bytes a sector.
  // With the table in sector 0 and the directory in sector 1, "dir-loop" would patch offset 512 +
  // 4 = 516. "mini-size" sets 4000, under the 4096 bytes below which a stream is looked up in the
  // mini stream.
  const Case cases[] = {
      {"shift", patched(0x1C, 0x001EFFFE), "sector size"},
      {"fat-count", patched(0x2C, 0xFFFFFFF0u), "allocation table"},
      {"fat-list", patched(0x2C, static_cast<std::uint32_t>(good.size() / 512 - 1)), "allocation table"},
      {"dir-start", patched(0x30, 0x00FFFFFF), "chain is damaged"},
      // The directory's sector points at itself in the allocation table.
      {"dir-loop", patched((fatSector + 1) * 512 + 4 * dirSector, dirSector), "chain is damaged"},
      {"stream-size", patched(entry + 0x78, 0x3FFFFFF0u), "damaged"},
      {"mini-size", patched(entry + 0x78, 4000), "shorter than"},
      {"stream-start", patched(entry + 0x74, 0x00ABCDEF), "damaged"},
  };
  for (const Case& c : cases) {
    const QString path = writeBytes(c.bytes, QString::fromLatin1(c.name) + QStringLiteral(".xls"));
    expectWorkbookError([&] { Workbook::open(path)->read(QStringLiteral("Sales$"), {}, true); }, path,
                        {QString::fromLatin1(c.fragment)});
  }
  Limits small;
  // Crossed by open alone, without a read, so the stream's size is checked when the file is
  // opened.
  small.maxPartBytes = 1000;
  const QString path = writeBytes(good, QStringLiteral("small.xls"));
  expectWorkbookError([&] { Workbook::open(path, small); }, path, {QStringLiteral("larger than 1000 bytes")});

  // Every truncation, and bytes flipped anywhere: an error naming the file or a table.
  for (qsizetype n = 0; n < good.size(); n += 61) {
    // The first cut leaves an empty file. As 61 shares no factor with the 512-byte sector, the
    // cuts fall at changing places within a sector.
    expectSurvives(writeBytes(good.left(n), QStringLiteral("cut.xls")));
  }
  // A fixed seed makes the same 300 files on each run, so a failure can be repeated.
  std::uint32_t seed = 12345;
  for (int round = 0; round < 300; ++round) {
    QByteArray b = good;
    for (int k = 0; k < 4; ++k) {
      seed = seed * 1103515245u + 12345u;
      // The place comes from the bits above the lowest eight, as the low bits of such a generator
      // repeat after a short cycle; the new value is the top byte. Unsigned overflow simply wraps.
      b[static_cast<qsizetype>((seed >> 8) % static_cast<std::uint32_t>(b.size()))] = static_cast<char>(seed >> 24);
    }
    expectSurvives(writeBytes(b, QStringLiteral("flipped.xls")));
  }
}
