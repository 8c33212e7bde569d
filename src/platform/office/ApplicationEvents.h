// The application events an add-in receives; the host raises them.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

// Forward declarations are enough, as the handlers only take references to shared pointers; an
// add-in includes the headers of the types it uses.
class Presentation;
class SlideShowWindow;
class DocumentWindow;
class Selection;

// Every handler does nothing unless overridden.
class ApplicationEvents {
 public:
  virtual ~ApplicationEvents() = default;
  // An override must repeat the parameter types exactly. Otherwise it merely hides this handler
  // and the empty body keeps running, so mark it override.
  virtual void NewPresentation(const std::shared_ptr<office::Presentation>& Pres) {}
  virtual void PresentationOpen(const std::shared_ptr<office::Presentation>& Pres) {}
  virtual void PresentationClose(const std::shared_ptr<office::Presentation>& Pres) {}
  virtual void PresentationSave(const std::shared_ptr<office::Presentation>& Pres) {}
  virtual void PresentationPrint(const std::shared_ptr<office::Presentation>& Pres) {}
  virtual void SlideShowBegin(const std::shared_ptr<office::SlideShowWindow>& Wn) {}
  virtual void SlideShowNextSlide(const std::shared_ptr<office::SlideShowWindow>& Wn) {}
  // Receives the presentation, unlike the two slide show events above, which pass the show's
  // window.
  virtual void SlideShowEnd(const std::shared_ptr<office::Presentation>& Pres) {}
  virtual void WindowActivate(const std::shared_ptr<office::Presentation>& Pres,
                              const std::shared_ptr<office::DocumentWindow>& Wn) {}
  virtual void WindowSelectionChange(const std::shared_ptr<office::Selection>& Sel) {}
};

}  // namespace korrin::office
