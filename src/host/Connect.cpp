/*
 * Runs the add-in's connection events as small steps, each in its own Quietly call, so that a step
 * that throws neither skips the next one nor reaches the host. Connecting creates the object only
 * if there is none, then initialises it; disconnecting uninitialises it before releasing it. The
 * remaining events only write a log line.
 */
#include "host/Connect.h"

#include "common/DebugLog.h"
#include "host/Application.h"

namespace korrin::host {

namespace {

const QString kObject = QStringLiteral("Connect");

template <class Fn>
void Quietly(Fn&& fn) {
  try {
    fn();
  } catch (...) {
  }
}

}  // namespace

Connect::Connect() = default;
Connect::~Connect() = default;

void Connect::OnConnection(const std::shared_ptr<office::Application>& Application, std::int32_t, const QVariantList&) {
  Quietly([&] {
    if (!myApplication) myApplication = std::make_shared<host::Application>();
  });
  // If the construction above threw, the pointer is still null and initialising is skipped.
  Quietly([&] {
    if (myApplication) myApplication->InitHandler(Application);
  });
}

void Connect::OnDisconnection(std::int32_t, const QVariantList&) {
  Quietly([] { modDebug::WriteLog(0, kObject, QStringLiteral("OnDisconnection")); });
  // Shut-down always has an object to run on.
  Quietly([&] {
    if (!myApplication) myApplication = std::make_shared<host::Application>();
  });
  Quietly([&] {
    if (myApplication) myApplication->UnInitHandler();
  });
  // Drops only this reference: a caller still holding the pointer from CurrentApplication keeps
  // the object alive.
  Quietly([&] { myApplication.reset(); });
  Quietly([] { modDebug::WriteLog(2, kObject, QStringLiteral("Program shut down.")); });
}

void Connect::OnAddInsUpdate(const QVariantList&) {
  Quietly([] { modDebug::WriteLog(0, kObject, QStringLiteral("OnAddInsUpdate")); });
}

void Connect::OnStartupComplete(const QVariantList&) {
  Quietly([] { modDebug::WriteLog(0, kObject, QStringLiteral("OnStartupComplete")); });
}

void Connect::OnBeginShutdown(const QVariantList&) {
  Quietly([] { modDebug::WriteLog(0, kObject, QStringLiteral("OnBeginShutdown")); });
}

}  // namespace korrin::host
