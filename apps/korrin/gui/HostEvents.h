// Raising the application events on the sinks the add-ins registered.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace korrin::office {
class Application;
class ApplicationEvents;
}  // namespace korrin::office

namespace korrin::gui {

using EventCall = std::function<void(office::ApplicationEvents&)>;

// Every sink in the order it was added, each with a copy of the list taken first (a handler may
// add or remove sinks). A sink that fails does not keep the event from the ones after it.
void raiseEvent(office::Application& app, const EventCall& call);
// The same on the sinks given only (an add-in switched on meets what is open already).
void raiseEventOn(const std::vector<std::shared_ptr<office::ApplicationEvents>>& sinks, const EventCall& call);

// The same, but the first failure ends the event and reaches the caller (the save event: a
// handler that fails stops the save).
void raiseEventOrThrow(office::Application& app, const EventCall& call);

}  // namespace korrin::gui
