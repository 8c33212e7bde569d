// The bundled example as a show: filled at the start, its clock ticking, its text-file data
// arriving while it runs.
#include "ShowHarness.h"

#include "examples/SalesExample.h"
#include "platform/office/Master.h"
#include "platform/office/Shapes.h"

#include <QDir>

namespace korrin::test {
namespace {

class ExampleShow : public ShowFixture {};

TEST_F(ExampleShow, RunsFilledWithItsClockTickingAndPicksUpNewData) {
  const QString dir = freshDir(QStringLiteral("sales"));
  writeSalesExample(dir);
  user_ = app_->Presentations()->Open(dir + QLatin1Char('/') + QString::fromLatin1(kSalesPresentation));
  clock_->set(QDateTime(QDate(2026, 3, 5), QTime(9, 0, 0)));
  startShowOn(user_, 1);
  EXPECT_EQ(shown(1, QStringLiteral("Period")), salesPeriod());
  EXPECT_EQ(shown(1, QStringLiteral("Author")), salesAuthor());

  const auto clockShape = user_->SlideMaster()->Shapes()->Item(QStringLiteral("Refreshed Clock"));
  clock_->advance(2000);  // a clock to the minute ticks every two seconds
  const QString first = clockShape->TextFrame()->TextRange()->Text();
  EXPECT_NE(first, "(clock)");
  clock_->advance(60 * 1000);
  EXPECT_NE(clockShape->TextFrame()->TextRange()->Text(), first);

  const QString focus = dir + QLatin1Char('/') + QString::fromLatin1(kSalesFocusFile);
  writeFile(focus, (QStringLiteral("Region\tPeriod\tAuthor\n") + salesFocusRegion() + u'\t' + salesPeriod() +
                    QStringLiteral("\tA. Newcomer\n"))
                       .toStdString());
  clock_->touch(focus);
  clock_->advance(3000);
  EXPECT_EQ(shown(1, QStringLiteral("Author")), "A. Newcomer");
}

}  // namespace
}  // namespace korrin::test
