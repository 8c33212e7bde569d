// The off-line copy made from the toolbar of the window, on the bundled example: a copy holds
// values whatever the window shows, and a copy that failed is not left open.
#include "ShowHostFixture.h"

#include "model/frmSplash.h"
#include "platform/office/Cell.h"
#include "platform/office/Columns.h"
#include "platform/office/CustomLayout.h"
#include "platform/office/CustomLayouts.h"
#include "platform/office/Master.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/Presentations.h"
#include "platform/office/Rows.h"
#include "platform/office/ShapeContainer.h"
#include "platform/office/Shapes.h"
#include "platform/office/Table.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "platform/system/VirtualClock.h"
#include "platform/ui/ScriptedUi.h"

#include <QFile>

namespace korrin::test {
namespace {

class OfflineFromToolbar : public ShowHostFixture {
 protected:
  // Chooses what the window shows: 1 values, 6 connection and column.
  void display(int item) { menuItem(QStringLiteral("&Display"))->Controls()->Item(item)->Execute(); }

  // The copy the command left open, or null. A copy that fails says so in a message.
  std::shared_ptr<office::Presentation> makeCopy(bool fails = false) {
    const std::int32_t before = app_->Presentations()->Count();
    ui::ScriptedUi::current()->expectDialog<frmSplash>([](frmSplash&) { clock().advance(100); });
    if (fails)
      ui::ScriptedUi::current()->expectMessage(ui::vbOK, QStringLiteral("Error while creating off-line presentation"));
    menuItem(QStringLiteral("Create &off-line presentation"))->Execute();
    QCoreApplication::processEvents();
    return app_->Presentations()->Count() > before ? app_->Presentations()->Item(before + 1) : nullptr;
  }

  // What every shape of the slides and of the layouts shows: its text, or its table's cells.
  static QStringList shown(const std::shared_ptr<office::Presentation>& p) {
    QStringList out;
    auto container = [&](const QString& where, const std::shared_ptr<office::Shapes>& shapes) {
      for (std::int32_t i = 1; i <= shapes->Count(); ++i) {
        const auto shape = shapes->Item(i);
        QString text;
        if (shape->HasTable() == office::msoTrue) {
          const auto table = shape->Table();
          for (std::int32_t r = 1; r <= table->Rows()->Count(); ++r)
            for (std::int32_t c = 1; c <= table->Columns()->Count(); ++c)
              text += table->Cell(r, c)->Shape()->TextFrame()->TextRange()->Text() + u'|';
        } else if (shape->HasTextFrame() == office::msoTrue) {
          text = shape->TextFrame()->TextRange()->Text();
        }
        out << where + u'/' + shape->Name() + u'=' + text;
      }
    };
    for (std::int32_t s = 1; s <= p->Slides()->Count(); ++s)
      container(QStringLiteral("slide %1").arg(s), p->Slides()->Item(s)->Shapes());
    const auto layouts = p->SlideMaster()->CustomLayouts();
    for (std::int32_t l = 1; l <= layouts->Count(); ++l)
      container(QStringLiteral("layout %1").arg(l), layouts->Item(l)->Shapes());
    return out;
  }
};

TEST_F(OfflineFromToolbar, ACopyHoldsValuesWhateverTheWindowShows) {
  const auto p = openExample();
  ASSERT_NE(p, nullptr);
  const auto valuesCopy = makeCopy();
  ASSERT_NE(valuesCopy, nullptr);
  const QStringList values = shown(valuesCopy);
  app_->SetDisplayAlerts(office::ppAlertsNone);
  host_->closeAll();
  ASSERT_EQ(app_->Presentations()->Count(), 0);

  const auto user = openExample();
  ASSERT_NE(user, nullptr);
  display(6);
  const QStringList labels = shown(user);
  ASSERT_NE(labels, values);
  const std::int32_t saved = user->Saved();

  const auto copy = makeCopy();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(shown(copy), values);
  // The window shows what it showed, and nothing of it changed.
  EXPECT_EQ(shown(user), labels);
  EXPECT_EQ(user->Saved(), saved);
  EXPECT_EQ(ui::ScriptedUi::current()->messages().size(), 0u);
}

// The data went after the deck was opened: the copy cannot read it. What it made so far is
// closed, and the error names every connection that failed.
TEST_F(OfflineFromToolbar, AFailedCopyIsClosedAndItsErrorNamesEveryFailedConnection) {
  const auto p = openExample();
  ASSERT_NE(p, nullptr);
  const QString data = dir_ + QStringLiteral("/sales.sqlite");
  ASSERT_TRUE(QFile::rename(data, data + QStringLiteral(".gone")));
  ASSERT_TRUE(QFile::rename(dir_ + QStringLiteral("/regions.csv"), dir_ + QStringLiteral("/regions.gone")));

  EXPECT_EQ(makeCopy(true), nullptr);
  EXPECT_EQ(app_->Presentations()->Count(), 1);
  EXPECT_EQ(host_->documents().size(), 1);
  EXPECT_EQ(ui::ScriptedUi::current()->pending(), 0);
  const auto messages = ui::ScriptedUi::current()->messages();
  ASSERT_EQ(messages.size(), 1u);
  const QString error = messages.front().prompt;
  for (const char* failed : {"opening file Focus.", "opening database Focus months.", "opening database Focus manager."})
    EXPECT_TRUE(error.contains(QString::fromUtf8(failed))) << failed << ": " << error.toStdString();
  EXPECT_FALSE(gOfflineGenerationRunning);
}

}  // namespace
}  // namespace korrin::test
