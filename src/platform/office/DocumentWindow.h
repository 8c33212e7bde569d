// A window showing a presentation for editing.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class Selection;
class Presentation;
class View;

class DocumentWindow {
 public:
  virtual ~DocumentWindow() = default;
  virtual std::shared_ptr<office::Selection> Selection() = 0;
  virtual std::shared_ptr<office::Presentation> Presentation() = 0;
  virtual std::shared_ptr<office::View> View() = 0;
  // ppViewNormal, ppViewSlideSorter...; set by the host and tests.
  virtual std::int32_t ViewType() = 0;
  virtual void SetViewType(std::int32_t viewType) = 0;
};

}  // namespace korrin::office
