// Which show and which runtime belong to a presentation: with two shows at once, each event acts
// on its own presentation's.
#pragma once

#include "common/ErrorHandling.h"
#include "platform/office/OfficeApplication.h"
#include "platform/office/Presentation.h"
#include "platform/office/SlideShowWindow.h"
#include "platform/office/SlideShowWindows.h"
#include "runtime/clsRuntime.h"

#include <memory>
#include <vector>

namespace korrin::host {

// Whether one of the host's show windows shows a presentation for which `which` holds.
template <class Which>
bool AnyShow(const std::shared_ptr<office::Application>& app, Which which) {
  bool found = false;
  if (!app) return false;
  IgnoringErrors([&] {
    const auto windows = app->SlideShowWindows();
    const std::int32_t count = windows->Count();
    for (std::int32_t i = 1; i <= count && !found; ++i)
      IgnoringErrors([&] { found = which(windows->Item(i)->Presentation()); });
  });
  return found;
}

// Whether a show of the presentation runs.
inline bool IsShown(const std::shared_ptr<office::Application>& app,
                    const std::shared_ptr<office::Presentation>& presentation) {
  return presentation && AnyShow(app, [&](const std::shared_ptr<office::Presentation>& p) { return p == presentation; });
}

// The runtimes of the presentation's shows, the latest first.
inline std::vector<std::shared_ptr<clsRuntime>> RuntimesOf(
    const std::shared_ptr<std::vector<std::shared_ptr<clsRuntime>>>& list,
    const std::shared_ptr<office::Presentation>& presentation) {
  std::vector<std::shared_ptr<clsRuntime>> out;
  if (!list) return out;
  for (auto it = list->rbegin(); it != list->rend(); ++it)
    if (*it && (*it)->ActivePresentation() == presentation) out.push_back(*it);
  return out;
}

}  // namespace korrin::host
