// The pages of scrolling slides in an off-line copy made through automation and read back from
// the written file: a table and text boxes over seven rows in steps of three give the pages 1-3,
// 4-6 and 7 (the rest blank), and a run of two slides that claims three is cut at the end of
// the presentation.
#include "runtime/RuntimeFixture.h"

#include "addin/Objects.h"
#include "addin/ClassRegistration.h"
#include "host/AutomationApplication.h"
#include "platform/addins/EntryPoints.h"
#include "platform/office/Cell.h"
#include "platform/office/Columns.h"
#include "platform/office/Rows.h"
#include "platform/office/Table.h"
#include "support/KorrinProcess.h"

#include <QDir>

namespace korrin::test {
namespace {

class ScrollPages : public RuntimeFixture {
 protected:
  void SetUp() override {
    RuntimeFixture::SetUp();
    clock_.reset();
  }
  void TearDown() override {
    SetOfflineRuntimeFactory({});
    RuntimeFixture::TearDown();
  }

  // The deck: a title slide; "Figures" scrolling a table (a header and three rows) and three
  // text boxes over connection 1 by three rows a page; "Left" and "Right" scrolling connection
  // 2 row by row as a run that claims three slides, though only two are left.
  QString scrollingDeck() {
    QStringList sql{QStringLiteral("CREATE TABLE t (N INTEGER, Region TEXT, Sales INTEGER)")};
    const QStringList regions{"North", "South", "East", "West", "Centre", "Coast", "Islands"};
    for (int i = 1; i <= regions.size(); ++i)
      sql << QStringLiteral("INSERT INTO t VALUES (%1, '%2', %3)").arg(i).arg(regions[i - 1]).arg(i * 100);
    const QString db = makeDatabase(QStringLiteral("regions.db"), sql);

    PresentationBuilder b = dataDeck();
    addConnection(b, 1, db, QStringLiteral("SELECT Region, Sales FROM t ORDER BY N"), QStringLiteral("Regions"));
    addConnection(b, 2, db, QStringLiteral("SELECT Region FROM t WHERE N <= 2 ORDER BY N"), QStringLiteral("Pair"));
    b.addSlide(QStringLiteral("Blank")).add(ShapeSpec::textBox(QStringLiteral("Title"), QStringLiteral("Sales by region")));

    SlideSpec& figures = b.addSlide(QStringLiteral("Blank"));
    figures.add(ShapeSpec::textBox(QStringLiteral("Name"), QStringLiteral("Figures")).at(20, 10, 300, 30));
    figures.add(ShapeSpec::table(QStringLiteral("Table"), {{"x", "x"}, {"x", "x"}, {"x", "x"}, {"x", "x"}})
                    .at(20, 60, 400, 160)
                    .tag(QStringLiteral("MUNDARIX COLUMN TYPE"), QStringLiteral("5"))
                    .tag(QStringLiteral("MUNDARIX COLUMN TAG"), key(1))
                    .tag(QStringLiteral("MUNDARIX COPYFIELDNAMES"), QStringLiteral("-1"))
                    .tag(QStringLiteral("MUNDARIX STARTFILLINGROWAT"), QStringLiteral("2")));
    for (int i = 1; i <= 3; ++i)
      figures.add(textField(QStringLiteral("Box%1").arg(i), 1, QStringLiteral("Region"), i).at(450, 40 + 50 * i, 200, 40));
    scroll(figures, 1, 3);

    SlideSpec& left = b.addSlide(QStringLiteral("Blank"));
    left.add(ShapeSpec::textBox(QStringLiteral("Name"), QStringLiteral("Left")).at(20, 10, 300, 30));
    left.add(textField(QStringLiteral("Value"), 2, QStringLiteral("Region"), 1).at(20, 100, 300, 40));
    scroll(left, 2, 1, 2000, 3);
    SlideSpec& right = b.addSlide(QStringLiteral("Blank"));
    right.add(ShapeSpec::textBox(QStringLiteral("Name"), QStringLiteral("Right")).at(20, 10, 300, 30));
    right.add(textField(QStringLiteral("Value"), 2, QStringLiteral("Region"), 1).at(20, 100, 300, 40));
    scroll(right, 2, 1, 2000, 3);

    const QString path = freshDir(QStringLiteral("deck")) + QStringLiteral("/regions.pptx");
    b.save(path);
    return path;
  }

  static QStringList tableRows(const std::shared_ptr<office::Shape>& table) {
    QStringList rows;
    const auto t = table->Table();
    for (int r = 1; r <= t->Rows()->Count(); ++r) {
      QStringList cells;
      for (int c = 1; c <= t->Columns()->Count(); ++c)
        cells << t->Cell(r, c)->Shape()->TextFrame()->TextRange()->Text();
      rows << cells.join(u'|');
    }
    return rows;
  }
};

TEST_F(ScrollPages, EachPageShowsItsRowsAndARunIsCutAtTheEnd) {
  int result = 0;
  const std::unique_ptr<host::IAutomation> object(static_cast<host::IAutomation*>(addin::CreateObject(
      QString::fromLatin1(addin::kApplicationProgId), QString::fromLatin1(host::kAutomationInterface), &result)));
  ASSERT_NE(object, nullptr);
  const QString path = object->CreateOfflinePresentation(scrollingDeck(), freshDir(QStringLiteral("dest")));

  const OpenedPresentation copy = openPresentation(path);
  const auto& p = copy.presentation;
  EXPECT_EQ(texts(p, QStringLiteral("Name")),
            (QStringList{"-", "Figures", "Figures", "Figures", "Left", "Right", "Left", "Right"}));
  struct Page {
    QStringList table;
    QStringList boxes;
  };
  const std::vector<Page> pages = {
      {{"Region|Sales", "North|100", "South|200", "East|300"}, {"North", "South", "East"}},
      {{"Region|Sales", "West|400", "Centre|500", "Coast|600"}, {"West", "Centre", "Coast"}},
      {{"Region|Sales", "Islands|700", "|", "|"}, {"Islands", " ", " "}},
  };
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k + 1);
    EXPECT_EQ(tableRows(p->Slides()->Item(k + 2)->Shapes()->Item(QStringLiteral("Table"))), pages[k].table);
    QStringList boxes;
    for (int i = 1; i <= 3; ++i) boxes << textOf(p, k + 2, QStringLiteral("Box%1").arg(i));
    EXPECT_EQ(boxes, pages[k].boxes);
  }
  EXPECT_EQ(texts(p, QStringLiteral("Value")), (QStringList{"-", "-", "-", "-", "North", "North", "South", "South"}));
  EXPECT_EQ(textOf(p, 1, QStringLiteral("Title")), "Sales by region");
  for (const QString& tag : allTags(p))
    if (!tag.startsWith(QLatin1String("design"))) {
      EXPECT_FALSE(tag.contains(QLatin1String("MUNDARIX"))) << tag.toStdString();
    }
}

}  // namespace
}  // namespace korrin::test
