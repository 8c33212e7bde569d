// Reading back the first sheet of a workbook's parts, to check what a save wrote.
#pragma once

#include <map>
#include <string>

namespace korrin::test {

// Cell text of xl/worksheets/sheet1.xml by reference: numbers as written, inline and shared
// strings resolved; with styles, each cell's style index too.
std::map<std::string, std::string> sheetCells(const std::map<std::string, std::string>& book,
                                              std::map<std::string, std::string>* styles = nullptr);

}  // namespace korrin::test
