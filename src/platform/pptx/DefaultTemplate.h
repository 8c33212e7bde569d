// The parts of a new, empty presentation (Presentations.Add): one master with a title,
// body, date, footer and slide-number placeholder, three layouts and a theme.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace korrin::pptx {

std::vector<std::pair<std::string, std::string>> defaultTemplateParts();
// The theme part alone (a notes master or a test fixture may need one).
std::string defaultThemeXml();

}  // namespace korrin::pptx
