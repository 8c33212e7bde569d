// The add-in class the host creates ("KR11ENT.Connect"): a thin shell that owns the one
// Application object and hands it the add-in's start-up and shut-down.
#pragma once

#include "platform/office/ComAddIn.h"

#include <memory>

namespace korrin::host {

class Application;

class Connect : public office::ComAddIn {
 public:
  Connect();
  ~Connect() override;

  void OnConnection(const std::shared_ptr<office::Application>& Application, std::int32_t ConnectMode,
                    const QVariantList& custom) override;
  void OnDisconnection(std::int32_t RemoveMode, const QVariantList& custom) override;
  void OnAddInsUpdate(const QVariantList& custom) override;
  void OnStartupComplete(const QVariantList& custom) override;
  void OnBeginShutdown(const QVariantList& custom) override;

  // The one Application while connected; null before the first connection and after shut-down.
  std::shared_ptr<host::Application> CurrentApplication() const { return myApplication; }

 private:
  std::shared_ptr<host::Application> myApplication;
};

}  // namespace korrin::host
