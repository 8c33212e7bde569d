// The Add-ins dialog: the registered add-ins with their state; switching one off unloads it,
// switching one on loads it, and a library that does not load is named in a message.
#include "gui/HostFixture.h"

#include "AddInsDialog.h"
#include "platform/ui/ScriptedUi.h"

#include <QListWidget>
#include <QMenu>

namespace korrin::test {
namespace {

class FakeAddIns : public gui::AddInSwitch {
 public:
  std::vector<addins::AddInEntry> list;
  QStringList loaded, unloaded;
  QString failure;
  std::vector<addins::AddInEntry> entries() override { return list; }
  bool load(const QString& progId, QString* error) override {
    loaded << progId;
    if (failure.isEmpty()) return true;
    *error = failure;
    return false;
  }
  void unload(const QString& progId) override { unloaded << progId; }
};

class HostAddIns : public HostTest {
 protected:
  FakeAddIns fake;
  void SetUp() override {
    HostTest::SetUp();
    addins::AddInEntry on;
    on.progId = QStringLiteral("KR11ENT.Connect");
    on.friendlyName = QStringLiteral("Korrin");
    on.loaded = true;
    addins::AddInEntry off;
    off.progId = QStringLiteral("Other.Connect");
    off.libraryPath = QStringLiteral("/opt/other/libOther.so");
    fake.list = {on, off};
    host->setAddIns(&fake);
  }
  QAction* addInsAction() {
    for (QAction* a : host->hostMenu(QStringLiteral("&Tools"))->actions())
      if (a->objectName() == QLatin1String("actionAddIns")) return a;
    return nullptr;
  }
};

TEST_F(HostAddIns, SwitchingOffUnloadsAndSwitchingOnLoads) {
  QStringList shown;
  ui::ScriptedUi::current()->expectDialog(QStringLiteral("AddInsDialog"), [&](QDialog& d) {
    auto* list = d.findChild<QListWidget*>(QStringLiteral("addInList"));
    ASSERT_TRUE(list);
    for (int i = 0; i < list->count(); ++i)
      shown << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? "+" : "-");
    list->item(0)->setCheckState(Qt::Unchecked);
    list->item(1)->setCheckState(Qt::Checked);
    d.accept();
  });
  ASSERT_TRUE(addInsAction());
  addInsAction()->trigger();
  EXPECT_EQ(shown, (QStringList{"Korrin+", "Other.Connect-"}));
  EXPECT_EQ(fake.unloaded, QStringList{"KR11ENT.Connect"});
  EXPECT_EQ(fake.loaded, QStringList{"Other.Connect"});
}

TEST_F(HostAddIns, ALibraryThatDoesNotLoadIsNamed) {
  fake.failure = QStringLiteral("/opt/other/libOther.so cannot be loaded: no such file");
  ui::ScriptedUi::current()->expectDialog(QStringLiteral("AddInsDialog"), [](QDialog& d) {
    d.findChild<QListWidget*>(QStringLiteral("addInList"))->item(1)->setCheckState(Qt::Checked);
    d.accept();
  });
  ui::ScriptedUi::current()->expectMessage(ui::vbOK, QStringLiteral("libOther.so cannot be loaded"));
  host->showAddInsDialog();
  EXPECT_EQ(fake.loaded, QStringList{"Other.Connect"});
  EXPECT_TRUE(fake.unloaded.isEmpty());
}

TEST_F(HostAddIns, CancelChangesNothing) {
  ui::ScriptedUi::current()->expectDialog(QStringLiteral("AddInsDialog"), [](QDialog& d) {
    d.findChild<QListWidget*>(QStringLiteral("addInList"))->item(0)->setCheckState(Qt::Unchecked);
    d.reject();
  });
  host->showAddInsDialog();
  EXPECT_TRUE(fake.loaded.isEmpty());
  EXPECT_TRUE(fake.unloaded.isEmpty());
}

}  // namespace
}  // namespace korrin::test
