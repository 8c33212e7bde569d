// Reading back the first sheet of a workbook's parts.
#include "support/builder/WorkbookCells.h"

#include <pugixml.hpp>

#include <vector>

namespace korrin::test {

// Collects cell texts from a workbook held in memory as a map of part names to XML. The shared
// strings are gathered first, since cells of type "s" hold only an index into them. Each cell then
// adds its text and, if asked, its style.
std::map<std::string, std::string> sheetCells(const std::map<std::string, std::string>& book,
                                              std::map<std::string, std::string>* styles) {
  std::vector<std::string> shared;
  pugi::xml_document sst;
  if (book.count("xl/sharedStrings.xml")) sst.load_string(book.at("xl/sharedStrings.xml").c_str());
  // Document order matters: a cell whose v is 2 takes the third si.
  for (pugi::xpath_node si : sst.select_nodes("//si")) shared.push_back(si.node().child("t").text().get());
  pugi::xml_document d;
  d.load_string(book.at("xl/worksheets/sheet1.xml").c_str());
  std::map<std::string, std::string> out;
  for (pugi::xpath_node c : d.select_nodes("//c")) {
    const std::string ref = c.node().attribute("r").value();
    const std::string t = c.node().attribute("t").value();
    // Recorded before the text is looked at, so a styled cell without a value still appears in
    // styles.
    if (styles && c.node().attribute("s")) (*styles)[ref] = c.node().attribute("s").value();
    if (t == "inlineStr") out[ref] = c.node().child("is").child("t").text().get();
    else if (t == "s") out[ref] = shared.at(static_cast<std::size_t>(c.node().child("v").text().as_int()));
    else if (c.node().child("v")) out[ref] = c.node().child("v").text().get();
  }
  return out;
}

}  // namespace korrin::test
