// A1 notation: the only place that turns letters and digits into cell positions.
#include "platform/workbook/CellRange.h"

#include <algorithm>

namespace korrin::workbook {
namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// One side of a range: letters and/or digits, each optionally after "$". A missing part is -1.
bool parseSide(std::string_view s, std::int32_t& row, std::int32_t& col) {
  row = -1;
  col = -1;
  std::size_t i = 0;
  if (i < s.size() && s[i] == '$') ++i;
  std::size_t letters = i;
  while (i < s.size() && isLetter(s[i])) ++i;
  if (i > letters) {
    col = parseColumnLetters(s.substr(letters, i - letters));
    if (col < 0) return false;
  } else if (letters > 0 && (i >= s.size() || !isDigit(s[i]))) {
    return false;
  }
  if (i < s.size() && s[i] == '$') {
    if (col < 0) return false;  // "$$1"
    ++i;
  }
  std::size_t digits = i;
  std::int64_t r = 0;
  while (i < s.size() && isDigit(s[i])) {
    r = r * 10 + (s[i] - '0');
    if (r > kSheetRows) return false;
    ++i;
  }
  if (i != s.size()) return false;
  if (i > digits) {
    if (r < 1) return false;
    row = static_cast<std::int32_t>(r - 1);
  }
  return row >= 0 || col >= 0;
}

}  // namespace

std::int32_t parseColumnLetters(std::string_view letters) {
  if (letters.empty() || letters.size() > 3) return -1;
  std::int32_t col = 0;
  for (char c : letters) {
    if (!isLetter(c)) return -1;
    col = col * 26 + ((c & ~0x20) - 'A' + 1);
  }
  return col <= kSheetColumns ? col - 1 : -1;
}

QString columnLetters(std::int32_t col) {
  QString out;
  for (std::int32_t n = col + 1; n > 0; n = (n - 1) / 26) out.prepend(QChar('A' + (n - 1) % 26));
  return out;
}

std::optional<CellRef> parseCellRef(std::string_view text) {
  std::int32_t row = -1;
  std::int32_t col = -1;
  if (!parseSide(text, row, col) || row < 0 || col < 0) return std::nullopt;
  return CellRef{row, col};
}

std::optional<CellRange> parseRange(QStringView text) {
  const QString trimmed = text.trimmed().toString();
  if (trimmed.isEmpty() || trimmed.size() > 64) return std::nullopt;
  const QByteArray bytes = trimmed.toLatin1();
  if (QString::fromLatin1(bytes) != trimmed) return std::nullopt;
  const std::string_view all(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  const std::size_t colon = all.find(':');
  std::int32_t r1 = -1, c1 = -1, r2 = -1, c2 = -1;
  if (colon == std::string_view::npos) {
    // A single cell; a bare column or row alone is not a range.
    if (!parseSide(all, r1, c1) || r1 < 0 || c1 < 0) return std::nullopt;
    return CellRange{r1, c1, r1, c1};
  }
  if (!parseSide(all.substr(0, colon), r1, c1) || !parseSide(all.substr(colon + 1), r2, c2)) {
    return std::nullopt;
  }
  // A side without rows starts at the top and ends at the bottom of the used range; the
  // same for columns. Both sides must at least agree on what they name.
  if ((r1 < 0) != (r2 < 0) && (c1 < 0 || c2 < 0)) return std::nullopt;
  CellRange out;
  out.firstRow = r1 < 0 ? 0 : r1;
  out.lastRow = r2;
  out.firstCol = c1 < 0 ? 0 : c1;
  out.lastCol = c2;
  if (out.lastRow >= 0 && out.lastRow < out.firstRow) std::swap(out.firstRow, out.lastRow);
  if (out.lastCol >= 0 && out.lastCol < out.firstCol) std::swap(out.firstCol, out.lastCol);
  return out;
}

}  // namespace korrin::workbook
