// The design-time fill of tables and graphs on a slide that scrolls their connection (one
// page of records, the table's rows kept), and of the shapes of every design master.
#include "model_fill/FillFixture.h"

#include "platform/office/Cell.h"
#include "platform/office/Design.h"
#include "platform/office/Designs.h"
#include "platform/office/Master.h"
#include "platform/office/Rows.h"
#include "platform/office/Table.h"
#include "support/builder/ZipTools.h"

namespace korrin::test {
namespace {

// Fills decks whose tables, charts and master texts all read connection 002, with the three
// records North, South and East. Static helpers tag the shapes, and one of them marks a slide as
// scrolling; a test then opens the deck, adds the connection and fills. The first two tests put
// the same shapes on a scrolling and a plain slide, so one fill shows both behaviours side by
// side. The third gives each of three masters a different row.
const QString LF(QChar(10));

class FillScrollAndDesignsTest : public FillFixture {
 protected:
  // Figures: Region, Sales; three rows.
  QString figures() {
    return makeDatabase(QStringLiteral("figures.db"),
                        {QStringLiteral("CREATE TABLE Figures (Region TEXT, Sales REAL)"),
                         QStringLiteral("INSERT INTO Figures VALUES ('North', 10)"),
                         QStringLiteral("INSERT INTO Figures VALUES ('South', 20)"),
                         QStringLiteral("INSERT INTO Figures VALUES ('East', 30)")});
  }
  // The field names tag makes both tables and charts take their headings from the query, so
  // records never occupy the first table row.
  static ShapeSpec typed(ShapeSpec s, const char* type) {
    return s.tag(QStringLiteral("MUNDARIX COLUMN TYPE"), QString::fromLatin1(type))
        .tag(QStringLiteral("MUNDARIX COLUMN TAG"), QStringLiteral("002"))
        .tag(QStringLiteral("MUNDARIX COPYFIELDNAMES"), QStringLiteral("-1"));
  }
  // A table of a header and dataRows rows, filled from its second row.
  static ShapeSpec table(const QString& name, int dataRows) {
    // One row more than dataRows for the header: 5 gives a table of six rows with two cells each.
    std::vector<std::vector<QString>> rows(static_cast<std::size_t>(dataRows) + 1,
                                           {QStringLiteral("x"), QStringLiteral("x")});
    return typed(ShapeSpec::table(name, rows), "5").tag(QStringLiteral("MUNDARIX STARTFILLINGROWAT"),
                                                         QStringLiteral("2"));
  }
  static ShapeSpec chart(const QString& name) {
    ShapeSpec c = ShapeSpec::of(ShapeSpec::Kind::Chart, name).at(40, 200, 400, 300);
    c.cells = {{QString(), QStringLiteral("Old")}, {QStringLiteral("Before"), QStringLiteral("1")}};
    return typed(c, "4");
  }
  // The slide scrolls connection 002 by two records a page.
  static SlideSpec& scrolling(SlideSpec& s) {
    // The tag name carries the number as 2 while the shapes say "002"; both mean the same
    // connection. The flag -1 turns scrolling on and the second line sets the step to 2.
    return s.tag(QStringLiteral("MUNDARIX SCROLLSTEP2"), "-1" + LF + "2" + LF + "1000");
  }
  // Slides count from 1 here, whereas the builder's slide(i) counts from 0.
  std::shared_ptr<office::Shape> shape(std::int32_t slide, const QString& name) const {
    return presentation_->Slides()->Item(slide)->Shapes()->Item(name);
  }
  static std::int32_t rowCount(const std::shared_ptr<office::Shape>& table) {
    return table->Table()->Rows()->Count();
  }
  static QString cellText(const std::shared_ptr<office::Shape>& table, int r, int c) {
    return textOf(table->Table()->Cell(r, c)->Shape());
  }
};

// The setting for removing empty rows is on for the whole deck, yet it may act on the scrolling
// slide only. "Grow" begins with fewer data rows than there are records and "Trim" with more,
// which covers both directions.
TEST_F(FillScrollAndDesignsTest, ScrollingTablesKeepTheirRowsAndDropEmptyOnesByTheStep) {
  setSetting(QStringLiteral("RemoveEmptyTableRows"), "1");
  PresentationBuilder b = dataDeck();
  scrolling(b.addSlide(QStringLiteral("Blank")));
  b.addSlide(QStringLiteral("Blank"));
  for (int i : {0, 1}) {
    b.slide(i).add(table(QStringLiteral("Grow"), 1).tag(QStringLiteral("MUNDARIX EXPANDROWS"), QStringLiteral("-1")));
    b.slide(i).add(table(QStringLiteral("Trim"), 5));
  }
  clsPresentation& model = openModel(b);
  addConnection(QStringLiteral("002"), figures(), QStringLiteral("SELECT Region, Sales FROM Figures"));
  model.FillValues(false);

  // Scrolling: a table does not grow to the records; rows past the last record go.
  EXPECT_EQ(rowCount(shape(1, QStringLiteral("Grow"))), 2);
  // Grow keeps its header and one data row, so North is the only record it shows although
  // EXPANDROWS is set.
  EXPECT_EQ(cellText(shape(1, QStringLiteral("Grow")), 2, 1), QStringLiteral("North"));
  // Trim has six rows. The three records fill rows 2 to 4, then the empty rows 5 and 6 are
  // removed, which leaves 4. East in row 4 shows that the table is filled to its own size and not
  // cut at the step of 2.
  EXPECT_EQ(rowCount(shape(1, QStringLiteral("Trim"))), 4);
  EXPECT_EQ(cellText(shape(1, QStringLiteral("Trim")), 4, 1), QStringLiteral("East"));
  // Without scrolling the same tables grow, and keep their empty rows.
  EXPECT_EQ(rowCount(shape(2, QStringLiteral("Grow"))), 4);
  // On the plain slide Grow reaches one header plus three records, 4 rows, while Trim stays at 6
  // with row 5 empty.
  EXPECT_EQ(cellText(shape(2, QStringLiteral("Grow")), 4, 1), QStringLiteral("East"));
  EXPECT_EQ(rowCount(shape(2, QStringLiteral("Trim"))), 6);
  EXPECT_EQ(cellText(shape(2, QStringLiteral("Trim")), 5, 1), QString());
}

// A step of 2 limits the chart on the scrolling slide to North and South. The same chart on the
// plain slide must also hold East.
TEST_F(FillScrollAndDesignsTest, ScrollingGraphShowsOnePageOfRecords) {
  PresentationBuilder b = dataDeck();
  scrolling(b.addSlide(QStringLiteral("Blank"))).add(chart(QStringLiteral("Paged")));
  b.addSlide(QStringLiteral("Blank")).add(chart(QStringLiteral("Whole")));
  clsPresentation& model = openModel(b);
  addConnection(QStringLiteral("002"), figures(), QStringLiteral("SELECT Region, Sales FROM Figures"));
  model.FillValues(false);

  // Chart contents are checked in the saved package, so the copy is closed before its file is read
  // as a zip archive.
  const auto copy = saveCopyAndOpen();
  const QString file = copy->FullName();
  copy->Close();
  // Chart parts in slide order: the scrolling slide's chart holds the first page only.
  std::vector<std::string> charts;
  for (const auto& [name, bytes] : readZip(file)) {
    // Narrows the parts to the chart XML itself; relationship or other parts would upset the count
    // of two.
    if (name.rfind("ppt/charts/chart", 0) == 0 && name.find(".xml") != std::string::npos &&
        name.find("_rels") == std::string::npos) {
      charts.push_back(bytes);
    }
  }
  ASSERT_EQ(charts.size(), 2u);
  int paged = 0, whole = 0;
  for (const std::string& xml : charts) {
    ASSERT_NE(xml.find("North"), std::string::npos);
    ASSERT_NE(xml.find("South"), std::string::npos);
    // East alone tells the charts apart. Counting by content makes the result independent of the
    // order in which the parts are found.
    if (xml.find("East") == std::string::npos) ++paged;
    else ++whole;
  }
  EXPECT_EQ(paged, 1);
  EXPECT_EQ(whole, 1);
}

// Each master's field reads a different row, so a master that was skipped, or filled with another
// one's value, gives a wrong text.
TEST_F(FillScrollAndDesignsTest, ShapesOfEveryDesignMasterAreFilled) {
  PresentationBuilder b = dataDeck();
  b.master().shapes.push_back(textField(QStringLiteral("OnFirst"), QStringLiteral("002"), QStringLiteral("Region"), 1));
  b.addMaster(QStringLiteral("Second"))
      .shapes.push_back(textField(QStringLiteral("OnSecond"), QStringLiteral("002"), QStringLiteral("Region"), 2));
  b.addMaster(QStringLiteral("Third"))
      .shapes.push_back(textField(QStringLiteral("OnThird"), QStringLiteral("002"), QStringLiteral("Region"), 3));
  b.addSlide(QStringLiteral("Blank"));
  clsPresentation& model = openModel(b);
  addConnection(QStringLiteral("002"), figures(), QStringLiteral("SELECT Region, Sales FROM Figures"));
  model.FillValues(false);

  const auto designs = presentation_->Designs();
  // The deck starts with one master and addMaster is called twice, hence three designs.
  ASSERT_EQ(designs->Count(), 3);
  const auto onMaster = [&](std::int32_t design, const char* name) {
    return textOf(designs->Item(design)->SlideMaster()->Shapes()->Item(QString::fromLatin1(name)));
  };
  EXPECT_EQ(onMaster(1, "OnFirst"), QStringLiteral("North"));
  EXPECT_EQ(onMaster(2, "OnSecond"), QStringLiteral("South"));
  EXPECT_EQ(onMaster(3, "OnThird"), QStringLiteral("East"));
}

}  // namespace
}  // namespace korrin::test
