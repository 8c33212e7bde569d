// Migration of the tag format: Tab-separated values to line feeds, the start cell of tables
// split in two, stray start-column tags removed; and an old presentation taken through the
// steps in the order the open road runs them.
#include "model_migration/MigrationFixture.h"

#include "common/ProductPresentation.h"

namespace korrin::test {
namespace {

using namespace modGlobalFunctions;

// Runs the tag-format steps on presentations with old tags and compares the result, mostly after a
// save and reopen. openTabbed() supplies a presentation with Tab-separated values on the
// presentation, slides, shapes, master and layout, and the conversion tests set fedFormat()
// against tabbedFormat() to tell which holders were visited. The start-cell tests build their own
// shapes, because there the kind of shape and its other tags decide the outcome. The last test
// chains the steps on one presentation, where the order counts, since a later step works on what
// the earlier ones wrote.
class TagFormatMigrationTest : public MigrationFixture {
 protected:
  // Tab-separated values on every kind of tag holder, and some the conversion must not touch.
  std::shared_ptr<office::Presentation> openTabbed() {
    PresentationBuilder builder;
    // Two of these contain Tabs and differ in the prefix alone: "MUNDARIXNOTE" has no blank after
    // the prefix and still counts as an own tag, "OTHER TOOL" does not. DISPLAYTYPE has no
    // separator and must come through unchanged.
    builder.presentationTags = {
        {ConnectionTagName("001"), "0" + TAB + "Text" + TAB + "/data/a.csv" + TAB + "-1" + TAB},
        {"OTHER TOOL", "a" + TAB + "b"},
        {"MUNDARIX DISPLAYTYPE", "1"},
        {"MUNDARIXNOTE", "x" + TAB + "y"}};
    // The same value goes on the master and on its first layout, so that a difference afterwards
    // can come from nothing but the place it is stored.
    builder.master().shapes.push_back(box("Master box", {{"MUNDARIX FORMAT", tabbedFormat()}}));
    builder.master().layouts[0].shapes.push_back(
        box("Layout box", {{"MUNDARIX FORMAT", tabbedFormat()}}));
    // Two identical slides show that the conversion goes on past the first one. On each, shape 1
    // is the plain box and shape 2 the group, the indices the checks rely on.
    for (int i = 0; i < 2; ++i) {
      SlideSpec& slide = builder.addSlide(QStringLiteral("Blank"));
      slide.tag("MUNDARIX SLIDE PROPERTIES", "-1" + TAB + "0" + TAB);
      slide.add(box("Box", {{"MUNDARIX FORMAT", tabbedFormat()}, {"OTHER TOOL", "a" + TAB}}));
      slide.add(ShapeSpec::group("Group", {box("Member", {{"MUNDARIX FORMAT", tabbedFormat()}})}));
    }
    return open(builder);
  }
  static QString tabbedFormat() { return "1" + TAB + "0.00" + TAB; }
  static QString fedFormat() { return "1" + LF + "0.00" + LF; }

  // Finds the box by position: openTabbed() adds it after the shapes the master already has, so it
  // is the last one.
  static QString lastMasterShapeFormat(const std::shared_ptr<office::Presentation>& p) {
    const auto shapes = p->SlideMaster()->Shapes();
    return shapes->Item(shapes->Count())->Tags()->Item(QStringLiteral("MUNDARIX FORMAT"));
  }
};

TEST_F(TagFormatMigrationTest, TabsInOwnTagsBecomeLineFeedsAndOtherTagsStay) {
  const auto p = openTabbed();
  // The separator setting does not change what Tabs become.
  setFileFormat2000("1");

  ConvertTabSeparatedTags(p);

  const auto again = reopen(p);
  EXPECT_EQ(tagsOf(again->Tags()),
            (TagMap{{ConnectionTagName("001"),
                     "0" + LF + "Text" + LF + "/data/a.csv" + LF + "-1" + LF},
                    {"OTHER TOOL", "a" + TAB + "b"},
                    {"MUNDARIX DISPLAYTYPE", "1"},
                    {"MUNDARIXNOTE", "x" + LF + "y"}}));
  EXPECT_EQ(lastMasterShapeFormat(again), fedFormat());
  // The expected maps are complete, so they also fail on a tag that was added. The Tab in "OTHER
  // TOOL" stays although the same shape's own format was converted.
  for (std::int32_t s = 1; s <= 2; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(tagsOf(again->Slides()->Item(s)->Tags()),
              (TagMap{{"MUNDARIX SLIDE PROPERTIES", "-1" + LF + "0" + LF}}));
    EXPECT_EQ(shapeTags(again, 1, s),
              (TagMap{{"MUNDARIX FORMAT", fedFormat()}, {"OTHER TOOL", "a" + TAB}}));
    // Members of groups and the shapes of layouts are not visited.
    EXPECT_EQ(shapeOf(again, 2, s)->GroupItems()->Item(1)->Tags()->Item("MUNDARIX FORMAT"),
              tabbedFormat());
  }
  const auto layoutShapes = again->SlideMaster()->CustomLayouts()->Item(1)->Shapes();
  EXPECT_EQ(layoutShapes->Item(layoutShapes->Count())->Tags()->Item("MUNDARIX FORMAT"),
            tabbedFormat());

  // The converted record reads as the connection it was.
  setFileFormat2000(nullptr);
  clsConnection connection;
  // The fields are read by position: "0" is the type, "Text" the name, then the file, and "-1" the
  // flag for field names in the first row.
  connection.TagString(again->Tags()->Item(ConnectionTagName("001")));
  EXPECT_EQ(connection.ConnectionType(), clsConnection::kTextFile);
  EXPECT_EQ(connection.ConnectionFileString(), "/data/a.csv");
  EXPECT_TRUE(connection.ConnectionFirstRowFieldNames());
}

TEST_F(TagFormatMigrationTest, ARepeatedConversionFindsNothingLeftToChange) {
  const auto p = openTabbed();
  ConvertTabSeparatedTags(p);
  // Collects the tags as a list in index order, because a map would hide a tag that moved or one
  // that is there twice.
  auto names = [](const std::shared_ptr<office::Tags>& tags) {
    QStringList all;
    for (std::int32_t i = 1; i <= tags->Count(); ++i) all << tags->Name(i) + "=" + tags->Value(i);
    return all;
  };
  const QStringList once = names(p->Tags());

  ConvertTabSeparatedTags(p);
  ConvertTabSeparatedTagsIfLineFeedFormat(p);

  EXPECT_EQ(names(p->Tags()), once);
}

TEST_F(TagFormatMigrationTest, TheLineFeedFormatStepConvertsUnlessTheTabFormatIsSet) {
  struct Case {
    const char* setting;
    bool converts;
  };
  // "1" alone holds the conversion back; a missing or empty setting and other numbers such as "2"
  // let it run.
  const Case cases[] = {{nullptr, true}, {"", true}, {"0", true}, {"2", true}, {"1", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "missing");
    setFileFormat2000(c.setting);
    // The step converts in place, so each case needs a presentation that still has its Tabs.
    const auto p = openTabbed();

    ConvertTabSeparatedTagsIfLineFeedFormat(p);

    EXPECT_EQ(shapeTags(p, 1).at("MUNDARIX FORMAT"), c.converts ? fedFormat() : tabbedFormat());
    EXPECT_EQ(lastMasterShapeFormat(p), c.converts ? fedFormat() : tabbedFormat());
  }
}

TEST_F(TagFormatMigrationTest, TheOldStartCellOfTablesAndPlaceholdersIsSplit) {
  PresentationBuilder builder;
  // The placeholder is built apart because its tags have to be set before it goes onto the slide.
  // It becomes shape 3 there, after the two tables.
  ShapeSpec placeholder = ShapeSpec::placeholder(QString(), 1, QStringLiteral("text"));
  placeholder.tags = {{"MUNDARIX STARTFILLINGAT", "4"}};
  builder.master().shapes.push_back(table("Master table", {{"MUNDARIX STARTFILLINGAT", "3"}}));
  SlideSpec& slide = builder.addSlide(QStringLiteral("Title and Content"));
  slide.add(table("Old", {{"MUNDARIX COLUMN TYPE", "5"}, {"MUNDARIX STARTFILLINGAT", "3"}}));
  // Start cells a rewrite of the settings wrote before give way to the old start row.
  slide.add(table("Rewritten", {{"MUNDARIX STARTFILLINGROWAT", "0"},
                                {"MUNDARIX STARTFILLINGCOLUMNAT", "0"},
                                {"MUNDARIX STARTFILLINGAT", "7"}}));
  slide.add(std::move(placeholder));
  slide.add(box("Text box", {{"MUNDARIX STARTFILLINGAT", "3"}}));
  slide.add(table("Current", {{"MUNDARIX STARTFILLINGROWAT", "2"},
                              {"MUNDARIX STARTFILLINGCOLUMNAT", "5"}}));
  const auto p = open(builder);

  // The old value becomes the start row and the column becomes 1. For "Rewritten" that means 7 and
  // 1 in place of 0 and 0. "Current" has no old tag, so its 2 and 5 must not be reset.
  SplitStartFillingTags(p);

  const auto again = reopen(p);
  EXPECT_EQ(shapeTags(again, 1), (TagMap{{"MUNDARIX COLUMN TYPE", "5"},
                                         {"MUNDARIX STARTFILLINGROWAT", "3"},
                                         {"MUNDARIX STARTFILLINGCOLUMNAT", "1"}}));
  EXPECT_EQ(shapeTags(again, 2), (TagMap{{"MUNDARIX STARTFILLINGROWAT", "7"},
                                         {"MUNDARIX STARTFILLINGCOLUMNAT", "1"}}));
  EXPECT_EQ(shapeTags(again, 3), (TagMap{{"MUNDARIX STARTFILLINGROWAT", "4"},
                                         {"MUNDARIX STARTFILLINGCOLUMNAT", "1"}}));
  EXPECT_EQ(shapeTags(again, 4), (TagMap{{"MUNDARIX STARTFILLINGAT", "3"}}));
  EXPECT_EQ(shapeTags(again, 5), (TagMap{{"MUNDARIX STARTFILLINGROWAT", "2"},
                                         {"MUNDARIX STARTFILLINGCOLUMNAT", "5"}}));
  // The table on the master keeps its old tag: the split works on the slides' shapes.
  const auto masterShapes = again->SlideMaster()->Shapes();
  EXPECT_EQ(tagsOf(masterShapes->Item(masterShapes->Count())->Tags()),
            (TagMap{{"MUNDARIX STARTFILLINGAT", "3"}}));
  const clsshape s = settingsOf(again, 1);
  EXPECT_EQ(s.StartFillingRowAt(), 3);
  EXPECT_EQ(s.StartFillingColumnAt(), 1);
}

TEST_F(TagFormatMigrationTest, AStartColumnTagGoesOnlyWhereItIsTheShapesOnlyTag) {
  // The same tag is tried alone, beside an own tag and beside a foreign one. In the third list the
  // foreign tag comes first, so looking at the first tag would not be enough to decide.
  const TagList alone = {{"MUNDARIX STARTFILLINGCOLUMNAT", "1"}};
  const TagList withType = {{"MUNDARIX STARTFILLINGCOLUMNAT", "1"}, {"MUNDARIX COLUMN TYPE", "5"}};
  const TagList withOther = {{"OTHER TOOL", "x"}, {"MUNDARIX STARTFILLINGCOLUMNAT", "1"}};
  PresentationBuilder builder;
  ShapeSpec placeholder = ShapeSpec::placeholder(QString(), 1, QStringLiteral("text"));
  placeholder.tags = alone;
  SlideSpec& slide = builder.addSlide(QStringLiteral("Title and Content"));
  slide.add(table("Alone", alone));
  slide.add(table("With type", withType));
  slide.add(table("With other", withOther));
  slide.add(std::move(placeholder));
  slide.add(box("Text box", alone));
  const auto p = open(builder);

  RemoveStrayStartFillingColumnTags(p);

  const auto again = reopen(p);
  EXPECT_EQ(shapeTags(again, 1), TagMap{});
  EXPECT_EQ(shapeTags(again, 2), mapOf(withType));
  EXPECT_EQ(shapeTags(again, 3), mapOf(withOther));
  EXPECT_EQ(shapeTags(again, 4), TagMap{});
  // Being the sole tag is not sufficient: a text box keeps it, while the table and the placeholder
  // lose it.
  EXPECT_EQ(shapeTags(again, 5), mapOf(alone));
}

TEST_F(TagFormatMigrationTest, NoStepRaisesOnAMissingOrEmptyPresentation) {
  void (*const steps[])(const std::shared_ptr<office::Presentation>&) = {
      UpgradeExcelConnectionTags,       UpgradeShapeSourceTags, ConvertTabSeparatedTags,
      ConvertTabSeparatedTagsIfLineFeedFormat, SplitStartFillingTags,
      RemoveStrayStartFillingColumnTags};
  // One empty presentation goes through all six steps, so the final count of zero shows that none
  // of them leaves a tag on it.
  const auto empty = open(PresentationBuilder());
  for (auto step : steps) {
    EXPECT_NO_THROW(step(nullptr));
    EXPECT_NO_THROW(step(empty));
  }
  EXPECT_EQ(empty->Tags()->Count(), 0);
}

// Version 2, an older program version, the line-feed format: steps 1, 2, 6, 7 and 8 run, then
// the stamp.
TEST_F(TagFormatMigrationTest, AVersion2PresentationReadsAsCurrentAfterTheSteps) {
  PresentationBuilder builder;
  builder.presentationTags = {{"MUNDARIX VERSION", "2"},
                              {ConnectionTagName("001"), WorkbookRecord("B2:E9", false, TAB)}};
  SlideSpec& slide = builder.addSlide(QStringLiteral("Blank"));
  slide.tag("MUNDARIX SLIDE PROPERTIES", "-1" + TAB + "0" + TAB);
  // "d" is column 4 and the range starts at B, column 2, so the name becomes F3. The link "1" is
  // to become "001", and the format still has Tabs when the settings are first rewritten.
  slide.add(box("Text", {{"MUNDARIX COLUMN TYPE", "2"},
                         {"MUNDARIX COLUMN TAG", "1"},
                         {"MUNDARIX COLUMN COLUMNNAME", "d"},
                         {"MUNDARIX COLUMN ROW", "2"},
                         {"MUNDARIX FORMAT", "1" + TAB + "0.00" + TAB}}));
  // There are no expand flags and the start cell is in its old single form, so the settings read
  // at the end depend on both the source step and the split.
  slide.add(table("Table", {{"MUNDARIX COLUMN TYPE", "5"},
                            {"MUNDARIX COLUMN TAG", "1"},
                            {"MUNDARIX COPYFIELDNAMES", "-1"},
                            {"MUNDARIX STARTFILLINGAT", "3"},
                            {"MUNDARIX TABLEFORMAT F2", "1" + TAB + "0.0" + TAB}}));
  slide.add(box("Graph", {{"MUNDARIX COLUMN TYPE", "4"}, {"MUNDARIX COLUMN TAG", "1"}}));
  const auto p = open(builder);

  // The workbook step reads the connection record while it still has Tabs, and the conversion
  // follows. The split comes after the steps that rewrite settings, so that the old start row 3
  // wins over start cells they may have written. The version is stamped once the content has its
  // new form.
  UpgradeExcelConnectionTags(p);
  UpgradeShapeSourceTags(p);
  ConvertTabSeparatedTagsIfLineFeedFormat(p);
  SplitStartFillingTags(p);
  RemoveStrayStartFillingColumnTags(p);
  StampPresentationVersion(p);

  const auto again = reopen(p);
  EXPECT_EQ(again->Tags()->Item(QStringLiteral("MUNDARIX VERSION")), "12");
  clsConnection connection;
  connection.TagString(again->Tags()->Item(ConnectionTagName("001")));
  EXPECT_EQ(connection.ConnectionType(), clsConnection::kWorkbook);
  EXPECT_EQ(connection.ConnectionRange(), "B2:E9");
  // Comparing the complete record shows that the separator is the one thing that changed in it.
  EXPECT_EQ(again->Tags()->Item(ConnectionTagName("001")), WorkbookRecord("B2:E9", false, LF));
  EXPECT_EQ(again->Slides()->Item(1)->Tags()->Item("MUNDARIX SLIDE PROPERTIES"),
            "-1" + LF + "0" + LF);

  const clsshape text = settingsOf(again, 1);
  EXPECT_EQ(text.ConnectionTagNumber(), "001");
  EXPECT_EQ(text.columnname(), "F3");
  EXPECT_EQ(text.Row(), 2);
  EXPECT_EQ(text.Format(), "1" + LF + "0.00" + LF);

  const clsshape tableShape = settingsOf(again, 2);
  EXPECT_EQ(tableShape.SourceType(), clsshape::kTable);
  EXPECT_EQ(tableShape.ConnectionTagNumber(), "001");
  EXPECT_TRUE(tableShape.CopyFieldNames());
  EXPECT_EQ(tableShape.StartFillingRowAt(), 3);
  EXPECT_EQ(tableShape.StartFillingColumnAt(), 1);
  EXPECT_FALSE(tableShape.ExpandRows());
  EXPECT_FALSE(tableShape.ExpandColumns());
  std::vector<QString> formats;
  tableShape.GetTableformats(formats);
  // An entry joins the field name from the tag's name with the tag's value, F2 followed by the
  // format. The first entry of the list is empty.
  EXPECT_EQ(formats, (std::vector<QString>{QString(), "F2" + LF + "1" + LF + "0.0" + LF}));
  EXPECT_EQ(shapeTags(again, 2).count("MUNDARIX STARTFILLINGAT"), 0u);

  // The graph began with just a type and a link, so the copying of field names seen here was
  // switched on by the steps.
  const clsshape graph = settingsOf(again, 3);
  EXPECT_EQ(graph.ConnectionTagNumber(), "001");
  EXPECT_TRUE(graph.CopyFieldNames());
  EXPECT_FALSE(graph.ExpandColumns());
}

}  // namespace
}  // namespace korrin::test
