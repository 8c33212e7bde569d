// Reads the records of a BIFF workbook stream: the globals (sheets, shared strings, number
// formats, date system), then a sheet's cell records. A formula cell carries the result its
// program computed last; a text result follows it in a STRING record. Records longer than
// 8224 bytes go on in CONTINUE records, and a string's characters may resume there behind a
// fresh flag byte. Every length is checked against the bytes that are there.
#include "platform/workbook/XlsWorkbook.h"

#include "platform/workbook/CellRange.h"
#include "platform/workbook/CompoundFile.h"
#include "platform/workbook/WorkbookError.h"

#include <QHash>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace korrin::workbook {
namespace {

enum RecordType : std::uint32_t {
  kFormula = 0x0006,
  kEof = 0x000A,
  kDateMode = 0x0022,
  kFilePass = 0x002F,
  kContinue = 0x003C,
  kCodePage = 0x0042,
  kBoundSheet = 0x0085,
  kMulRk = 0x00BD,
  kRichString = 0x00D6,
  kXf = 0x00E0,
  kSst = 0x00FC,
  kLabelSst = 0x00FD,
  kNumber = 0x0203,
  kLabel = 0x0204,
  kBoolErr = 0x0205,
  kString = 0x0207,
  kRk = 0x027E,
  kFormat = 0x041E,
  kBof = 0x0809,
};

// A record's data ran out before what it claims to hold.
struct Truncated {};

double doubleOf(std::uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

std::uint32_t le16(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return std::uint32_t(u[0]) | (std::uint32_t(u[1]) << 8);
}

// The data of one record and of the CONTINUE records behind it, read as one sequence.
class Cursor {
 public:
  std::vector<QByteArrayView> segments;

  bool atSegmentEnd() const { return pos_ >= segments[index_].size(); }
  void nextSegment() {
    if (index_ + 1 >= segments.size()) throw Truncated{};
    ++index_;
    pos_ = 0;
  }
  std::uint32_t u8() {
    while (atSegmentEnd()) nextSegment();
    return static_cast<unsigned char>(segments[index_][pos_++]);
  }
  std::uint32_t u16() {
    const std::uint32_t low = u8();
    return low | (u8() << 8);
  }
  std::uint32_t u32() {
    const std::uint32_t low = u16();
    return low | (u16() << 16);
  }
  double f64() {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= std::uint64_t(u8()) << (8 * i);
    return doubleOf(bits);
  }
  void skip(std::int64_t n) {
    while (n > 0) {
      if (atSegmentEnd()) nextSegment();
      const std::int64_t step = std::min<std::int64_t>(n, segments[index_].size() - pos_);
      pos_ += static_cast<qsizetype>(step);
      n -= step;
    }
  }

 private:
  std::size_t index_ = 0;
  qsizetype pos_ = 0;
};

struct Record {
  std::uint32_t type = 0;
  Cursor data;
};

// The record at pos with its CONTINUE records; pos moves past them. Nothing at the end.
std::optional<Record> nextRecord(const QByteArray& stream, qsizetype& pos) {
  if (pos + 4 > stream.size()) return std::nullopt;
  Record r;
  r.type = le16(stream.constData() + pos);
  for (bool first = true;; first = false) {
    if (pos + 4 > stream.size()) break;
    const std::uint32_t type = le16(stream.constData() + pos);
    if (!first && type != kContinue) break;
    const qsizetype length = le16(stream.constData() + pos + 2);
    if (pos + 4 + length > stream.size()) throw Truncated{};
    r.data.segments.emplace_back(stream.constData() + pos + 4, length);
    pos += 4 + length;
  }
  return r;
}

// Windows-1252, the code page of nearly every 8-bit workbook; its 0x80-0x9F differ from Latin-1.
QString decode8Bit(const QByteArray& bytes, std::uint32_t codepage) {
  static const char16_t k1252[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  if (codepage == 65001) return QString::fromUtf8(bytes);
  QString out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    out.append(QChar(codepage == 1252 && u >= 0x80 && u < 0xA0 ? k1252[u - 0x80] : char16_t(u)));
  }
  return out;
}

// A string as the format version writes it: BIFF8 UTF-16 or compressed Latin-1 with an
// 8- or 16-bit count; BIFF5 bytes in the workbook's code page. Cut to maxChars.
QString readString(Cursor& c, bool biff8, bool shortCount, std::uint32_t codepage, int maxChars) {
  const std::uint32_t count = shortCount ? c.u8() : c.u16();
  QString out;
  if (!biff8) {
    QByteArray bytes;
    for (std::uint32_t i = 0; i < count; ++i) {
      const char b = static_cast<char>(c.u8());
      if (bytes.size() < maxChars) bytes.append(b);
    }
    return decode8Bit(bytes, codepage).left(maxChars);
  }
  const std::uint32_t flags = c.u8();
  bool wide = flags & 0x01;
  const std::uint32_t runs = (flags & 0x08) ? c.u16() : 0;
  const std::uint32_t extBytes = (flags & 0x04) ? c.u32() : 0;
  out.reserve(static_cast<qsizetype>(std::min<std::uint32_t>(count, static_cast<std::uint32_t>(maxChars))));
  for (std::uint32_t i = 0; i < count; ++i) {
    if (c.atSegmentEnd()) {
      c.nextSegment();
      wide = c.u8() & 0x01;
    }
    const auto ch = static_cast<char16_t>(wide ? c.u16() : c.u8());
    if (out.size() < maxChars) out.append(QChar(ch));
  }
  c.skip(std::int64_t(runs) * 4 + extBytes);
  return out;
}

QString errorText(std::uint32_t code) {
  switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#N/A");
  }
}

// An RK number: 30 bits of an integer or of a double's high half, maybe divided by 100.
double rkValue(std::uint32_t rk) {
  double v;
  if (rk & 0x02) {
    v = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
  } else {
    v = doubleOf(std::uint64_t(rk & 0xFFFFFFFCu) << 32);
  }
  return (rk & 0x01) ? v / 100.0 : v;
}

}  // namespace

XlsWorkbook::XlsWorkbook(const QByteArray& file, const QString& path, const Limits& limits)
    : BasicWorkbook(path, limits) {
  try {
    std::optional<QByteArray> stream = readCompoundStream(file, QStringLiteral("Workbook"), limits.maxPartBytes);
    if (!stream) stream = readCompoundStream(file, QStringLiteral("Book"), limits.maxPartBytes);
    if (!stream) {
      throwFileError(path, QStringLiteral("cannot be read as an .xls workbook: the compound file holds "
                                          "no workbook stream."));
    }
    stream_ = std::move(*stream);
  } catch (const CompoundFileError& e) {
    throwFileError(path, QStringLiteral("cannot be read as an .xls workbook: %1.").arg(e.what));
  }
  readGlobals();
}

void XlsWorkbook::readGlobals() {
  qsizetype pos = 0;
  QHash<std::uint32_t, std::string> formatCodes;
  std::vector<std::uint32_t> xfFormats;
  std::int64_t boundSheets = 0;
  qsizetype at = 0;
  const auto next = [&] {
    at = pos;
    return nextRecord(stream_, pos);
  };
  std::optional<Record> record;
  try {
    record = next();
    if (!record || record->type != kBof) {
      throwFileError(fileName_, QStringLiteral("is not an .xls workbook of Excel 5 or later "
                                               "(its workbook stream does not begin as one)."));
    }
    const std::uint32_t version = record->data.u16();
    if (version != 0x0600 && version != 0x0500) {
      throwFileError(fileName_, QStringLiteral("is an .xls workbook of a version that cannot be read."));
    }
    biff8_ = version == 0x0600;
    while ((record = next()) && record->type != kEof) {
      Cursor& c = record->data;
      switch (record->type) {
        case kFilePass:
          throwFileError(fileName_, QStringLiteral("the workbook is protected by a password and cannot be read."));
        case kCodePage:
          codepage_ = c.u16();
          break;
        case kDateMode:
          date1904_ = c.u16() == 1;
          break;
        case kFormat: {
          const std::uint32_t id = c.u16();
          formatCodes.insert(id, readString(c, biff8_, !biff8_, codepage_, 255).toStdString());
          break;
        }
        case kXf:
          c.u16();
          xfFormats.push_back(c.u16());
          break;
        case kBoundSheet: {
          if (++boundSheets > limits_.maxSheets) {
            throwFileError(fileName_, QStringLiteral("the workbook holds too many sheets (more than %1).")
                                          .arg(limits_.maxSheets));
          }
          const std::uint32_t offset = c.u32();
          c.u8();  // visibility: hidden sheets are listed too
          const std::uint32_t kind = c.u8();
          const QString name = readString(c, biff8_, true, codepage_, 255);
          if (kind != 0 || name.isEmpty()) break;  // chart sheets, macro sheets, modules
          sheets_.push_back({name, static_cast<int>(sheetOffsets_.size())});
          sheetOffsets_.push_back(offset);
          break;
        }
        case kSst: {
          c.u32();
          const std::uint32_t unique = c.u32();
          if (unique > limits_.maxSharedStrings) {
            throwFileError(fileName_, QStringLiteral("the workbook holds more than %1 shared strings.")
                                          .arg(limits_.maxSharedStrings));
          }
          sharedStrings_.clear();
          for (std::uint32_t i = 0; i < unique; ++i) {
            sharedStrings_.push_back(readString(c, true, false, codepage_, limits_.maxTextChars));
          }
          break;
        }
        default:
          break;
      }
    }
  } catch (const Truncated&) {
    throwFileError(fileName_, QStringLiteral("the workbook stream is damaged: the record at byte %1 "
                                             "ends early.").arg(at));
  }
  xfDateKinds_.reserve(xfFormats.size());
  for (const std::uint32_t id : xfFormats) {
    const auto code = formatCodes.constFind(id);
    xfDateKinds_.push_back(dateKindOfFormat(static_cast<int>(id), code == formatCodes.cend()
                                                                       ? std::string_view()
                                                                       : std::string_view(*code)));
  }
}

SheetCells XlsWorkbook::loadCells(const SheetInfo& sheet) const {
  SheetCells cells;
  DateCache dates;
  auto add = [&](std::uint32_t row, std::uint32_t col, Cell cell) {
    if (col >= static_cast<std::uint32_t>(kSheetColumns)) {
      throwFileError(fileName_, QStringLiteral("the sheet %1 has a cell beyond the last column.").arg(sheet.name));
    }
    if (static_cast<std::int64_t>(cells.size()) >= limits_.maxCells) {
      throwFileError(fileName_, QStringLiteral("the sheet %1 holds more than the %2 allowed cells.")
                                    .arg(sheet.name)
                                    .arg(limits_.maxCells));
    }
    cells.push_back({static_cast<std::int32_t>(row), static_cast<std::int32_t>(col), std::move(cell)});
  };
  auto number = [&](std::uint32_t xf, double value) -> Cell {
    if (!std::isfinite(value)) return {CellType::Error, QStringLiteral("#NUM!")};
    const DateKind kind = xf < xfDateKinds_.size() ? xfDateKinds_[xf] : DateKind::None;
    if (kind != DateKind::None) {
      if (const auto dt = dates.serialToDateTime(value, date1904_, kind)) return {CellType::DateTime, *dt};
    }
    return {CellType::Number, value};
  };

  qsizetype pos = sheetOffsets_[static_cast<std::size_t>(sheet.source)];
  qsizetype at = pos;
  const auto next = [&] {
    at = pos;
    return nextRecord(stream_, pos);
  };
  std::optional<Record> record;
  try {
    record = next();
    if (!record || record->type != kBof) {
      throwFileError(fileName_, QStringLiteral("the sheet %1 cannot be read: the workbook stream is damaged.")
                                    .arg(sheet.name));
    }
    // Embedded charts nest their own BOF ... EOF, with cell records of their own.
    int depth = 1;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> textResultAt;
    while (depth > 0 && (record = next())) {
      Cursor& c = record->data;
      if (record->type == kBof) {
        ++depth;
        continue;
      }
      if (record->type == kEof) {
        --depth;
        continue;
      }
      if (depth > 1) continue;
      switch (record->type) {
        case kNumber: {
          const std::uint32_t row = c.u16(), col = c.u16(), xf = c.u16();
          add(row, col, number(xf, c.f64()));
          break;
        }
        case kRk: {
          const std::uint32_t row = c.u16(), col = c.u16(), xf = c.u16();
          add(row, col, number(xf, rkValue(c.u32())));
          break;
        }
        case kMulRk: {
          const std::uint32_t row = c.u16(), first = c.u16();
          // Six bytes per cell, then the last column.
          const qsizetype cellsHere = (c.segments.front().size() - 6) / 6;
          for (qsizetype i = 0; i < cellsHere; ++i) {
            const std::uint32_t xf = c.u16();
            add(row, first + static_cast<std::uint32_t>(i), number(xf, rkValue(c.u32())));
          }
          break;
        }
        case kLabelSst: {
          const std::uint32_t row = c.u16(), col = c.u16();
          c.u16();
          const std::uint32_t index = c.u32();
          // An index the table does not hold reads as no value, as in .xlsx.
          if (index < sharedStrings_.size()) add(row, col, {CellType::Text, sharedStrings_[index]});
          break;
        }
        case kLabel:
        case kRichString: {
          const std::uint32_t row = c.u16(), col = c.u16();
          c.u16();
          add(row, col, {CellType::Text, readString(c, biff8_, false, codepage_, limits_.maxTextChars)});
          break;
        }
        case kBoolErr: {
          const std::uint32_t row = c.u16(), col = c.u16();
          c.u16();
          const std::uint32_t value = c.u8();
          if (c.u8()) add(row, col, {CellType::Error, errorText(value)});
          else add(row, col, {CellType::Boolean, value != 0});
          break;
        }
        case kFormula: {
          const std::uint32_t row = c.u16(), col = c.u16(), xf = c.u16();
          // The cached result: a double, or a tag in byte 0 when the last two bytes are FFFF.
          std::uint64_t bits = 0;
          for (int i = 0; i < 8; ++i) bits |= std::uint64_t(c.u8()) << (8 * i);
          const auto result = [bits](int i) { return static_cast<std::uint32_t>((bits >> (8 * i)) & 0xFF); };
          textResultAt.reset();
          if ((bits >> 48) != 0xFFFF) {
            add(row, col, number(xf, doubleOf(bits)));
          } else if (result(0) == 0) {
            textResultAt.emplace(row, col);  // the STRING record behind it holds the text
          } else if (result(0) == 1) {
            add(row, col, {CellType::Boolean, result(2) != 0});
          } else if (result(0) == 2) {
            add(row, col, {CellType::Error, errorText(result(2))});
          } else if (result(0) == 3) {
            add(row, col, {CellType::Text, QString()});
          }
          break;
        }
        case kString:
          if (textResultAt) {
            add(textResultAt->first, textResultAt->second,
                {CellType::Text, readString(c, biff8_, false, codepage_, limits_.maxTextChars)});
            textResultAt.reset();
          }
          break;
        default:
          break;
      }
    }
  } catch (const Truncated&) {
    throwFileError(fileName_, QStringLiteral("the sheet %1 is damaged: the record at byte %2 ends early.")
                                  .arg(sheet.name)
                                  .arg(at));
  }
  return cells;
}

}  // namespace korrin::workbook
