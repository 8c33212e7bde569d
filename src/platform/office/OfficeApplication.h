// The presentation program as the add-in sees it.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace korrin::office {

class Presentations;
class Presentation;
class DocumentWindow;
class SlideShowWindows;
class ApplicationEvents;
class CommandBars;
class DocumentWindows;

class Application {
 public:
  virtual ~Application() = default;
  // "16.0" unless set (tests exercise the older branches with "11.0").
  virtual QString Version() = 0;
  virtual void SetVersion(const QString& version) = 0;
  virtual std::shared_ptr<office::Presentations> Presentations() = 0;
  // Raises when no presentation is open in a window.
  virtual std::shared_ptr<office::Presentation> ActivePresentation() = 0;
  // Raises when no window is open.
  virtual std::shared_ptr<office::DocumentWindow> ActiveWindow() = 0;
  virtual std::shared_ptr<office::SlideShowWindows> SlideShowWindows() = 0;
  virtual std::shared_ptr<office::DocumentWindows> Windows() = 0;
  // The host's toolbars, menu bar and context menus.
  virtual std::shared_ptr<office::CommandBars> CommandBars() = 0;
  // ppAlertsAll (2) or ppAlertsNone (1): whether the host may ask the user anything.
  virtual std::int32_t DisplayAlerts() = 0;
  virtual void SetDisplayAlerts(std::int32_t value) = 0;
  // The main window in points (dialogs centre on it).
  virtual double Left() = 0;
  virtual double Top() = 0;
  virtual double Width() = 0;
  virtual double Height() = 0;
  virtual void SetBounds(double left, double top, double width, double height) = 0;
  // Sinks of the application events; the host raises each event on every sink in order.
  virtual void AddEventSink(const std::shared_ptr<office::ApplicationEvents>& sink) = 0;
  virtual void RemoveEventSink(const std::shared_ptr<office::ApplicationEvents>& sink) = 0;
  virtual std::vector<std::shared_ptr<office::ApplicationEvents>> EventSinks() = 0;
};

}  // namespace korrin::office
