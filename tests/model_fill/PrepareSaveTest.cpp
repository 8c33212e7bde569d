// Save preparation: which data values are blanked before a save, what is left alone, and that
// the saved file holds the blanks while the fill puts the values back.
#include "model_fill/FillFixture.h"

#include "platform/office/Cell.h"
#include "platform/office/Columns.h"
#include "platform/office/GroupItems.h"
#include "platform/office/LinkFormat.h"
#include "platform/office/Master.h"
#include "platform/office/CustomLayout.h"
#include "platform/office/Design.h"
#include "platform/office/Designs.h"
#include "platform/office/CustomLayouts.h"
#include "platform/office/Rows.h"
#include "platform/office/Table.h"

namespace korrin::test {
namespace {

// These tests run PrepareSave on small decks built in memory and check what it leaves in the
// shapes. Each test describes a deck with a PresentationBuilder, opens it through openModel, calls
// PrepareSave on the returned model and then reads the live shapes back from presentation_, so the
// deck must be opened before any shape is looked up. The static helpers build shape specs with or
// without data tags, which lets a test set a linked shape beside an untagged one. For tables,
// blankCells and range both list cells row by row as "r,c" strings, so actual and expected results
// compare as plain lists.
class PrepareSaveTest : public FillFixture {
 protected:
  // The shape is tied to column Sales of connection 001. Most tests need only the link, but the
  // round trip test at the end adds a connection with that id and column so the fill can find a
  // value.
  static ShapeSpec dataText(const QString& name, const QString& text) {
    return textField(name, QStringLiteral("001"), QStringLiteral("Sales"), 1, text);
  }
  // Adds the data tags to any spec, so the same kind of picture or OLE object can appear once as a
  // data shape and once as a plain one.
  static ShapeSpec withData(ShapeSpec s) {
    return s.tag(QStringLiteral("MUNDARIX COLUMN TYPE"), QStringLiteral("3"))
        .tag(QStringLiteral("MUNDARIX COLUMN TAG"), QStringLiteral("001"))
        .tag(QStringLiteral("MUNDARIX COLUMN COLUMNNAME"), QStringLiteral("Picture"));
  }
  static ShapeSpec ole(const QString& name, const QString& progId) {
    ShapeSpec s = ShapeSpec::of(ShapeSpec::Kind::EmbeddedOle, name);
    s.progId = progId;
    return s;
  }
  static ShapeSpec linkedPicture(const QString& name, const QString& target) {
    ShapeSpec s = ShapeSpec::of(ShapeSpec::Kind::LinkedPicture, name);
    s.target = target;
    return s;
  }
  // Every cell gets a distinct text, from "r1c1" up to "r5c4" for a 5 by 4 grid. None starts
  // empty, so a blank cell found later was cleared by the code under test.
  static std::vector<std::vector<QString>> grid(int rows, int columns) {
    std::vector<std::vector<QString>> g;
    for (int r = 1; r <= rows; ++r) {
      g.emplace_back();
      for (int c = 1; c <= columns; ++c) g.back().push_back(QStringLiteral("r%1c%2").arg(r).arg(c));
    }
    return g;
  }
  // The table is always 5 rows by 4 columns; the expected ranges that end at row 5 and column 4
  // depend on this size.
  static ShapeSpec dataTable(const QString& name, const TagList& settings) {
    ShapeSpec s = ShapeSpec::table(name, grid(5, 4));
    s.tag(QStringLiteral("MUNDARIX COLUMN TYPE"), QStringLiteral("5"))
        .tag(QStringLiteral("MUNDARIX COLUMN TAG"), QStringLiteral("001"));
    for (const auto& [n, v] : settings) s.tag(n, v);
    return s;
  }
  // The cells that hold no text, as "r,c" entries.
  static QStringList blankCells(const std::shared_ptr<office::Shape>& shape) {
    // A cell counts as blank only if its text is empty. A cell holding a single space, the blank
    // used for text shapes, would not be listed.
    QStringList blank;
    const auto table = shape->Table();
    for (int r = 1; r <= table->Rows()->Count(); ++r)
      for (int c = 1; c <= table->Columns()->Count(); ++c)
        if (textOf(table->Cell(r, c)->Shape()).isEmpty()) blank << QStringLiteral("%1,%2").arg(r).arg(c);
    return blank;
  }
  // Both ends are inclusive and 1-based: range(3, 5, 2, 4) gives nine entries, from "3,2" to
  // "5,4". The row loop must stay outermost to match the order of blankCells.
  static QStringList range(int r1, int r2, int c1, int c2) {
    QStringList cells;
    for (int r = r1; r <= r2; ++r)
      for (int c = c1; c <= c2; ++c) cells << QStringLiteral("%1,%2").arg(r).arg(c);
    return cells;
  }
};

TEST_F(PrepareSaveTest, BlanksTextsOfDataShapesOnly) {
  PresentationBuilder b = dataDeck();
  SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
  s.add(dataText(QStringLiteral("Value"), QStringLiteral("12.5")));
  // A data shape that is already empty must stay empty and not receive the single space.
  s.add(dataText(QStringLiteral("Empty"), QString()));
  s.add(ShapeSpec::textBox(QStringLiteral("Plain"), QStringLiteral("user text")));
  // Leftover flags of a cleared link mark the shape, but no fill writes it again.
  s.add(ShapeSpec::textBox(QStringLiteral("Cleared"), QStringLiteral("user text"))
            .tag(QStringLiteral("MUNDARIX EXPANDROWS"), QStringLiteral("-1")));
  // The clock text is expected to be blanked like a database value.
  s.add(clockField(QStringLiteral("Clock"), QStringLiteral("Long Time"), QStringLiteral("10:00:00")));
  clsPresentation& model = openModel(b);

  model.PrepareSave();
  EXPECT_EQ(slideText(1, 1), QStringLiteral(" "));
  EXPECT_EQ(slideText(1, 2), QString());
  EXPECT_EQ(slideText(1, 3), QStringLiteral("user text"));
  EXPECT_EQ(slideText(1, 4), QStringLiteral("user text"));
  EXPECT_EQ(slideText(1, 5), QStringLiteral(" "));
}

TEST_F(PrepareSaveTest, PresentationWithoutVersionTagIsNotChanged) {
  PresentationBuilder b;  // no version tag
  // The shape is the same as "Value" in the test above, so only the presentation can account for
  // the text surviving.
  b.addSlide(QStringLiteral("Blank")).add(dataText(QStringLiteral("Value"), QStringLiteral("12.5")));
  clsPresentation& model = openModel(b);
  model.PrepareSave();
  EXPECT_EQ(slideText(1, 1), QStringLiteral("12.5"));
}

TEST_F(PrepareSaveTest, HidesLinkedPicturesAndGraphObjectsOfDataShapes) {
  PresentationBuilder b = dataDeck();
  SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
  s.add(withData(linkedPicture(QStringLiteral("DataLink"), QStringLiteral("file:///tmp/a.png"))));
  s.add(linkedPicture(QStringLiteral("PlainLink"), QStringLiteral("file:///tmp/a.png")));
  s.add(withData(ole(QStringLiteral("Graph"), QStringLiteral("MSGraph.Chart.8"))));
  // This shape has the same data tags as "Graph" and differs in its ProgID, which shows that the
  // tags alone do not get an OLE object hidden.
  s.add(withData(ole(QStringLiteral("Sheet"), QStringLiteral("Excel.Chart.8"))));
  s.add(ole(QStringLiteral("PlainGraph"), QStringLiteral("MSGraph.Chart.8")));
  clsPresentation& model = openModel(b);
  const auto shapes = presentation_->Slides()->Item(1)->Shapes();

  model.PrepareSave();
  // Shape numbers follow the order of the add calls above. Only 1 and 3 are hidden: 2 and 5 lack
  // data tags, and 4 is not an MSGraph object.
  const struct {
    int shape;
    std::int32_t visible;
  } expected[] = {{1, office::msoFalse}, {2, office::msoTrue}, {3, office::msoFalse},
                  {4, office::msoTrue}, {5, office::msoTrue}};
  for (const auto& e : expected) EXPECT_EQ(shapes->Item(e.shape)->Visible(), e.visible) << "shape " << e.shape;
}

TEST_F(PrepareSaveTest, LinkedPictureWithoutSourceStaysVisible) {
  PresentationBuilder b = dataDeck();
  b.addSlide(QStringLiteral("Blank")).add(withData(linkedPicture(QStringLiteral("DataLink"), QStringLiteral("file:///tmp/a.png"))));
  clsPresentation& model = openModel(b);
  const auto shape = shapeOf(presentation_, 1);
  // The source is emptied on the open shape, after the model was created and before PrepareSave
  // looks at it.
  shape->LinkFormat()->SetSourceFullName(QString());
  // If the empty source does not stick, the case under test does not exist, so the test is skipped
  // instead of reporting a misleading result.
  if (!shape->LinkFormat()->SourceFullName().isEmpty()) GTEST_SKIP() << "an empty source cannot be stored";
  model.PrepareSave();
  EXPECT_EQ(shape->Visible(), office::msoTrue);
}

TEST_F(PrepareSaveTest, TablesAreClearedFromTheirStartCell) {
  // Without settings clearing starts at cell 1,1, and with field names it starts at row 2 to keep
  // the header. An explicit start row of 3 is used as it stands, not moved down by the header, and
  // columns before the start column keep their text. A start row of 6 in a 5-row table clears
  // nothing.
  const struct {
    const char* name;
    TagList settings;
    QStringList blank;
  } cases[] = {
      {"field names, no start", {{QStringLiteral("MUNDARIX COPYFIELDNAMES"), QStringLiteral("-1")}}, range(2, 5, 1, 4)},
      {"no field names", {}, range(1, 5, 1, 4)},
      {"start row 3, column 2",
       {{QStringLiteral("MUNDARIX COPYFIELDNAMES"), QStringLiteral("-1")},
        {QStringLiteral("MUNDARIX STARTFILLINGROWAT"), QStringLiteral("3")},
        {QStringLiteral("MUNDARIX STARTFILLINGCOLUMNAT"), QStringLiteral("2")}},
       range(3, 5, 2, 4)},
      {"start row beyond the table", {{QStringLiteral("MUNDARIX STARTFILLINGROWAT"), QStringLiteral("6")}}, {}},
  };
  for (const auto& c : cases) {
    // Each case needs a fresh deck, because PrepareSave has already emptied cells in the previous
    // one.
    PresentationBuilder b = dataDeck();
    b.addSlide(QStringLiteral("Blank")).add(dataTable(QStringLiteral("T"), c.settings));
    clsPresentation& model = openModel(b);
    model.PrepareSave();
    EXPECT_EQ(blankCells(shapeOf(presentation_, 1)), c.blank) << c.name;
  }
}

// The fill writes every design's master and layouts: the saved file keeps none of their
// values (a layout's linked value used to be saved). Grouped shapes keep theirs.
TEST_F(PrepareSaveTest, MastersAndLayoutsOfEveryDesignAreBlankedButGroupsKeepValues) {
  PresentationBuilder b = dataDeck();
  b.master().shapes.push_back(dataText(QStringLiteral("OnMaster"), QStringLiteral("1")));
  // The builder's layouts count from 0 and CustomLayouts from 1, so layouts[2] is read back below
  // as Item(3).
  b.master().layouts[2].shapes.push_back(dataText(QStringLiteral("OnLayout"), QStringLiteral("2")));
  b.addMaster(QStringLiteral("Second")).shapes.push_back(dataText(QStringLiteral("OnSecond"), QStringLiteral("3")));
  // "In" is the group's first child and carries the same link as the shapes that are blanked, so
  // being grouped is what preserves its "4".
  b.addSlide(QStringLiteral("Blank")).add(ShapeSpec::group(QStringLiteral("G"), {dataText(QStringLiteral("In"), QStringLiteral("4")),
                                                                                 ShapeSpec::textBox(QStringLiteral("Other"), QStringLiteral("x"))}));
  clsPresentation& model = openModel(b);

  model.PrepareSave();
  const auto master = presentation_->SlideMaster();
  EXPECT_EQ(textOf(master->Shapes()->Item(QStringLiteral("OnMaster"))), QStringLiteral(" "));
  EXPECT_EQ(textOf(master->CustomLayouts()->Item(3)->Shapes()->Item(QStringLiteral("OnLayout"))), QStringLiteral(" "));
  EXPECT_EQ(textOf(presentation_->Designs()->Item(2)->SlideMaster()->Shapes()->Item(QStringLiteral("OnSecond"))),
            QStringLiteral(" "));
  EXPECT_EQ(textOf(shapeOf(presentation_, 1)->GroupItems()->Item(1)), QStringLiteral("4"));
}

TEST_F(PrepareSaveTest, ChangesNoTag) {
  PresentationBuilder b = dataDeck();
  b.presentationTags.emplace_back(QStringLiteral("MUNDARIX DISPLAYTYPE"), QStringLiteral("1"));
  b.master().shapes.push_back(dataText(QStringLiteral("OnMaster"), QStringLiteral("1")));
  SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
  s.tag(QStringLiteral("MUNDARIX SLIDE PROPERTIES"), QStringLiteral("-1\n0\n"));
  s.add(dataText(QStringLiteral("Value"), QStringLiteral("12.5")));
  s.add(dataTable(QStringLiteral("T"), {{QStringLiteral("MUNDARIX TABLEFORMAT SALES"), QStringLiteral("1\n2\n1")}}));
  clsPresentation& model = openModel(b);
  // The snapshots are taken after opening, so tags written while the deck opens cannot count as a
  // difference.
  const auto before = tagsOf(presentation_->Tags());
  const auto slideBefore = tagsOf(presentation_->Slides()->Item(1)->Tags());
  const auto shapeBefore = tagsOf(shapeOf(presentation_, 2)->Tags());
  int tagChanges = 0;
  // Counting change events also catches a tag that is altered and then restored, which comparing
  // the lists before and after would miss. It also covers shapes without a snapshot, such as the
  // one on the master.
  presentation_->AddChangeListener([&](const office::ShapeChange& c) {
    if (c.kind == office::ChangeKind::Tags) ++tagChanges;
  });

  model.PrepareSave();
  EXPECT_EQ(tagChanges, 0);
  EXPECT_EQ(tagsOf(presentation_->Tags()), before);
  EXPECT_EQ(tagsOf(presentation_->Slides()->Item(1)->Tags()), slideBefore);
  EXPECT_EQ(tagsOf(shapeOf(presentation_, 2)->Tags()), shapeBefore);
}

TEST_F(PrepareSaveTest, SavedFileHoldsBlanksAndTheFillPutsValuesBack) {
  PresentationBuilder b = dataDeck();
  // "stale" differs from both the database value and the blank, so each later check proves that a
  // write took place.
  b.addSlide(QStringLiteral("Blank")).add(dataText(QStringLiteral("Value"), QStringLiteral("stale")));
  clsPresentation& model = openModel(b);
  addConnection(QStringLiteral("001"),
                makeDatabase(QStringLiteral("f.db"), {QStringLiteral("CREATE TABLE F (Sales REAL)"),
                                                      QStringLiteral("INSERT INTO F VALUES (12.5)")}),
                QStringLiteral("SELECT * FROM F"));
  model.FillValues(false);
  // Stops the test here if the first fill failed, since the blank and refill checks would then
  // prove nothing.
  ASSERT_EQ(slideText(1, 1), QStringLiteral("12.5"));

  model.PrepareSave();
  const auto saved = saveCopyAndOpen();
  EXPECT_EQ(textOf(saved->Slides()->Item(1)->Shapes()->Item(1)), QStringLiteral(" "));
  // The saved shape must carry the same tags as the open one; only its value is blanked, not its
  // link.
  EXPECT_EQ(tagsOf(saved->Slides()->Item(1)->Shapes()->Item(1)->Tags()),
            tagsOf(shapeOf(presentation_, 1)->Tags()));

  // The database has not changed since the first fill, so 12.5 returns only if the fill writes the
  // blanked shape again even for the same data.
  model.FillValues(false);
  EXPECT_EQ(slideText(1, 1), QStringLiteral("12.5"));
}

}  // namespace
}  // namespace korrin::test
