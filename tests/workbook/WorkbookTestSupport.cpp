// Helpers of the workbook tests.
#include "workbook/WorkbookTestSupport.h"

#include "platform/AppError.h"
#include "support/TestEnvironment.h"

#include <QFile>

namespace korrin::test {

// Gives the workbook tests their common steps: putting a file on disk, reading a table from it,
// checking a failure and turning a row into comparable text. It also assembles legacy .xls files
// from bytes. There, biffRecord wraps data into records, biffBook joins records into a workbook
// stream, compoundFileWith wraps that stream into a container, and writeBytes saves the result.
// Both writers ask freshDir for a folder at each call, so take the path from the return value
// rather than building it again.
QString writeFixture(const XlsxFixture& fixture, const QString& fileName) {
  return fixture.write(freshDir(QStringLiteral("wb")) + QLatin1Char('/') + fileName);
}

// A failed or short write marks the test as failed but does not stop it, and the path is returned
// all the same. The file is closed when f goes out of scope, so the bytes are on disk before the
// caller opens it.
QString writeBytes(const QByteArray& bytes, const QString& fileName) {
  const QString path = freshDir(QStringLiteral("wb")) + QLatin1Char('/') + fileName;
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
    ADD_FAILURE() << "cannot write " << path.toStdString();
  }
  return path;
}

// Opens the file anew at each call. Tests that read several ranges from one book use
// Workbook::open themselves.
workbook::Table readTable(const QString& path, const QString& sheet, const QString& range,
                          bool headerRow, const workbook::Limits& limits) {
  return workbook::Workbook::open(path, limits)->read(sheet, range, headerRow);
}

// Only an AppError passes. Another std::exception, or no exception at all, fails the test and
// returns 0. The path must appear exactly, while fragments may differ in case.
std::int32_t expectWorkbookError(const std::function<void()>& fn, const QString& path,
                                 const QStringList& fragments) {
  try {
    fn();
  } catch (const AppError& e) {
    EXPECT_TRUE(e.description().contains(path)) << e.description().toStdString();
    for (const QString& f : fragments) {
      EXPECT_TRUE(e.description().contains(f, Qt::CaseInsensitive))
          << "'" << f.toStdString() << "' not in: " << e.description().toStdString();
    }
    return e.number();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "not an AppError: " << e.what();
    return 0;
  }
  ADD_FAILURE() << "no error for " << path.toStdString();
  return 0;
}

// Low byte first: 0x0809 becomes 09 08. Bits above the lowest 16 are dropped, which le32 relies on
// for its two halves.
QByteArray le16(std::uint32_t v) {
  QByteArray b;
  b.append(static_cast<char>(v & 0xFF)).append(static_cast<char>((v >> 8) & 0xFF));
  return b;
}

QByteArray le32(std::uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }

// The length field has 16 bits, so data must stay below 64 KiB; a larger size would be cut to its
// low bits.
QByteArray biffRecord(std::uint16_t type, const QByteArray& data) {
  return le16(type) + le16(static_cast<std::uint32_t>(data.size())) + data;
}

QByteArray biffBook(const QByteArray& globals, const QByteArray& sheet,
                    std::optional<std::uint32_t> sheetOffset) {
  // Opens a substream: kind 0x0005 for the workbook globals, 0x0010 for a worksheet. The record
  // takes 20 bytes, 4 of header and 16 of data.
  const auto bof = [](std::uint32_t kind) {
    return biffRecord(0x0809, le16(0x0600) + le16(kind) + QByteArray(12, '\0'));
  };
  const QByteArray eof = biffRecord(0x000A, {});
  const QByteArray name = QByteArray("\x06\x00", 2) + "Sheet1";
  const QByteArray head = bof(0x0005) + globals;
  // Where the sheet's BOF lands: after the head, the BOUNDSHEET record (4 header bytes, 6 fixed
  // bytes, the name) and the EOF. Without globals that is 20 + 4 + 6 + 8 + 4 = 42. Change this sum
  // together with the record below.
  const auto offset = static_cast<std::uint32_t>(head.size() + 4 + 6 + name.size() + eof.size());
  return head + biffRecord(0x0085, le32(sheetOffset.value_or(offset)) + QByteArray(2, '\0') + name) + eof +
         bof(0x0010) + sheet + eof;
}

QByteArray compoundFileWith(const QByteArray& stream) {
  constexpr std::uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF;
  QByteArray data = stream;
  // Streams under 4096 bytes would belong in the mini stream, which this container does not have.
  if (data.size() < 4096) data.append(QByteArray(4096 - data.size(), '\0'));
  // Fills the last sector: 5000 bytes get 120 more and make 10 sectors.
  if (data.size() % 512) data.append(QByteArray(512 - data.size() % 512, '\0'));
  const auto sectors = static_cast<std::uint32_t>(data.size() / 512);
  // A FAT sector has 128 entries, and two of them go to the FAT itself and the directory.
  if (sectors + 2 > 128) ADD_FAILURE() << "stream too large for one FAT sector";

  QByteArray header("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  header += QByteArray(16, '\0') + le16(0x3E) + le16(3) + le16(0xFFFE) + le16(9) + le16(6) +
            QByteArray(6, '\0') + le32(0) + le32(1) + le32(1) + le32(0) + le32(4096) + le32(kEnd) +
            le32(0) + le32(kEnd) + le32(0) + le32(0);
  // The header lists 109 FAT sectors. Only the first slot is used, and the 108 free ones bring the
  // header to exactly 512 bytes.
  for (int i = 1; i < 109; ++i) header += le32(kFree);

  // Sector 0: the FAT; 1: the directory; 2...: the stream.
  QByteArray fat = le32(0xFFFFFFFD) + le32(kEnd);
  // Stream sector i is file sector i + 2, so its entry names i + 3 as the next one. With 8
  // sectors, entry 2 holds 3 and entry 9 ends the chain.
  for (std::uint32_t i = 0; i < sectors; ++i) fat += le32(i + 1 == sectors ? kEnd : i + 3);
  while (fat.size() < 512) fat += le32(kFree);

  // Builds one directory entry of 128 bytes, so the four entries below fill one sector. Names are
  // stored as UTF-16, which the loop gets by adding a zero byte to each ASCII character.
  const auto entry = [](const char* ascii, std::uint8_t type, std::uint32_t child, std::uint32_t start,
                        std::uint32_t size) {
    QByteArray name;
    for (const char* p = ascii; *p; ++p) name += QByteArray(1, *p) + QByteArray(1, '\0');
    // The length counts bytes including the terminating zero character: "Workbook" gives 18. An
    // unused entry has length 0.
    const auto nameBytes = static_cast<std::uint32_t>(*ascii ? name.size() + 2 : 0);
    QByteArray e = name.leftJustified(64, '\0') + le16(nameBytes);
    e += QByteArray(1, static_cast<char>(type)) + QByteArray(1, '\1') + le32(kFree) + le32(kFree) + le32(child);
    e = e.leftJustified(0x74, '\0') + le32(start) + le32(size) + le32(0);
    return e;
  };
  // The root points to entry 1 as its child, and that entry starts the stream at sector 2.
  QByteArray dir = entry("Root Entry", 5, 1, kEnd, 0) +
                   entry("Workbook", 2, kFree, 2, static_cast<std::uint32_t>(data.size())) +
                   entry("", 0, kFree, 0, 0) + entry("", 0, kFree, 0, 0);
  return header + fat + dir + data;
}

QStringList rowSummary(const workbook::Table& table, std::size_t row) {
  using workbook::CellType;
  QStringList out;
  (void)table.rows.at(row);
  // Goes by the column names and not by the stored cells, so a short row still gives one text per
  // column.
  for (std::size_t col = 0; col < static_cast<std::size_t>(table.columnNames.size()); ++col) {
    const workbook::Cell& c = table.cellAt(row, col);
    switch (c.type) {
      case CellType::Empty: out << QStringLiteral("-"); break;
      // 17 significant digits tell any two doubles apart, so a slightly wrong value cannot pass as
      // equal.
      case CellType::Number: out << QStringLiteral("N:") + QString::number(c.value.toDouble(), 'g', 17); break;
      case CellType::Text: out << QStringLiteral("T:") + c.value.toString(); break;
      case CellType::Boolean: out << QStringLiteral("B:") + (c.value.toBool() ? QStringLiteral("1") : QStringLiteral("0")); break;
      case CellType::DateTime: out << QStringLiteral("D:") + c.value.toDateTime().toString(Qt::ISODateWithMs); break;
      case CellType::Error: out << QStringLiteral("E:") + c.value.toString(); break;
    }
  }
  return out;
}

}  // namespace korrin::test
