// The add-in's start-up for a run without a user interface: settings, product names, language
// and the application object, but no command bars and no event subscription.
#pragma once

#include <memory>

namespace korrin::office {
class Application;
}

namespace korrin::addin {

// Every step that fails is skipped, as at the add-in's own start-up.
void StartHeadless(const std::shared_ptr<office::Application>& app);

}  // namespace korrin::addin
