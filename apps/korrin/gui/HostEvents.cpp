/*
 * Calls each registered sink in turn with the given event, either logging a sink's failure and
 * going on, or letting it through to the caller.
 */
#include "HostEvents.h"

#include "platform/office/OfficeApplication.h"
#include "platform/office/ApplicationEvents.h"

#include <QDebug>

#include <exception>

namespace korrin::gui {

void raiseEvent(office::Application& app, const EventCall& call) { raiseEventOn(app.EventSinks(), call); }

void raiseEventOn(const std::vector<std::shared_ptr<office::ApplicationEvents>>& sinks, const EventCall& call) {
  for (const auto& sink : sinks) {
    try {
      call(*sink);
    } catch (const std::exception& e) {
      qWarning("korrin: an add-in's event handler failed: %s", e.what());
    } catch (...) {
      // Catches what is not a std::exception, such as a thrown int, which would otherwise end the
      // loop.
      qWarning("korrin: an add-in's event handler failed");
    }
  }
}

void raiseEventOrThrow(office::Application& app, const EventCall& call) {
  for (const auto& sink : app.EventSinks()) call(*sink);
}

}  // namespace korrin::gui
