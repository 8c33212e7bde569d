// The graph page driven by hand on native charts: the connection and its options, OK that tags
// and fills the chart's data at once, one scroll page where the slide scrolls, Clear that keeps
// the link, selections of charts on different connections.
#include "pages/PageFixture.h"

#include "pages/frmGraphPropertyPage.h"
#include "platform/office/Chart.h"
#include "platform/office/ChartData.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

using namespace korrin;
using namespace korrin::test;
using korrin::pages::frmGraphPropertyPage;

namespace {

// Each test opens one slide of charts and two connections over the same table. In the page's list
// connection 001 is row 0, with the regions as categories, and 002 is row 1, with the days.
class GraphPageTest : public PageFixture {
 protected:
  static ShapeSpec chart(const QString& name) {
    ShapeSpec c = ShapeSpec::of(ShapeSpec::Kind::Chart, name).at(40, 40, 400, 300);
    // The first row names the series and the first column the categories. "Old", "a" and "b" do
    // not occur in the expected results, so leftovers of this data would show up after a fill.
    c.cells = {{"", "Old"}, {"a", "1"}, {"b", "2"}};
    return c;
  }
  // A chart as an earlier OK would have left it: type 4, the key of its connection, and both
  // options switched on.
  static ShapeSpec linkedChart(const QString& name, const QString& key) {
    return chart(name)
        .tag(QStringLiteral("MUNDARIX COLUMN TYPE"), QStringLiteral("4"))
        .tag(QStringLiteral("MUNDARIX COLUMN TAG"), key)
        .tag(QStringLiteral("MUNDARIX COPYFIELDNAMES"), QStringLiteral("1"))
        .tag(QStringLiteral("MUNDARIX EXPANDCOLUMNS"), QStringLiteral("1"));
  }
  void openDeck(std::vector<ShapeSpec> shapes, const TagList& slideTags = {}) {
    PresentationBuilder b = dataDeck();
    SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
    for (auto& shape : shapes) s.add(std::move(shape));
    s.tags = slideTags;
    openModel(b);
    const QString db = figures();
    addConnection(QStringLiteral("001"), db, QStringLiteral("SELECT Region, Amount FROM t"));
    addConnection(QStringLiteral("002"), db, QStringLiteral("SELECT Day, Amount FROM t"), QStringLiteral("Days"));
  }
  std::unique_ptr<frmGraphPropertyPage> open() { return openPage<frmGraphPropertyPage>("frmGraphPropertyPage", true); }
  // Reads the chart's own data anew on each call, so a test sees what OK wrote there and not what
  // the page shows.
  QStringList categories(std::int32_t at) const {
    QStringList out;
    for (const QVariant& v : shape(at)->Chart()->ChartData()->Read().categories) out << v.toString();
    return out;
  }
  static void pick(QWidget& page, int row) {
    auto* list = control<QListWidget>(page, "lstConnectionList");
    focusInto(list);
    list->setCurrentRow(row);
  }
};

TEST_F(GraphPageTest, AChartWithoutSettingsIsLinkedAndFilledAtOnce) {
  openDeck({chart(QStringLiteral("C"))});
  select({1});
  auto page = open();
  EXPECT_EQ(control<QListWidget>(*page, "lstConnectionList")->currentRow(), -1);
  EXPECT_TRUE(control<QCheckBox>(*page, "chkCopyFieldnames")->isChecked());
  // Without a connection neither the column option nor OK can be used. Picking a row enables the
  // option, and Enter then goes through as OK.
  EXPECT_FALSE(control<QCheckBox>(*page, "chkExpandColumns")->isEnabled());
  EXPECT_FALSE(control<QPushButton>(*page, "cmdClose")->isEnabled());
  pick(*page, 0);
  EXPECT_TRUE(control<QCheckBox>(*page, "chkExpandColumns")->isEnabled());
  pressEnter(*page);
  EXPECT_FALSE(isOpen(*page));
  EXPECT_EQ(dataTags(1), (QStringList{"MUNDARIX COLUMN TYPE=4", "MUNDARIX COLUMN TAG=001",
                                      "MUNDARIX COPYFIELDNAMES=1", "MUNDARIX EXPANDCOLUMNS=0"}));
  // The query gives three rows, and the last one has an empty region that must be kept as a
  // category. The series takes the field name Amount because the option for field names was ticked
  // from the start.
  EXPECT_EQ(categories(1), (QStringList{"North", "South", ""}));
  EXPECT_EQ(shape(1)->Chart()->ChartData()->Read().seriesNames, QStringList{"Amount"});
}

TEST_F(GraphPageTest, TheStoredConnectionAndOptionsAreShownAndKept) {
  openDeck({linkedChart(QStringLiteral("C"), QStringLiteral("002"))});
  select({1});
  // This setting keeps a clock's text from being written, but must not stop a chart. The first
  // category is a day, which shows that the data came from connection 002.
  setSetting(QStringLiteral("ManualUpdateDesign"), "1");
  auto page = open();
  EXPECT_EQ(control<QListWidget>(*page, "lstConnectionList")->currentRow(), 1);
  EXPECT_TRUE(control<QCheckBox>(*page, "chkExpandColumns")->isChecked());
  click(control<QPushButton>(*page, "cmdClose"));
  EXPECT_EQ(tag(1, "MUNDARIX EXPANDCOLUMNS"), QStringLiteral("1"));
  EXPECT_EQ(categories(1).value(0), QStringLiteral("2025-01-31")) << "a native chart is filled whatever the setting";
}

TEST_F(GraphPageTest, AScrollingSlideGetsItsFirstPage) {
  const QString sep = QStringLiteral("\n");
  // The slide tag makes the chart take one page of two rows. The same query fills three categories
  // on a slide without the tag, so the empty region is missing here.
  openDeck({chart(QStringLiteral("C"))},
           {{QStringLiteral("MUNDARIX SCROLLSTEP1"), "-1" + sep + "2" + sep + "3000" + sep + "False" + sep + "1"}});
  select({1});
  auto page = open();
  pick(*page, 0);
  click(control<QPushButton>(*page, "cmdClose"));
  EXPECT_EQ(categories(1), (QStringList{"North", "South"}));
}

TEST_F(GraphPageTest, ChartsOfDifferentConnectionsWaitForAPickAndClearKeepsTheLink) {
  openDeck({linkedChart(QStringLiteral("A"), QStringLiteral("001")), linkedChart(QStringLiteral("B"), QStringLiteral("002"))});
  select({1, 2});
  {
    auto page = open();
    EXPECT_EQ(control<QListWidget>(*page, "lstConnectionList")->currentRow(), -1);
    EXPECT_FALSE(control<QPushButton>(*page, "cmdClose")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>(*page, "chkExpandColumns")->isEnabled());
    // After Clear, OK works with no row picked. It sets both options to 0 but leaves the type and
    // the key, so each chart stays on its own connection.
    click(control<QPushButton>(*page, "cmdClear"));
    click(control<QPushButton>(*page, "cmdClose"));
  }
  QStringList tags = dataTags(1);
  // Sorted because the order in which the tags are stored is not part of what this test checks.
  tags.sort();
  EXPECT_EQ(tags, (QStringList{"MUNDARIX COLUMN TAG=001", "MUNDARIX COLUMN TYPE=4", "MUNDARIX COPYFIELDNAMES=0",
                               "MUNDARIX EXPANDCOLUMNS=0"}));
  EXPECT_EQ(tag(2, "MUNDARIX COLUMN TAG"), QStringLiteral("002"));
  auto page = open();
  // Both charts are still selected. A picked row applies to each of them, so the second one moves
  // from 002 to 001.
  pick(*page, 0);
  click(control<QPushButton>(*page, "cmdClose"));
  EXPECT_EQ(tag(2, "MUNDARIX COLUMN TAG"), QStringLiteral("001"));
}

}  // namespace
