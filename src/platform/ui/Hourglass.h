// The hourglass pointer while slow work runs; back to the arrow when it ends, failures too.
#pragma once

namespace korrin::ui {

// The pointer as a setting rather than a scope: on shows the hourglass, off puts the arrow
// back; setting it twice the same way does nothing. Nothing without a graphical application.
void SetBusyPointer(bool busy);

// Nests; does nothing without a graphical application (the command line has no pointer).
class Hourglass {
 public:
  Hourglass();
  ~Hourglass();
  Hourglass(const Hourglass&) = delete;
  Hourglass& operator=(const Hourglass&) = delete;

 private:
  bool active_;
};

}  // namespace korrin::ui
