// Reads Office Open XML workbooks. Every XML part goes through XmlReader; every part through
// the shared capped zip reader; every index and reference read from the file is checked before use.
#include "platform/workbook/XlsxWorkbook.h"

#include "platform/workbook/WorkbookError.h"
#include "platform/workbook/XmlReader.h"
#include "platform/zip/PackageRelationships.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <unordered_map>

namespace korrin::workbook {
namespace {

constexpr std::size_t kMaxStyles = 1'000'000;
constexpr std::size_t kMaxRelationships = 100'000;

struct Relationship {
  std::string type;
  std::string target;  // resolved part name
};

bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

QString qs(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The zip reader's errors in this reader's form: "Workbook <file>[, part <part>]: <what>."
void failZip(const QString& file, const std::string& part, const QString& what) {
  const QString text = what.endsWith(QLatin1Char('.')) ? what : what + QLatin1Char('.');
  if (part.empty()) throwFileError(file, text);
  throwPartError(file, qs(part), text);
}

zip::ReadPolicy readPolicy(const Limits& limits) {
  auto cap = [](std::int64_t v) { return static_cast<std::uint64_t>(std::max<std::int64_t>(v, 0)); };
  zip::ReadPolicy p;
  p.maxEntries = 100'000;
  p.maxEntryBytes = cap(limits.maxPartBytes);
  p.maxTotalBytes = cap(limits.maxTotalBytes);
  p.maxInflateRatio = cap(limits.maxInflateRatio);
  // Small parts may inflate freely (a sheet of repeated values packs very well).
  p.ratioGrace = 16ull << 20;
  // Parts are only looked up by name here: names are taken as they come, the first of
  // repeated names wins, and trailing junk after the archive is tolerated.
  p.strictNames = false;
  p.checkConsistency = false;
  return p;
}

std::string folderOf(const std::string& part) {
  const std::size_t slash = part.rfind('/');
  return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// Text of Excel's _xHHHH_ escapes (control characters and literal "_x" in strings).
QString decodeEscapes(const std::string& utf8, std::int32_t maxChars) {
  QString s = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  if (s.contains(QStringLiteral("_x"))) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
      if (s[i] == QLatin1Char('_') && i + 6 < s.size() && s[i + 1] == QLatin1Char('x') &&
          s[i + 6] == QLatin1Char('_')) {
        bool ok = false;
        const uint code = QStringView(s).mid(i + 2, 4).toUInt(&ok, 16);
        if (ok) {
          out.append(QChar(static_cast<char16_t>(code)));
          i += 6;
          continue;
        }
      }
      out.append(s[i]);
    }
    s = out;
  }
  if (s.size() > maxChars) s.truncate(maxChars);
  return s;
}

// Rich text of <si> or <is>: the <t> runs, phonetic runs (<rPh>) left out.
std::string readRichText(XmlReader& xml, std::size_t maxBytes) {
  std::string text;
  const int base = xml.depth();
  bool inT = false;
  for (;;) {
    const XmlReader::Token tok = xml.next();
    if (tok == XmlReader::Token::EndOfDocument) return text;
    if (tok == XmlReader::Token::StartElement) {
      if (xml.localName() == "rPh" || xml.localName() == "phoneticPr") {
        xml.skipElement();
      } else if (xml.localName() == "t") {
        inT = true;
      }
    } else if (tok == XmlReader::Token::EndElement) {
      if (xml.depth() < base) return text;
      if (xml.localName() == "t") inT = false;
    } else if (inT && text.size() < maxBytes) {
      text += xml.text(maxBytes - text.size());
    }
  }
}

// The text content of the current element (its Text tokens), capped.
std::string readElementText(XmlReader& xml, std::size_t maxBytes) {
  std::string text;
  const int base = xml.depth();
  for (;;) {
    const XmlReader::Token tok = xml.next();
    if (tok == XmlReader::Token::EndOfDocument) return text;
    if (tok == XmlReader::Token::EndElement && xml.depth() < base) return text;
    if (tok == XmlReader::Token::Text && text.size() < maxBytes) {
      text += xml.text(maxBytes - text.size());
    }
  }
}

std::string trimmed(std::string_view s) {
  const std::size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  const std::size_t e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

std::optional<double> parseNumber(std::string_view s) {
  const std::string t = trimmed(s);
  if (t.empty()) return std::nullopt;
  const char* begin = t.data();
  if (*begin == '+') ++begin;
  double value = 0;
  const auto [ptr, ec] = std::from_chars(begin, t.data() + t.size(), value);
  if (ec != std::errc() || ptr != t.data() + t.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::int64_t> parseIndex(std::string_view s) {
  const std::string t = trimmed(s);
  std::int64_t value = 0;
  const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (t.empty() || ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
  return value;
}

// "Sheet1!$A$1:$C$9" or "'My Sheet'!A1"; nothing for #REF!, lists of areas, 3D references,
// external workbooks, constants and formulas.
std::optional<std::pair<QString, CellRange>> parseDefinedRange(const std::string& formula) {
  std::string f = trimmed(formula);
  if (!f.empty() && f.front() == '=') f.erase(0, 1);
  if (f.empty() || f.find("#REF!") != std::string::npos || f.front() == '[') return std::nullopt;
  QString sheet;
  std::size_t bang = 0;
  if (f.front() == '\'') {
    std::size_t i = 1;
    std::string name;
    for (; i < f.size(); ++i) {
      if (f[i] == '\'') {
        if (i + 1 < f.size() && f[i + 1] == '\'') {
          name += '\'';
          ++i;
          continue;
        }
        break;
      }
      name += f[i];
    }
    if (i + 1 >= f.size() || f[i + 1] != '!') return std::nullopt;
    sheet = qs(name);
    bang = i + 1;
  } else {
    bang = f.find('!');
    if (bang == std::string::npos || bang == 0) return std::nullopt;
    const std::string name = f.substr(0, bang);
    if (name.find_first_of(":,()\"[") != std::string::npos) return std::nullopt;
    sheet = qs(name);
  }
  const std::string area = f.substr(bang + 1);
  if (area.find_first_of(",!") != std::string::npos) return std::nullopt;
  const auto range = parseRange(qs(area));
  if (!range) return std::nullopt;
  return std::make_pair(sheet, *range);
}

}  // namespace

XlsxWorkbook::XlsxWorkbook(QByteArray bytes, QString fileName, const Limits& limits)
    : BasicWorkbook(fileName, limits),
      package_(zip::ZipReader::openMemory(std::move(bytes), fileName, readPolicy(limits), &failZip)) {
  // The internal relationships of a part whose targets name a part, by Id.
  auto readRels = [&](const std::string& part) {
    std::map<std::string, Relationship> rels;
    const std::string relsPart = zip::relsPartName(part);
    if (!hasPart(relsPart)) return rels;
    const zip::Bytes xmlText = readPart(relsPart);
    const auto read = zip::readRelationships(
        xmlText.view(), fileName_, relsPart, [](const QString& file, const std::string& part, const QString& what) {
          throwFileError(file, qs(part) + QStringLiteral(": ") + what);
        });
    for (const zip::Relationship& r : read.records) {
      if (r.external) continue;
      const std::string target = zip::resolvePartTarget(part, r.target);
      if (target.empty()) continue;
      rels.emplace(r.id, Relationship{r.type, target});
      if (rels.size() > kMaxRelationships) {
        throwPartError(fileName_, qs(relsPart), QStringLiteral("too many relationships."));
      }
    }
    return rels;
  };

  std::string workbookPart;
  for (const auto& [id, rel] : readRels(std::string())) {
    if (endsWith(rel.type, "/officeDocument")) {
      workbookPart = rel.target;
      break;
    }
  }
  if (workbookPart.empty() && hasPart("xl/workbook.xml")) workbookPart = "xl/workbook.xml";
  if (endsWith(workbookPart, ".bin") || hasPart("xl/workbook.bin")) {
    throwFileError(fileName_, QStringLiteral("is a binary workbook (.xlsb), which cannot be read; "
                                             "save it as .xlsx."));
  }
  if (workbookPart.empty() || !hasPart(workbookPart)) {
    throwFileError(fileName_, QStringLiteral("is not an Excel workbook: the package holds no "
                                             "workbook part."));
  }

  const auto workbookRels = readRels(workbookPart);
  std::string stylesPart;
  for (const auto& [id, rel] : workbookRels) {
    if (endsWith(rel.type, "/styles")) stylesPart = rel.target;
    if (endsWith(rel.type, "/sharedStrings")) sharedStringsPart_ = rel.target;
  }
  const std::string folder = folderOf(workbookPart);
  if (stylesPart.empty() && hasPart(folder + "styles.xml")) stylesPart = folder + "styles.xml";
  if (sharedStringsPart_.empty() && hasPart(folder + "sharedStrings.xml")) {
    sharedStringsPart_ = folder + "sharedStrings.xml";
  }

  // Sheets and names as the workbook part lists them.
  struct RawName {
    QString name;
    std::string formula;
  };
  std::vector<RawName> rawNames;
  std::vector<QString> allSheetNames;  // every sheet, for localSheetId
  {
    const zip::Bytes xmlText = readPart(workbookPart);
    try {
      XmlReader xml(xmlText.view(), qs(workbookPart));
      for (auto tok = xml.next(); tok != XmlReader::Token::EndOfDocument; tok = xml.next()) {
        if (tok != XmlReader::Token::StartElement) continue;
        const std::string_view name = xml.localName();
        if (xml.depth() == 1 && name != "workbook") {
          throwFileError(fileName_, QStringLiteral("is not an Excel workbook: the package holds no "
                                                   "workbook part (its main part is %1).")
                                        .arg(qs(workbookPart)));
        }
        if (name == "workbookPr") {
          const std::string v = xml.attribute("date1904");
          date1904_ = v == "1" || v == "true";
        } else if (name == "sheet") {
          const QString sheetName = qs(xml.attribute("name"));
          allSheetNames.push_back(sheetName);
          const auto rel = workbookRels.find(xml.attribute("id"));
          if (sheetName.isEmpty() || rel == workbookRels.end() ||
              !endsWith(rel->second.type, "/worksheet")) {
            continue;  // chart sheets, dialog and macro sheets are no tables
          }
          if (sheets_.size() + rawNames.size() >= static_cast<std::size_t>(limits_.maxSheets)) {
            throwPartError(fileName_, qs(workbookPart), QStringLiteral("too many sheets."));
          }
          sheets_.push_back({sheetName, static_cast<int>(sheetParts_.size())});
          sheetParts_.push_back(rel->second.target);
        } else if (name == "definedName") {
          const QString definedName = qs(xml.attribute("name"));
          const bool local = xml.hasAttribute("localSheetId");
          std::string formula = readElementText(xml, 8192);
          if (local || definedName.isEmpty() || definedName.startsWith(QStringLiteral("_xlnm."))) {
            continue;
          }
          if (sheets_.size() + rawNames.size() >= static_cast<std::size_t>(limits_.maxSheets)) {
            throwPartError(fileName_, qs(workbookPart), QStringLiteral("too many defined names."));
          }
          rawNames.push_back({definedName, std::move(formula)});
        }
      }
    } catch (const XmlError& e) {
      throwFileError(fileName_, e.message);
    }
  }
  for (const RawName& raw : rawNames) {
    const auto ref = parseDefinedRange(raw.formula);
    if (!ref) continue;
    for (std::size_t i = 0; i < sheets_.size(); ++i) {
      if (QString::compare(sheets_[i].name, ref->first, Qt::CaseInsensitive) == 0) {
        names_.push_back({raw.name, static_cast<int>(i), ref->second});
        break;
      }
    }
  }
  // Without styles every number is a number: no dates, nothing lost.
  if (!stylesPart.empty() && hasPart(stylesPart)) readStyles(stylesPart);
  openedBytes_ = package_->bytesRead();
}

zip::Bytes XlsxWorkbook::readPart(const std::string& part) const {
  const zip::Entry* entry = package_->find(part);
  if (!entry) throwPartError(package_->displayName(), qs(part), QStringLiteral("the part is missing."));
  return package_->read(*entry);
}

void XlsxWorkbook::readStyles(const std::string& part) {
  const zip::Bytes xmlText = readPart(part);
  std::unordered_map<int, std::string> codes;
  std::vector<int> xfFormats;
  try {
    XmlReader xml(xmlText.view(), qs(part));
    bool inCellXfs = false;
    for (auto tok = xml.next(); tok != XmlReader::Token::EndOfDocument; tok = xml.next()) {
      if (tok == XmlReader::Token::EndElement) {
        if (xml.localName() == "cellXfs") inCellXfs = false;
        continue;
      }
      if (tok != XmlReader::Token::StartElement) continue;
      const std::string_view name = xml.localName();
      if (name == "numFmt") {
        const auto id = parseIndex(xml.rawAttribute("numFmtId"));
        if (id && *id >= 0 && *id < 100000 && codes.size() < kMaxStyles) {
          codes[static_cast<int>(*id)] = xml.attribute("formatCode");
        }
      } else if (name == "cellXfs") {
        inCellXfs = true;
      } else if (name == "xf" && inCellXfs) {
        if (xfFormats.size() >= kMaxStyles) {
          throwPartError(fileName_, qs(part), QStringLiteral("too many cell formats."));
        }
        const auto id = parseIndex(xml.rawAttribute("numFmtId"));
        xfFormats.push_back(id && *id >= 0 && *id < 100000 ? static_cast<int>(*id) : 0);
        xml.skipElement();
      }
    }
  } catch (const XmlError& e) {
    throwFileError(fileName_, e.message);
  }
  xfDateKinds_.reserve(xfFormats.size());
  for (int id : xfFormats) {
    const auto code = codes.find(id);
    xfDateKinds_.push_back(dateKindOfFormat(id, code == codes.end() ? std::string_view() : code->second));
  }
}

void XlsxWorkbook::loadSharedStrings() const {
  if (sharedStringsLoaded_) return;
  sharedStringsLoaded_ = true;
  if (sharedStringsPart_.empty() || !hasPart(sharedStringsPart_)) return;
  const zip::Bytes xmlText = readPart(sharedStringsPart_);
  const auto maxBytes = static_cast<std::size_t>(limits_.maxTextChars) * 4;
  try {
    XmlReader xml(xmlText.view(), qs(sharedStringsPart_));
    for (auto tok = xml.next(); tok != XmlReader::Token::EndOfDocument; tok = xml.next()) {
      if (tok != XmlReader::Token::StartElement || xml.localName() != "si") continue;
      if (static_cast<std::int64_t>(sharedStrings_.size()) >= limits_.maxSharedStrings) {
        throwPartError(fileName_, qs(sharedStringsPart_),
                       QStringLiteral("more than %1 shared strings.").arg(limits_.maxSharedStrings));
      }
      sharedStrings_.push_back(decodeEscapes(readRichText(xml, maxBytes), limits_.maxTextChars));
    }
  } catch (const XmlError& e) {
    sharedStrings_.clear();
    sharedStringsLoaded_ = false;
    throwFileError(fileName_, e.message);
  } catch (...) {
    sharedStrings_.clear();
    sharedStringsLoaded_ = false;
    throw;
  }
}

SheetCells XlsxWorkbook::loadCells(const SheetInfo& sheet) const {
  package_->setBytesRead(openedBytes_);
  loadSharedStrings();
  const std::string& part = sheetParts_[static_cast<std::size_t>(sheet.source)];
  const QString partName = qs(part);
  const zip::Bytes xmlText = readPart(part);
  const auto maxBytes = static_cast<std::size_t>(limits_.maxTextChars) * 4;
  SheetCells cells;
  DateCache dates;
  try {
    XmlReader xml(xmlText.view(), partName);
    bool inData = false;
    std::int32_t row = -1;
    std::int32_t nextCol = 0;
    for (auto tok = xml.next(); tok != XmlReader::Token::EndOfDocument; tok = xml.next()) {
      if (tok == XmlReader::Token::EndElement) {
        if (xml.localName() == "sheetData") break;  // nothing after it holds values
        continue;
      }
      if (tok != XmlReader::Token::StartElement) continue;
      const std::string_view name = xml.localName();
      if (!inData) {
        if (name == "sheetData") {
          inData = true;
        } else if (xml.depth() > 1) {
          xml.skipElement();
        }
        continue;
      }
      if (name == "row") {
        const std::string_view r = xml.rawAttribute("r");
        if (r.empty()) {
          ++row;
        } else {
          const auto n = parseIndex(r);
          if (!n || *n < 1 || *n > kSheetRows) {
            throwPartError(fileName_, partName,
                           QStringLiteral("the row number %1 is not valid.").arg(qs(r)));
          }
          row = static_cast<std::int32_t>(*n - 1);
        }
        nextCol = 0;
        continue;
      }
      if (name != "c") {
        xml.skipElement();
        continue;
      }
      // A cell: position, style, type, then its value.
      std::int32_t cellRow = row < 0 ? 0 : row;
      std::int32_t cellCol = nextCol;
      const std::string_view r = xml.rawAttribute("r");
      if (!r.empty()) {
        const auto ref = parseCellRef(r);
        if (!ref) {
          throwPartError(fileName_, partName,
                         QStringLiteral("the cell reference %1 is not valid.").arg(qs(r)));
        }
        cellRow = ref->row;
        cellCol = ref->col;
      } else if (cellCol >= kSheetColumns) {
        throwPartError(fileName_, partName,
                       QStringLiteral("row %1 holds more than %2 cells.").arg(cellRow + 1).arg(kSheetColumns));
      }
      nextCol = cellCol + 1;
      const std::string_view type = xml.rawAttribute("t");  // a view into the part, which outlives it
      const auto style = parseIndex(xml.rawAttribute("s"));
      std::string value;
      std::string inlineText;
      bool hasValue = false;
      bool hasInline = false;
      const int base = xml.depth();
      for (;;) {
        const auto t = xml.next();
        if (t == XmlReader::Token::EndOfDocument) break;
        if (t == XmlReader::Token::EndElement) {
          if (xml.depth() < base) break;
          continue;
        }
        if (t != XmlReader::Token::StartElement) continue;
        if (xml.localName() == "v") {
          value = readElementText(xml, maxBytes);
          hasValue = true;
        } else if (xml.localName() == "is") {
          inlineText = readRichText(xml, maxBytes);
          hasInline = true;
        } else {
          xml.skipElement();  // formulas (only the cached value counts), extensions
        }
      }

      Cell cell;
      if (type == "s") {
        const auto index = hasValue ? parseIndex(value) : std::nullopt;
        // An index the table does not hold reads as no value, as a missing table does.
        if (index && *index >= 0 && static_cast<std::size_t>(*index) < sharedStrings_.size()) {
          cell = {CellType::Text, sharedStrings_[static_cast<std::size_t>(*index)]};
        }
      } else if (type == "inlineStr") {
        if (hasInline) cell = {CellType::Text, decodeEscapes(inlineText, limits_.maxTextChars)};
        else if (hasValue) cell = {CellType::Text, decodeEscapes(value, limits_.maxTextChars)};
      } else if (type == "str") {
        if (hasValue) cell = {CellType::Text, decodeEscapes(value, limits_.maxTextChars)};
      } else if (type == "b") {
        if (hasValue) {
          const std::string v = trimmed(value);
          cell = {CellType::Boolean, v == "1" || v == "true"};
        }
      } else if (type == "e") {
        if (hasValue) cell = {CellType::Error, qs(trimmed(value)).left(64)};
      } else if (type == "d") {
        if (hasValue) {
          if (const auto dt = parseIsoDateTime(trimmed(value))) cell = {CellType::DateTime, *dt};
          else cell = {CellType::Text, qs(value).left(limits_.maxTextChars)};
        }
      } else if (hasValue) {
        if (const auto number = parseNumber(value)) {
          DateKind kind = DateKind::None;
          if (style && *style >= 0 && static_cast<std::size_t>(*style) < xfDateKinds_.size()) {
            kind = xfDateKinds_[static_cast<std::size_t>(*style)];
          }
          std::optional<QDateTime> dt;
          if (kind != DateKind::None) dt = dates.serialToDateTime(*number, date1904_, kind);
          cell = dt ? Cell{CellType::DateTime, *dt} : Cell{CellType::Number, *number};
        } else {
          cell = {CellType::Text, qs(value).left(limits_.maxTextChars)};
        }
      }
      if (cell.type == CellType::Empty) continue;
      if (static_cast<std::int64_t>(cells.size()) >= limits_.maxCells) {
        throwPartError(fileName_, partName,
                       QStringLiteral("the sheet holds more than %1 cells.").arg(limits_.maxCells));
      }
      cells.push_back({cellRow, cellCol, std::move(cell)});
    }
  } catch (const XmlError& e) {
    throwFileError(fileName_, e.message);
  }
  return cells;
}

}  // namespace korrin::workbook
