#include "host/Connect.h"

#include "host/Application.h"

namespace korrin::host {

Connect::Connect() = default;
Connect::~Connect() = default;

void Connect::OnConnection(const std::shared_ptr<office::Application>& Application, std::int32_t, const QVariantList&) {
  if (!myApplication) myApplication = std::make_shared<host::Application>();
  myApplication->InitHandler(Application);
}

void Connect::OnDisconnection(std::int32_t, const QVariantList&) {
  if (!myApplication) myApplication = std::make_shared<host::Application>();
  myApplication->UnInitHandler();
  myApplication.reset();
}

void Connect::OnAddInsUpdate(const QVariantList&) {}
void Connect::OnStartupComplete(const QVariantList&) {}
void Connect::OnBeginShutdown(const QVariantList&) {}

}  // namespace korrin::host
