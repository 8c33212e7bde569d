// The hourglass pointer while slow work runs; back to the arrow when it ends, failures too.
#pragma once

namespace korrin::ui {

// The pointer the hourglass changes: a program with windows installs the screen's
// (WidgetDefaults.h); without one the hourglass does nothing (the command line has no pointer).
class PointerService {
 public:
  virtual ~PointerService() = default;
  // Whether there is a pointer to change now (a graphical application is running).
  virtual bool available() const = 0;
  // Shows the hourglass over whatever pointer is shown; restore takes back one such call.
  virtual void showBusy() = 0;
  virtual void restore() = 0;
};

// Installs the pointer (nullptr: none); returns the previous one. Not owned.
PointerService* setPointerService(PointerService* service);

// The pointer as a setting rather than a scope: on shows the hourglass, off puts the arrow
// back; setting it twice the same way does nothing. Nothing without a pointer.
void SetBusyPointer(bool busy);

// Nests; does nothing without a pointer.
class Hourglass {
 public:
  Hourglass();
  ~Hourglass();
  Hourglass(const Hourglass&) = delete;
  Hourglass& operator=(const Hourglass&) = delete;

 private:
  PointerService* pointer_;
};

}  // namespace korrin::ui
