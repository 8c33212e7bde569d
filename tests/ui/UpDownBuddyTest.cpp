// The up-down arrows of a number text box: the box keeps any text, the arrows stay in range
// and every step reaches the box's change handler; Tab passes over the arrows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/ui/UpDownBuddy.h"

using namespace korrin::ui;

namespace {
// Tests number boxes with arrows: UpDownBuddy reads its QLineEdit when stepped, keeps the result
// within min and max, and writes it back. Counters on textChanged and changed tell a step that did
// something from one that did not.
struct Counter {
  int n = 0;
};
}  // namespace

TEST(UpDownBuddy, TheBoxHoldsAnyTextTheUserTypes) {
  QLineEdit box;
  UpDownBuddy ud;
  ud.setBuddy(&box);
  ud.setMin(0);
  ud.setMax(10);
  // The range binds the steps and not the text, so "-3" and "500" stay as typed although the range
  // is 0 to 10.
  for (const char* text : {"", "abc", "-3", "500"}) {
    box.setText(text);
    EXPECT_EQ(box.text(), text);
  }
}

TEST(UpDownBuddy, ArrowsStepFromTheBoxWithinMinAndMax) {
  QLineEdit box;
  UpDownBuddy ud;
  ud.setBuddy(&box);
  ud.setMin(0);
  ud.setMax(10);
  ud.setIncrement(3);
  Counter texts;
  QObject::connect(&box, &QLineEdit::textChanged, [&] { ++texts.n; });
  Counter changes;
  QObject::connect(&ud, &UpDownBuddy::changed, [&] { ++changes.n; });
  // A box without a number steps from the last value.
  const struct {
    const char* typed;
    bool up;
    const char* after;
  } cases[] = {
      {"2", true, "5"},   {"9", true, "10"},   {"1", false, "0"},  {"-3", true, "0"},
      {"500", false, "10"}, {"abc", true, "10"}, {"", false, "7"},
  };
  for (const auto& c : cases) {
    box.setText(c.typed);
    // setText raised textChanged as well, so the count restarts just before the step.
    texts.n = 0;
    c.up ? ud.stepUp() : ud.stepDown();
    EXPECT_EQ(box.text(), c.after) << c.typed << (c.up ? " up" : " down");
    EXPECT_EQ(ud.Value(), box.text().toInt());
    EXPECT_EQ(texts.n, 1) << "the step reaches the box's change handler";
  }
  EXPECT_EQ(changes.n, 7);
}

TEST(UpDownBuddy, AtTheLimitAnArrowChangesNothing) {
  QLineEdit box;
  UpDownBuddy ud;
  ud.setBuddy(&box);
  ud.setMax(5);
  // Writes the box too, and comes before the counters are connected so that it is not counted.
  ud.setValue(5);
  EXPECT_EQ(box.text(), "5");
  Counter changes;
  QObject::connect(&ud, &UpDownBuddy::changed, [&] { ++changes.n; });
  Counter texts;
  QObject::connect(&box, &QLineEdit::textChanged, [&] { ++texts.n; });
  ud.stepUp();
  EXPECT_EQ(changes.n, 0);
  EXPECT_EQ(texts.n, 0);
}

TEST(UpDownBuddy, TabGoesFromTheBoxPastTheArrows) {
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  auto* box = new QLineEdit(&window);
  auto* ud = new UpDownBuddy(&window);
  auto* next = new QLineEdit(&window);
  ud->setBuddy(box);
  layout->addWidget(box);
  layout->addWidget(ud);
  layout->addWidget(next);
  window.show();
  window.activateWindow();
  // Makes the window active without waiting for a window manager; setFocus needs an active window
  // to take effect.
  QApplication::setActiveWindow(&window);
  box->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), box);
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QApplication::sendEvent(box, &tab);
  EXPECT_EQ(QApplication::focusWidget(), next);
}
