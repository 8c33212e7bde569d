// The add-in's application object ("KR11ENT.Application"): start-up and shut-down, the command
// bars, the handlers of the host's events and the commands.
#pragma once

#include <memory>

namespace korrin::office {
class Application;
}

namespace korrin::host {

class Application {
 public:
  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  void InitHandler(const std::shared_ptr<office::Application>& App);
  void UnInitHandler();
};

}  // namespace korrin::host
