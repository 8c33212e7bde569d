// The connection interface of an add-in: the host calls it when it loads the add-in, when its
// start-up is complete, when the list of add-ins changes, when it begins to shut down, and when it
// unloads the add-in. None of these may let an error out.
#pragma once

#include <QVariantList>

#include <cstdint>
#include <memory>

namespace korrin::office {

class Application;

inline constexpr std::int32_t ext_cm_AfterStartup = 0;
inline constexpr std::int32_t ext_cm_Startup = 1;
inline constexpr std::int32_t ext_dm_HostShutdown = 0;
inline constexpr std::int32_t ext_dm_UserClosed = 1;

class ComAddIn {
 public:
  virtual ~ComAddIn() = default;
  virtual void OnConnection(const std::shared_ptr<office::Application>& Application, std::int32_t ConnectMode,
                            const QVariantList& custom) = 0;
  virtual void OnDisconnection(std::int32_t RemoveMode, const QVariantList& custom) = 0;
  virtual void OnAddInsUpdate(const QVariantList& custom) = 0;
  virtual void OnStartupComplete(const QVariantList& custom) = 0;
  virtual void OnBeginShutdown(const QVariantList& custom) = 0;
};

}  // namespace korrin::office
