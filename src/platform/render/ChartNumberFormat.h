// Numbers in a chart as a spreadsheet's number format shows them: axis labels, data labels, a
// data table.
#pragma once

#include <QColor>
#include <QString>

namespace korrin::render {

// The longest number format the spreadsheet keeps (characters).
inline constexpr int kMaxFormatCode = 255;

// A spreadsheet format code made a pattern for chartNumber, once per axis or label: "General"
// and an empty code give the empty pattern (the plain number); colours, locale tags, padding
// and fills are dropped; a currency tag keeps its symbol ("[$€-407] #,##0" shows "€ 1,235");
// conditions ("[>=1000]0,\"K\";0") stay for chartNumber to choose a section by.
QString chartPattern(const QString& code);

// `v` under a pattern of chartPattern's (or a plain one such as "0%"). Of sections with
// conditions the first that holds is taken, else the first without one; only the first shows
// a minus sign, as a negative section would not. A fraction ("# ?/?", "?/8") shows the nearest
// fraction the denominator's digits allow. Times read as the spreadsheet reads them: "mm"
// before seconds is minutes, "[h]" the hours elapsed, "ss.00" seconds with decimals, "mmmmm"
// the month's first letter.
QString chartNumber(double v, const QString& pattern);

// The colour a format code's tag gives `v` ("#,##0;[Red]-#,##0" makes negatives red) in the
// section chartNumber shows it by; invalid where that section names none.
QColor chartNumberColor(double v, const QString& code);

}  // namespace korrin::render
