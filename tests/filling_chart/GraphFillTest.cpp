// Which filler a graph shape goes to, and charts of other programs: shown again, reported once
// per shape to the open progress window, never raised.
#include "ChartFillFixture.h"

#include "common/Globals.h"
#include "common/SplashSink.h"
#include "filling/GraphFill.h"
#include "platform/office/Chart.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/Shape.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "support/FakeSplash.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace korrin::test {
namespace {

using modGlobalFunctions::FillLinkedGraph;
using modGlobalFunctions::FillLinkedGraphWithScroll;

using RecordingSplash = test::FakeSplash;

// Fills the shapes of a small deck from a two-record query and checks what becomes of each kind:
// charts embedded from other programs, an embedded sheet, an object whose program identifier
// differs only in case, a text box and a native chart. SetUp builds the deck and opens the
// connection; fillAll then sends one named shape through either the plain filler or the paging
// one. Reports go to whatever the global gSplash holds, so a test places its recorder there before
// the first fill and counts the errors afterwards.
class GraphFillTest : public ChartFillFixture {
 protected:
  void SetUp() override {
    ChartFillFixture::SetUp();
    ShapeSpec graph = ShapeSpec::of(ShapeSpec::Kind::EmbeddedOle, QStringLiteral("Graph"));
    graph.progId = QStringLiteral("MSGraph.Chart.8");
    // Starts hidden, so finding the shape visible after a fill proves that the filler showed it.
    graph.hidden = true;
    ShapeSpec excel = ShapeSpec::of(ShapeSpec::Kind::EmbeddedOle, QStringLiteral("Excel chart"));
    excel.progId = QStringLiteral("Excel.Chart.8");
    excel.hidden = true;
    ShapeSpec sheet = ShapeSpec::of(ShapeSpec::Kind::EmbeddedOle, QStringLiteral("Sheet"));
    sheet.progId = QStringLiteral("Excel.Sheet.12");
    // Program identifiers are compared with their case.
    ShapeSpec lower = ShapeSpec::of(ShapeSpec::Kind::EmbeddedOle, QStringLiteral("Lower"));
    lower.progId = QStringLiteral("msgraph.chart.8");
    openWith({graph, excel, sheet, lower, ShapeSpec::textBox(QStringLiteral("Text"), QStringLiteral("keep")),
              chartSpec({{" ", "N"}, {"Q1", "1"}})});
    connection_ = query({QStringLiteral("CREATE TABLE t (Label TEXT, A REAL)"),
                         QStringLiteral("INSERT INTO t VALUES ('x', 1), ('y', 2)")},
                        QStringLiteral("SELECT Label, A FROM t"));
  }

  void fillAll(const QString& name, bool page) {
    // Starts as true so that the check below proves the call wrote it: either filler has to hand
    // back false.
    bool eof = true;
    std::int32_t start = 1, count = 5;
    if (page)
      FillLinkedGraphWithScroll(shape(name), *connection_, start, count, true, true, false, false, eof, false);
    else
      FillLinkedGraph(shape(name), *connection_, true, true, false, false, false, eof, false);
    EXPECT_FALSE(eof) << name.toStdString();
  }

  std::shared_ptr<clsConnection> connection_;
};

TEST_F(GraphFillTest, ChartsOfOtherProgramsAreShownAndReportedOncePerShape) {
  auto splash = std::make_shared<RecordingSplash>();
  gSplash = splash;
  // Three passes over two shapes make six fills, and the last pass returns to the plain filler
  // after the paging one. Two errors in all therefore mean that both fillers share one record of
  // what was already reported.
  for (const bool page : {false, true, false}) {
    fillAll(QStringLiteral("Graph"), page);
    fillAll(QStringLiteral("Excel chart"), page);
  }
  // Asserted rather than expected, because the lines below index both entries.
  ASSERT_EQ(splash->errors.size(), 2) << splash->errors.join(u'\n').toStdString();
  EXPECT_TRUE(splash->errors[0].contains(QLatin1String("\"Graph\""))) << splash->errors[0].toStdString();
  EXPECT_TRUE(splash->errors[0].contains(QLatin1String("slide 1")));
  EXPECT_TRUE(splash->errors[1].contains(QLatin1String("\"Excel chart\""))) << splash->errors[1].toStdString();
  EXPECT_EQ(shape(QStringLiteral("Graph"))->Visible(), office::msoTrue);
  EXPECT_EQ(shape(QStringLiteral("Excel chart"))->Visible(), office::msoTrue);

  // A new progress window hears of them again.
  auto next = std::make_shared<RecordingSplash>();
  gSplash = next;
  fillAll(QStringLiteral("Graph"), false);
  fillAll(QStringLiteral("Graph"), true);
  // One fill through each filler, and still a single entry.
  EXPECT_EQ(next->errors.size(), 1);

  // Without a window the report goes to the debug log; nothing is raised.
  gSplash.reset();
  fillAll(QStringLiteral("Excel chart"), true);
  // This recorder was never told of the Excel chart, so a report still reaching it would have made
  // the count 2.
  EXPECT_EQ(next->errors.size(), 1);

  saveAndReopen();
  EXPECT_EQ(shape(QStringLiteral("Graph"))->Visible(), office::msoTrue);
}

TEST_F(GraphFillTest, OtherShapesAreLeftAsTheyAreAndChartsAreFilled) {
  auto splash = std::make_shared<RecordingSplash>();
  gSplash = splash;
  for (const bool page : {false, true})
    for (const char* name : {"Sheet", "Lower", "Text", "Chart"}) fillAll(QString::fromLatin1(name), page);
  // The sheet and the lower-case identifier do not count as charts of other programs, so they are
  // passed over without a report.
  EXPECT_TRUE(splash->errors.isEmpty()) << splash->errors.join(u'\n').toStdString();
  EXPECT_EQ(shape(QStringLiteral("Text"))->TextFrame()->TextRange()->Text(), QStringLiteral("keep"));
  saveAndReopen();
  const auto t = shape(QStringLiteral("Chart"))->Chart()->ChartData()->Read();
  // The field name A has replaced the series name N that the chart was built with.
  EXPECT_EQ(t.seriesNames, (QStringList{"A"}));
  // The page of five records from record 1 came last.
  ASSERT_EQ(t.categories.size(), 5);
  EXPECT_EQ(t.categories[1].toString(), QStringLiteral("y"));
}

}  // namespace
}  // namespace korrin::test
