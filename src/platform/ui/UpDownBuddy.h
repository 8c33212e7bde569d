// Up and down arrows bound to a text box, as the dialogs' number fields work: the box keeps
// any text the user types ("", "abc", "-3"); the arrows step from the box's number (or from
// the last value when the box holds none), stay within Min and Max, and write the result into
// the box, so the box's own change handler sees every step. The arrows take no Tab focus.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace korrin::ui {

class UpDownBuddy : public QWidget {
  Q_OBJECT

 public:
  explicit UpDownBuddy(QWidget* parent = nullptr);

  void setBuddy(QLineEdit* buddy) { buddy_ = buddy; }
  QLineEdit* buddy() const { return buddy_; }

  int Min() const { return min_; }
  void setMin(int v) { min_ = v; }
  int Max() const { return max_; }
  void setMax(int v) { max_ = v; }
  int Increment() const { return increment_; }
  void setIncrement(int v) { increment_ = v; }
  int Value() const { return value_; }
  // Sets the value (kept within Min and Max) and writes it into the buddy.
  void setValue(int v);

  // The arrows; a test presses them through these.
  void stepUp();
  void stepDown();

 Q_SIGNALS:
  // After every change of the value (the control's Change event).
  void changed();

 private:
  void step(int direction);

  QLineEdit* buddy_ = nullptr;
  QToolButton* up_ = nullptr;
  QToolButton* down_ = nullptr;
  int min_ = 0;
  int max_ = 10;
  int increment_ = 1;
  int value_ = 0;
};

}  // namespace korrin::ui
