// The OLE side of an embedded or linked object or an ActiveX control.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class OLEObject;

class OLEFormat {
 public:
  virtual ~OLEFormat() = default;
  // "MSGraph.Chart.8", "Excel.Sheet.12", "Shell.Explorer.2", "WMPlayer.OCX.7"...
  virtual QString ProgID() = 0;
  // The web browser and media player controls answer with their stored properties; other
  // objects cannot be driven here and raise.
  virtual std::shared_ptr<office::OLEObject> Object() = 0;
};

}  // namespace korrin::office
