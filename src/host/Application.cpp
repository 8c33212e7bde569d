#include "host/Application.h"

#include "platform/office/Application.h"

namespace korrin::host {

Application::Application() = default;
Application::~Application() = default;

void Application::InitHandler(const std::shared_ptr<office::Application>&) {}
void Application::UnInitHandler() {}

}  // namespace korrin::host
