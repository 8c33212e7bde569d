// The major version of the presentation program, which chooses between the code paths of the
// older and the newer object model.
#pragma once

#include <cstdint>
#include <memory>

namespace korrin::office {
class Application;
}

namespace korrin::modGlobalFunctions {

// The number before the first "." of Version ("12.0" gives 12); 0 when the version cannot be
// read, has no "." or does not start with a number. Never raises.
std::int16_t GetPowerPointMajorVersion(const std::shared_ptr<office::Application>& application);

}  // namespace korrin::modGlobalFunctions
