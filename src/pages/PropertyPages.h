// Registers the shape property pages with the dialog registry under their class names, so
// the openers of the presentation model can make them. The add-in calls this at start-up.
#pragma once

namespace korrin::pages {

void RegisterPropertyPages();

}  // namespace korrin::pages
