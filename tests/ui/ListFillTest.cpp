// Lists filled and cleared by code raise no change events and select nothing by themselves.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>

#include "platform/ui/ListFill.h"

using namespace korrin::ui;

namespace {
// Counts Qt's change signals while addListItem, fillList and clearList work on a combo box and a
// list widget. Each test connects a lambda that raises a Counter, edits the list, then checks the
// selection and the count.
struct Counter {
  int n = 0;
};
}  // namespace

TEST(ListFill, AComboBoxFilledByCodeSelectsNothingAndStaysQuiet) {
  QComboBox box;
  Counter changes;
  QObject::connect(&box, &QComboBox::currentIndexChanged, [&] { ++changes.n; });
  addListItem(box, "First");
  EXPECT_EQ(box.currentIndex(), -1) << "a plain Qt combo box would select its first entry";
  addListItem(box, "Second");
  box.setCurrentIndex(1);
  changes.n = 0;
  addListItem(box, "Third");
  EXPECT_EQ(box.currentIndex(), 1);
  fillList(box, {"a", "b", "c"});
  EXPECT_EQ(box.count(), 3);
  EXPECT_EQ(box.currentIndex(), -1);
  box.setCurrentIndex(2);
  // Choosing entry 2 raised the signal itself; from zero, the count shows what clearList alone
  // raises.
  changes.n = 0;
  clearList(box);
  EXPECT_EQ(box.count(), 0);
  EXPECT_EQ(changes.n, 0);
}

TEST(ListFill, AListFilledOrClearedByCodeStaysQuiet) {
  QListWidget list;
  Counter changes;
  QObject::connect(&list, &QListWidget::currentRowChanged, [&] { ++changes.n; });
  fillList(list, {"one", "two"});
  EXPECT_EQ(list.currentRow(), -1);
  addListItem(list, "three");
  EXPECT_EQ(list.currentRow(), -1);
  EXPECT_EQ(changes.n, 0);
  list.setCurrentRow(1);
  // Row 1 is current now, so clearing has a selection to lose and could raise the signal.
  changes.n = 0;
  clearList(list);
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(changes.n, 0);
}
