// What the window shows of the data after a show of the bundled example: every slide what the
// show read last, also one the show did not come near, and the window's later refills no older
// data than that.
#include "ShowHostFixture.h"

#include "connections/ConnectionCollection.h"
#include "connections/clsConnection.h"
#include "model/clsPresentation.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/Slides.h"
#include "platform/system/VirtualClock.h"
#include "platform/office/SlideShowTransition.h"
#include "runtime/clsRuntime.h"

namespace korrin::test {
namespace {

enum : int { kCover = 1, kAlerts = 5 };

class ShowEndDataTest : public ShowHostFixture {};

TEST_F(ShowEndDataTest, ARowDeletedBeforeEscIsGoneFromTheAlertsSlideAndStaysGoneThroughARefill) {
  const auto p = openExample();
  ASSERT_TRUE(p);
  for (std::int32_t i = 1; i <= p->Slides()->Count(); ++i)
    p->Slides()->Item(i)->SlideShowTransition()->SetAdvanceOnTime(office::msoFalse);
  const auto alerts = shape(p, kAlerts, QStringLiteral("Alerts Table"));
  // Raised after the window read its data, before the show.
  changeData({QStringLiteral("INSERT INTO alerts VALUES ('2026-03-05 09:01', 'West', 'Stock low'),"
                             " ('2026-03-05 09:02', 'East', 'Late delivery')")});
  ASSERT_TRUE(pressF5());
  clock().runPosted();
  ASSERT_EQ(column(alerts, 3), (QStringList{"Message", "Late delivery", "Stock low"}));
  ASSERT_EQ(show()->CurrentShowPosition(), kCover);

  // Dealt with while the cover is on screen: the show reads it, the alerts slide is far away.
  clock().advance(2000);
  changeData({QStringLiteral("DELETE FROM alerts WHERE Region = 'East'")});
  const auto runtime = addin().CurrentRuntime;
  ASSERT_TRUE(runtime);
  const auto read = runtime->Connections()->Item(QStringLiteral("006"));
  ASSERT_TRUE(read);
  ASSERT_TRUE(runUntil([&] { return read->RecordCount() == 1; }, 10000));
  ASSERT_EQ(show()->CurrentShowPosition(), kCover);

  press(Qt::Key_Escape);
  clock().runPosted();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(column(alerts, 3), (QStringList{"Message", "Stock low"})) << "the slide keeps a row the show read as gone";

  // A refill of the window (here a display-type change) takes no data older than the show's.
  std::shared_ptr<clsPresentation> model;
  for (const auto& m : *addin().PresentationList)
    if (m->ActivePresentation() && m->ActivePresentation()->FullName() == p->FullName()) model = m;
  ASSERT_TRUE(model);
  model->DisplayType(1);
  EXPECT_EQ(column(alerts, 3), (QStringList{"Message", "Stock low"})) << "the refill went back to the opening's data";
}

}  // namespace
}  // namespace korrin::test
