// The hourglass pointer while slow work runs; back to the arrow when it ends, failures too.
#pragma once

namespace korrin::ui {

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
