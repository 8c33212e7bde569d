// Cell references and ranges in A1 notation ("B2", "A1:C10", "A:C", "3:10", "$A$1:$C$10"),
// zero-based, with open ends that the used range of a sheet closes later.
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <string_view>

namespace korrin::workbook {

inline constexpr std::int32_t kSheetRows = 1'048'576;
inline constexpr std::int32_t kSheetColumns = 16'384;

struct CellRef {
  std::int32_t row = 0;  // zero-based
  std::int32_t col = 0;  // zero-based
};

// Inclusive bounds; -1 marks an end the range leaves open ("A:C" has open rows).
struct CellRange {
  std::int32_t firstRow = 0;
  std::int32_t firstCol = 0;
  std::int32_t lastRow = -1;
  std::int32_t lastCol = -1;
};

// "A1" -> {0,0}; "$C$10" -> {9,2}. Nothing for anything else or beyond XFD1048576.
std::optional<CellRef> parseCellRef(std::string_view text);

// Column letters to a zero-based index: "A" -> 0, "XFD" -> 16383; -1 when not valid.
std::int32_t parseColumnLetters(std::string_view letters);
QString columnLetters(std::int32_t col);

// A range in any of the forms above (corners in any order); nothing when not valid.
std::optional<CellRange> parseRange(QStringView text);

}  // namespace korrin::workbook
