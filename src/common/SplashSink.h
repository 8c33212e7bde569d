// The progress window as the error scheme sees it: the list that collects the errors of the
// open and fill roads while the window is open (gSplash). The progress window implements it.
#pragma once

#include <QString>

namespace korrin {

class SplashSink {
 public:
  virtual ~SplashSink() = default;
  // Appends one error text to the window's error list and records that an error was added.
  virtual void AddError(const QString& value) = 0;
};

}  // namespace korrin
