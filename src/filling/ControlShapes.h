// Whether a shape is an embedded web browser or media player control.
#pragma once

#include <memory>

namespace korrin::office {
class Shape;
}

namespace korrin::modGlobalFunctions {

// True when the shape's OLE program identifier begins with "Shell.Explorer." (exact case).
// False for shapes without an OLE object or whose identifier cannot be read. Never throws.
bool IsWebBrowserShape(const std::shared_ptr<office::Shape>& shape);

// The same for "WMPlayer.OCX.".
bool IsMediaPlayerShape(const std::shared_ptr<office::Shape>& shape);

}  // namespace korrin::modGlobalFunctions
