// Choosing an option button from code runs its handler as a click does, chosen already or not.
#include <gtest/gtest.h>

#include <QRadioButton>
#include <QWidget>

#include "platform/ui/OptionButtons.h"

using korrin::ui::selectOption;

// Chooses between two radio buttons of one parent and counts their toggled signals. Qt emits
// toggled on a change of state, so choosing a checked button again shows whether selectOption runs
// the handler by itself.
TEST(OptionButtons, ChoosingRunsTheHandlerAlsoWhenAlreadyChosen) {
  QWidget frame;
  auto* table = new QRadioButton(&frame);
  auto* statement = new QRadioButton(&frame);
  int tableClicks = 0;
  int statementClicks = 0;
  int statementCleared = 0;
  // Adding the bool counts 1 for a switch on and 0 for a switch off.
  QObject::connect(table, &QRadioButton::toggled, [&](bool on) { tableClicks += on; });
  QObject::connect(statement, &QRadioButton::toggled, [&](bool on) { on ? ++statementClicks : ++statementCleared; });

  selectOption(statement);
  EXPECT_TRUE(statement->isChecked());
  EXPECT_EQ(statementClicks, 1);

  selectOption(statement);
  EXPECT_TRUE(statement->isChecked());
  EXPECT_EQ(statementClicks, 2) << "already chosen: the handler still runs";
  // The handler ran again without the button first going off.
  EXPECT_EQ(statementCleared, 0);
  EXPECT_EQ(tableClicks, 0);

  selectOption(table);
  EXPECT_TRUE(table->isChecked());
  EXPECT_FALSE(statement->isChecked()) << "the others of the group are cleared";
  EXPECT_EQ(tableClicks, 1);
  EXPECT_EQ(statementCleared, 1);
  EXPECT_EQ(statementClicks, 2);

  // A null button is accepted; the call has only to return.
  selectOption(nullptr);
}
