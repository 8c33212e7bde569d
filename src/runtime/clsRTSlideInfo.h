// The runtime record of one slide (or of the slide master, SlideNumber 0): its data settings
// and the advance and hidden state it had when the model was built. Plain fields, no behaviour;
// the model, the show engine and the off-line copy share one instance.
#pragma once

#include <QString>

#include <cstdint>

namespace korrin {

class clsRTSlideInfo {
 public:
  double SlideNumber = 0;
  bool IsScrolling = false;  // never set
  bool HasClocks = false;
  bool HideWhenNoData = false;
  bool RefreshLinkedObjects = false;
  bool AllDataEOF = false;
  bool HasDataDefinitions = false;
  std::int32_t AdvanceOnClick = 0;
  std::int32_t AdvanceOnTime = 0;
  float AdvanceTime = 0;
  bool IsHiddenAtStartUp = false;
  double StartRow = 0;  // never set or read
  double StopRow = 0;   // never set or read
  // Three-digit number of the connection whose scrolling decides when the slide is done.
  QString MasterScrollingConnection;
  bool HasMediaPlayer = false;
};

}  // namespace korrin
