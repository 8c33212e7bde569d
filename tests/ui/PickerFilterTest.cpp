// Filters as the interface texts write them, turned into the pickers' syntax.
#include <gtest/gtest.h>

#include "platform/ui/Pickers.h"

using korrin::ui::PickerFilter;

// Runs PickerFilter over a table of label and pattern pairs. "Text|*.txt|Dangling" leaves a last
// label without a pattern, which is dropped, while "Anything|" has an empty pattern, which becomes
// "*".
TEST(PickerFilter, TurnsPipeFiltersIntoQtFilters) {
  // Brackets that end a label are replaced by the patterns, so "Sheets (2007)" loses its year;
  // "Data (2007) files" keeps it.
  const struct {
    const char* pipe;
    const char* qt;
  } cases[] = {
      {"Text (*.txt)|*.txt|All files|*.*", "Text (*.txt);;All files (*)"},
      {"Excel files (*.xls*)|*.xls;*.xlsx;*.xlsm", "Excel files (*.xls *.xlsx *.xlsm)"},
      {"Sheets (2007)|*.xlsx", "Sheets (*.xlsx)"},
      {"Data (2007) files|*.db", "Data (2007) files (*.db)"},
      {"  Text  | *.txt ; ; *.csv ", "Text (*.txt *.csv)"},
      {"Anything|", "Anything (*)"},
      {"Text|*.txt|Dangling", "Text (*.txt)"},
      {"Text|*.txt|", "Text (*.txt)"},
      {"", ""},
      {"All files (*.*)|*.*", "All files (*)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PickerFilter(QString::fromUtf8(c.pipe)), QString::fromUtf8(c.qt)) << c.pipe;
}
